#include "console/field_input.h"

#include <algorithm>
#include <cstddef>

#include "base/failure.h"
#include "console/line_editor.h"

namespace kasso {
namespace {

constexpr std::string_view kCorrection = "Korrigieren Sie die Eingabe";

void writeText(Screen& screen, std::string_view text) {
  for (char c : text) screen.writeChar(static_cast<std::uint8_t>(c));
}

// Index of the first character in which the two lines differ (a missing character differs
// from any), or npos when they are equal.
std::size_t firstDifference(std::string_view a, std::string_view b) {
  auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (inA == a.end() && inB == b.end()) return std::string_view::npos;
  return static_cast<std::size_t>(inA - a.begin());
}

// The line as the screen shows it and the cursor's place in it, both counted from the field
// start. The cursor moves only by writing characters and stepping back, so it follows the
// line across row ends and scrolling without knowing where the field starts.
class FieldView {
 public:
  explicit FieldView(Screen& screen) : screen_(screen) {}

  // Writes the line again from its first changed character, blanks what is left of the old
  // one and puts the cursor on the edit position.
  void show(const std::string& line, std::size_t editPos) {
    std::size_t first = firstDifference(shown_, line);
    if (first != std::string::npos) {
      moveTo(first);
      writeText(screen_, std::string_view(line).substr(first));
      for (std::size_t i = line.size(); i < shown_.size(); ++i) screen_.writeChar(' ');
      cursor_ = std::max(line.size(), shown_.size());
      shown_ = line;
    }
    moveTo(editPos);
  }

  // The cursor never waits behind column 80: the cell under it is written, which moves to
  // the next row (scrolling on row 24), and the cursor steps back onto it.
  void settle() {
    if (screen_.cursorColumn() <= Screen::kColumns) return;
    screen_.writeChar(cursor_ < shown_.size() ? static_cast<std::uint8_t>(shown_[cursor_]) : ' ');
    screen_.cursorBack();
  }

 private:
  void moveTo(std::size_t pos) {
    for (; cursor_ > pos; --cursor_) screen_.cursorBack();
    for (; cursor_ < pos; ++cursor_) screen_.writeChar(static_cast<std::uint8_t>(shown_[cursor_]));
  }

  Screen& screen_;
  std::string shown_;
  std::size_t cursor_ = 0;
};

[[noreturn]] void endWithBreak(Screen& screen, LineEditor& editor, FieldView& view) {
  editor.moveToEnd();
  view.show(editor.line(), editor.editPos());
  writeText(screen, "*Break*");
  throw BreakSignal{};
}

// Edits one line from the cursor until Enter and returns it whole.
std::string editLine(Screen& screen, Keyboard& keyboard) {
  LineEditor editor;
  FieldView view(screen);
  for (;;) {
    view.settle();
    screen.showCursor(editor.insertMode() ? CursorShape::LowerHalf : CursorShape::Underline);
    KeyEvent key = keyboard.waitKey();
    screen.hideCursor();
    switch (editor.apply(key)) {
      case LineEditor::Outcome::Enter:
        return editor.line();
      case LineEditor::Outcome::Break:
        endWithBreak(screen, editor, view);
      case LineEditor::Outcome::Beep:
        screen.beep();
        break;
      case LineEditor::Outcome::Edited:
        break;
    }
    view.show(editor.line(), editor.editPos());
  }
}

}  // namespace

std::string readField(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                      QuestionMark questionMark) {
  for (;;) {
    writeText(screen, prompt);
    if (questionMark == QuestionMark::Yes) writeText(screen, "? ");
    if (std::optional<std::string> text = acceptLine(editLine(screen, keyboard))) return *text;
    writeCorrectionMessage(screen);
  }
}

std::optional<std::string> acceptLine(std::string_view line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  if (line[start] == '"') {
    std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(start + 1, close - start - 1));
  }
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t end = line.find_last_not_of(' ');
  return std::string(line.substr(start, end - start + 1));
}

void writeCorrectionMessage(Screen& screen) {
  screen.lineEnd();
  writeText(screen, kCorrection);
  screen.lineEnd();
}

}  // namespace kasso
