// Two menus and a command on one catalogue at once, as two users in two terminals would run
// them: no film is lost, and each menu says what it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::shellQuote;
using testing::TmuxSession;

// Both menus hold the unchanged demo while the add and then the first menu's save alter the file
// below them. The second menu changes nothing itself, so its quit must not put its old copy back.
TEST(ConcurrentEndToEnd, TwoMenusAndAnAddKeepEveryFilmAndSayWhatWasMerged) {
  testing::ScratchDirectory directory{"kasso-two"};
  // Kept apart from the catalogue's directory, whose entries are counted at the end.
  testing::ScratchDirectory told{"kasso-told"};
  const std::string demo = fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  std::filesystem::copy_file(KASSO_SOURCE_DIR "/demo/kasso.dat", directory.path + "/kasso.dat");
  const auto menu = [&](const std::string& err) {
    TmuxSession::Options options;
    options.directory = directory.path;
    options.command = shellQuote(KASSO_BINARY) + " 2> " + shellQuote(told.path + "/" + err);
    return options;
  };
  TmuxSession first(menu("first"));
  TmuxSession second(menu("second"));
  // Both must have loaded before the add runs; a menu that loaded later would already know the new
  // film and report other counts.
  ASSERT_TRUE(testing::waitForMenu(first));
  ASSERT_TRUE(testing::waitForMenu(second));

  EXPECT_EQ(testing::runShell("cd " + shellQuote(directory.path) + " && " +
                              shellQuote(KASSO_BINARY) + " add Zugabe 99 1:39 77 2>&1"),
            "");
  first.sendKeys("n");
  ASSERT_TRUE(first.waitFor("Geben Sie die Nummer"));
  first.sendText("3");
  first.sendKeys("Enter");
  ASSERT_TRUE(first.waitFor("Am Ende des Sommers"));
  for (const char* field : {"Zwischenfall", "90", "1:30"}) {
    first.sendText(field);
    first.sendKeys("Enter");
  }
  ASSERT_TRUE(testing::waitForMenu(first));
  first.sendKeys("q");
  // Waiting for the exit fixes the order of the two saves, on which the second menu's message
  // depends.
  EXPECT_EQ(first.waitForExit(), 0);
  second.sendKeys("q");
  EXPECT_EQ(second.waitForExit(), 0);

  const std::string saved = fileBytes(directory.path + "/kasso.dat");
  EXPECT_NE(saved.find("Zugabe,99,1:39,77\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Zwischenfall,90,1:30,3\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Am Ende des Sommers"), std::string::npos) << saved;
  // Every other film of the demo is there as it was.
  std::string others = demo;
  const std::size_t replaced = others.find("Am Ende des Sommers");
  // Removes the replaced film's whole line, newline included.
  others.erase(replaced, others.find('\n', replaced) + 1 - replaced);
  // Compares line by line because the merge may place films elsewhere; it relies on the demo's
  // last line ending in a newline.
  for (std::size_t start = 0; start < others.size();) {
    const std::size_t end = others.find('\n', start) + 1;
    EXPECT_NE(saved.find(others.substr(start, end - start)), std::string::npos)
        << others.substr(start, end - start);
    start = end;
  }
  EXPECT_EQ(testing::entriesIn(directory.path), 1);  // no backup, lock or temporary file
  EXPECT_EQ(fileBytes(told.path + "/first"),
            "kasso: kasso.dat had changed since it was loaded: 1 film added elsewhere kept, "
            "your 1 replacement applied\n");
  // The two films added are Zugabe and Zwischenfall; the one removed is the film that the first
  // menu replaced.
  EXPECT_EQ(fileBytes(told.path + "/second"),
            "kasso: kasso.dat had changed since it was loaded: 2 films added elsewhere kept, 1 "
            "film removed elsewhere left out, you replaced no film, so it is left as it is\n");
}

}  // namespace
}  // namespace kasso
