/*
 * Checks the order in which chosenEditor picks an editor, with a lambda over a map in place of the
 * process environment, so that the tester's own VISUAL, EDITOR and PATH play no part.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/editor/posix_text_editor.h"
#include "support/files.h"

namespace kasso {
namespace {

TEST(ChosenEditor, VisualThenEditorThenDebiansEditorThenVi) {
  testing::ScratchDirectory withEditor;
  std::ofstream(withEditor.path + "/editor") << "#!/bin/sh\n";
  ::chmod((withEditor.path + "/editor").c_str(), 0755);
  const struct {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string editor;
  } cases[] = {
      {"VISUAL first", {{"VISUAL", "nano"}, {"EDITOR", "ed"}}, "nano"},
      {"an empty VISUAL is not set", {{"VISUAL", ""}, {"EDITOR", "code --wait"}}, "code --wait"},
      {"editor on PATH", {{"PATH", "/nonexistent:" + withEditor.path}}, "editor"},
      {"vi at last", {{"PATH", "/nonexistent"}}, "vi"},
  };
  for (const auto& c : cases) {
    // A name absent from the map gives nullopt, unlike VISUAL mapped to an empty string; both must
    // lead on to the next choice.
    const auto environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.variables.find(name);
      if (found == c.variables.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(chosenEditor(environment), c.editor) << c.name;
  }
}

}  // namespace
}  // namespace kasso
