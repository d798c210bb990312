#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace kasso {

/// The user at the terminal, for a command that lets them edit a text: their editor on it, and
/// a question answered with a line.
class TextEditor {
 public:
  virtual ~TextEditor() = default;
  /// The text as the user's editor left it, the editor having had it in a temporary file that
  /// only the user may read (its name ending in `suffix`) and that is removed on every ending;
  /// nothing after saying on err why the editor could not have it or failed.
  virtual std::optional<std::string> edit(const std::string& text, const std::string& suffix,
                                          std::ostream& err) = 0;
  /// The line the user answers the question with, without its end; nothing at the end of the
  /// input.
  virtual std::optional<std::string> ask(const std::string& question) = 0;
};

}  // namespace kasso
