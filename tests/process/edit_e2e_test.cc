// kasso edit with a scripted editor: the temporary file it is given, what becomes of the
// catalogue, and the file's removal however the editor ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp437.h"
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
  // What kasso edit wrote on standard error, then its status, with `input` as its input.
  std::string run(const std::string& input = "") const {
    return testing::runShell("cd " + shellQuote(directory.path) + " && printf '" + input +
                             "' | EDITOR=./editor.sh VISUAL= " + shellQuote(KASSO_BINARY) +
                             " edit 2>&1; echo \"status $?\"");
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
