// The real binary in tmux: what a user sees and what the shell gets back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::TmuxSession;

// The pane's row (from 1) as text.
std::string paneRow(const std::string& capture, int row) {
  // Each turn moves begin just past the next newline, so row 3 takes two jumps; it becomes npos
  // when the capture has fewer rows.
  std::size_t begin = 0;
  for (int i = 1; i < row && begin != std::string::npos; ++i) {
    begin = capture.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return "";
  return capture.substr(begin, capture.find('\n', begin) - begin);
}

// A box-drawing character takes several bytes in UTF-8, so the text is repeated as a string and
// not as a single char.
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

constexpr const char* kDemo = KASSO_SOURCE_DIR "/demo/kasso.dat";

// Binary mode keeps the bytes unchanged for comparison; a file that cannot be opened reads as
// empty.
std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// kasso started where a copy of the demo catalogue is its kasso.dat.
TmuxSession::Options withDemoCatalogue(std::string before = "") {
  TmuxSession::Options options;
  // The copy comes first, so a limit set in the extra commands does not apply to cp, while the
  // program, started from the same script, inherits it.
  options.before = "cp " + testing::shellQuote(kDemo) + " kasso.dat\n" + before;
  return options;
}

TEST(TerminalEndToEnd, QuitLeavesTheFarewellScreenAndStatusZero) {
  TmuxSession kasso(withDemoCatalogue());
  // Keys are sent only once the menu is up, and the assertion ends the test here if it never
  // comes.
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  std::string menu = kasso.capture();
  // 78 bars and the two corners fill the 80 columns.
  EXPECT_EQ(paneRow(menu, 2), "╔" + repeated("═", 78) + "╗");
  EXPECT_EQ(paneRow(menu, 20),
            "║              E - Eingabedatei ändern.    =>  kasso.dat  <=                   ║");
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  // The pane outlives the program, so the screen it left can still be read after the exit.
  std::string farewell = kasso.capture();
  EXPECT_EQ(paneRow(farewell, 3), "  Auf Wiedersehen...");
  EXPECT_EQ(paneRow(farewell, 2), "");
  EXPECT_EQ(paneRow(farewell, 24), "");
  // The cursor stands at the start of the row below the farewell in row 3, where the shell would
  // go on.
  EXPECT_EQ(kasso.cursor(), std::make_pair(4, 1));
}

TEST(TerminalEndToEnd, QuitWritesTheDemoCatalogueBackByteIdentical) {
  TmuxSession kasso(withDemoCatalogue());
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  // Read only after the exit, when the save is over.
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"), fileBytes(kDemo));
  // Nothing but the catalogue: the temporary file of the save is gone.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(kasso.directory()))
    ++entries;
  // The session's script, pid and status files lie in a directory of their own and do not count
  // here.
  EXPECT_EQ(entries, 1);
}

// The failed save must leave the old catalogue as it was, and the user must still be able to quit
// by giving an empty file name.
TEST(TerminalEndToEnd, QuitUnderAFileSizeLimitKeepsTheOldFileWhole) {
  // One block is less than the demo catalogue: the save fails with "disk full".
  TmuxSession kasso(withDemoCatalogue("ulimit -f 1"));
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("q");
  ASSERT_TRUE(kasso.waitFor("Datei existiert nicht !!!")) << kasso.capture();
  EXPECT_NE(kasso.capture().find("Version 3.3"), std::string::npos);  // written over the menu
  kasso.sendKeys("x");
  ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei")) << kasso.capture();
  kasso.sendKeys("Enter");
  // Enter alone gives an empty name, and the menu shows nothing between the arrows.
  ASSERT_TRUE(kasso.waitFor("=>    <=")) << kasso.capture();
  kasso.sendKeys("q");  // the save is off now
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"), fileBytes(kDemo));
}

TEST(TerminalEndToEnd, StartUpWithoutCatalogueShowsTheFileFailureScreen) {
  // Without options the session gets a fresh directory, so there is no kasso.dat to load.
  TmuxSession kasso;
  ASSERT_TRUE(kasso.waitFor("Datei existiert nicht !!!")) << kasso.capture();
  const std::string failure = kasso.capture();
  EXPECT_EQ(paneRow(failure, 10), repeated(" ", 27) + "Datei existiert nicht !!!");
  EXPECT_EQ(paneRow(failure, 19), repeated(" ", 24) + "Achten Sie auf die Dateiendung,");
  EXPECT_EQ(paneRow(failure, 21), repeated(" ", 23) + "und überprüfen Sie den Dateinamen.");
  // Blank rows around the messages show that nothing else is left on the screen; the row number is
  // added to tell which one failed.
  for (int row : {1, 3, 4, 9, 11, 18, 20, 22, 25}) EXPECT_EQ(paneRow(failure, row), "") << row;

  kasso.sendKeys("x");
  ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei")) << kasso.capture();
  EXPECT_EQ(paneRow(kasso.capture(), 3),
            repeated(" ", 10) + "Name der neuen Eingabedatei: (z.B. kasso.dat) ?");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  EXPECT_EQ(paneRow(kasso.capture(), 20),
            "║              E - Eingabedatei ändern.    =>    <=                            ║");
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  // Quitting with an empty file name must not create a catalogue.
  EXPECT_FALSE(std::filesystem::exists(kasso.directory() + "/kasso.dat"));
  // The -A option lists hidden names too, so a leftover dot file would also show up.
  EXPECT_EQ(testing::runShell("ls -A " + testing::shellQuote(kasso.directory())),
            "");  // nothing written
}

// Something named kasso.dat exists in both cases but is no regular file, and the program must
// treat it like a missing one.
TEST(TerminalEndToEnd, ADirectoryOrAFifoAsCatalogueShowsTheFileFailureScreen) {
  for (const char* make : {"mkdir kasso.dat", "mkfifo kasso.dat"}) {
    TmuxSession::Options options;
    options.before = make;
    // Each turn gets a new session and directory, so the FIFO case does not meet the directory
    // made before it.
    TmuxSession kasso(options);
    // An ordinary blocking open of a FIFO for reading hangs while nobody writes to it; a program
    // stuck there would fail this wait.
    EXPECT_TRUE(kasso.waitFor("Datei existiert nicht !!!")) << make << "\n" << kasso.capture();
    kasso.sendKeys("x");
    ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei")) << make << "\n" << kasso.capture();
    kasso.sendKeys("Enter");
    ASSERT_TRUE(kasso.waitFor("Version 3.3")) << make << "\n" << kasso.capture();
    kasso.sendKeys("q");
    EXPECT_EQ(kasso.waitForExit(), 0) << make;
  }
}

}  // namespace
}  // namespace kasso
