#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "commands/text_editor.h"

namespace kasso {

/// The editor command a user has chosen: VISUAL, else EDITOR (each when set and not empty),
/// else `editor` when PATH has it (Debian's choice of editor), else `vi`; `environment` gives
/// the variables.
std::string chosenEditor(const std::function<std::optional<std::string>(const char*)>& environment);

/// The user's editor on a temporary file in TMPDIR (or /tmp), made with mode 0600, run by
/// `/bin/sh -c 'exec EDITOR "$1"'` as crontab -e and git run it (so the variable may hold
/// options, and the file name is one word whatever it holds), on this process's terminal. The
/// text is in the terminal's character set (the locale's) where that set holds all of it, else
/// in UTF-8. The file
/// is removed when the editor ends, however it ends: Ctrl+C and Ctrl+\ are the editor's keys
/// meanwhile, and a SIGHUP or SIGTERM goes to the editor and ends kasso once the file is gone.
/// Questions are asked on `out` and answered on `in`. The editor is chosen from `environment`
/// (see chosenEditor) when it is needed, so that no other run looks for one.
class PosixTextEditor : public TextEditor {
 public:
  using Environment = std::function<std::optional<std::string>(const char*)>;
  PosixTextEditor(Environment environment, std::istream& in, std::ostream& out)
      : environment_(std::move(environment)), in_(in), out_(out) {}

  std::optional<std::string> edit(const std::string& text, const std::string& suffix,
                                  std::ostream& err) override;
  std::optional<std::string> ask(const std::string& question) override;

 private:
  Environment environment_;
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace kasso
