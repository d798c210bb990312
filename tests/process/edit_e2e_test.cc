// kasso edit with a scripted editor: the temporary file it is given, what becomes of the
// catalogue, and the file's removal however the editor ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp437.h"
#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::shellQuote;

// A scratch directory with the demo catalogue and an editor script that first notes the
// temporary file's name and mode (in "path" and "mode"), then runs `then` on it ("$1").
struct EditScene {
  testing::ScratchDirectory directory{"kasso-edit"};

  explicit EditScene(const std::string& then) {
    std::filesystem::copy_file(KASSO_SOURCE_DIR "/demo/kasso.dat", directory.path + "/kasso.dat");
    const std::string script = directory.path + "/editor.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" > path; stat -c %a \"$1\" > mode\n"
                          << then << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  // What kasso edit wrote on standard error, then its status, with `input` as its input and
  // the settings (NAME=value, shell words) in its environment.
  std::string run(const std::string& input = "", const std::string& settings = "") const {
    return testing::runShell("cd " + shellQuote(directory.path) + " && printf '" + input +
                             "' | EDITOR=./editor.sh VISUAL= " + settings + " " +
                             shellQuote(KASSO_BINARY) + " edit 2>&1; echo \"status $?\"");
  }
  std::string file(const std::string& name) const { return fileBytes(directory.path + "/" + name); }
  std::string editedPath() const {
    std::string path = file("path");
    if (!path.empty()) path.pop_back();
    return path;
  }
};

TEST(EditEndToEnd, TheEditorGetsAPrivateFileAndTheCatalogueTheChange) {
  EditScene scene("sed -i 's/^Abendrot über Lübeck,94,/Abendrot über Lübeck,95,/' \"$1\"");
  EXPECT_EQ(scene.run(), "kasso edit: kasso.dat: saved: 1 film changed\nstatus 0\n");
  EXPECT_EQ(scene.file("mode"), "600\n");
  ASSERT_FALSE(scene.editedPath().empty());
  EXPECT_TRUE(scene.editedPath().ends_with(".csv")) << scene.editedPath();
  EXPECT_FALSE(std::filesystem::exists(scene.editedPath()));
  EXPECT_EQ(scene.file("kasso.dat").rfind(toCp437("Abendrot über Lübeck,95,1:34,12\r\n"), 0), 0u);
}

// In an 8-bit locale the editor shows and writes the terminal's character set: the text comes
// in it where the set holds all of it, else in UTF-8 as it is.
TEST(EditEndToEnd, TheEditorGetsTheTextInTheTerminalsCharacterSet) {
  testing::ScratchDirectory locales("kasso-locales");
  const std::vector<std::string> latin1 = testing::latin1Locale(locales.path);
  ASSERT_FALSE(latin1.empty()) << "no " << testing::kLatin1 << " locale, and localedef made none";
  std::string settings = "env";
  for (const std::string& setting : latin1) settings += " " + shellQuote(setting);
  {
    EditScene scene("cp \"$1\" seen; sed -i 's/,94,/,95,/' \"$1\"");
    EXPECT_EQ(scene.run("", settings), "kasso edit: kasso.dat: saved: 1 film changed\nstatus 0\n");
    EXPECT_NE(scene.file("seen").find("\nAbendrot \xFC"
                                      "ber L\xFC"
                                      "beck,94,"),
              std::string::npos);
    EXPECT_EQ(scene.file("kasso.dat").rfind(toCp437("Abendrot über Lübeck,95,1:34,12\r\n"), 0), 0u);
  }
  {
    // A shade that Latin-1 lacks: the whole text stays UTF-8.
    EditScene scene("cp \"$1\" seen; sed -i 's/,94,/,95,/' \"$1\"");
    std::ofstream(scene.directory.path + "/kasso.dat", std::ios::app | std::ios::binary)
        << toCp437("Zwielicht ░,90,1:30,40\r\n");
    EXPECT_EQ(scene.run("", settings), "kasso edit: kasso.dat: saved: 1 film changed\nstatus 0\n");
    EXPECT_NE(scene.file("seen").find("\nAbendrot über Lübeck,94,"), std::string::npos);
    EXPECT_NE(scene.file("kasso.dat").find(toCp437("Zwielicht ░,90,1:30,40\r\n")),
              std::string::npos);
  }
}

TEST(EditEndToEnd, ABadTextDiscardedAndAFailedEditorLeaveTheCatalogueAndNoFile) {
  const std::string demo = fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  {
    EditScene scene("echo 'zz,1,1,1' >> \"$1\"");
    const std::string said = scene.run("d\\n");
    EXPECT_NE(said.find("32: the title \"zz\""), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("discarded; nothing was written\nstatus 1\n")) << said;
    EXPECT_EQ(scene.file("kasso.dat"), demo);
    EXPECT_FALSE(std::filesystem::exists(scene.editedPath()));
  }
  {
    EditScene scene("exit 3");
    EXPECT_EQ(scene.run(),
              "kasso: the editor './editor.sh' failed; nothing was changed\nstatus 1\n");
    EXPECT_EQ(scene.file("kasso.dat"), demo);
    EXPECT_FALSE(std::filesystem::exists(scene.editedPath()));
  }
}

TEST(EditEndToEnd, ASignalToKassoEndsTheEditorAndTheFileGoes) {
  // The editor tells kasso to end, and waits to be ended in turn.
  EditScene scene(
      "exec > /dev/null 2>&1; echo $$ > editor.pid; while [ ! -s kasso.pid ]; do sleep 0.05; "
      "done\nkill -TERM $(cat kasso.pid); sleep 600");
  const std::string said = testing::runShell(
      "cd " + shellQuote(scene.directory.path) + " && EDITOR=./editor.sh VISUAL= " +
      shellQuote(KASSO_BINARY) + " edit < /dev/null > /dev/null 2>&1 & echo $! > " +
      shellQuote(scene.directory.path + "/kasso.pid") + "; wait $!; echo \"status $?\"");
  EXPECT_EQ(said, "status 143\n");
  ASSERT_FALSE(scene.editedPath().empty());
  EXPECT_FALSE(std::filesystem::exists(scene.editedPath()));
  EXPECT_EQ(scene.file("kasso.dat"), fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat"));
  const std::string editor = scene.file("editor.pid");
  ASSERT_FALSE(editor.empty());
  EXPECT_TRUE(testing::waitUntil([&] { return ::kill(std::stoi(editor), 0) != 0; }))
      << "the editor goes with kasso";
}

}  // namespace
}  // namespace kasso
