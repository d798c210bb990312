#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace kasso {

enum class QuestionMark { No, Yes };

/// Writes the prompt (and "? ") at the cursor, lets the user type one line and returns it as
/// taken by acceptLine. A line that cannot be taken is answered with the correction message
/// and asked again on the rows below, as often as needed. The cursor is left where the edit
/// position stood at Enter. Throws BreakSignal on Ctrl+Break or Ctrl+C, after "*Break*".
std::string readField(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                      QuestionMark questionMark);

/// The text of a finished line: leading blanks skipped; a text in quote characters as it
/// stands (only blanks may follow the closing one); otherwise without trailing blanks and
/// without any comma. Nothing when the line cannot be taken.
std::optional<std::string> acceptLine(std::string_view line);

/// What readField writes before it asks a field again: a line end, "Korrigieren Sie die
/// Eingabe" and a line end. A caller that refuses a returned text writes it the same way,
/// from the cursor readField left, and calls readField again.
void writeCorrectionMessage(Screen& screen);

}  // namespace kasso
