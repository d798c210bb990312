#include "console/line_editor.h"

namespace kasso {
namespace {

bool isWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Control characters that are typed into the line like any other character: Ctrl+A, D, O, P,
// Q, S and V to Y. Ctrl+Z is not among them: in a saved text it would end the catalogue file
// at that byte on the next load and drop every film after it.
bool isTypedControl(std::uint8_t code) {
  switch (code) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
      return true;
    default:
      return false;
  }
}

bool isPlainFunctionKey(std::uint8_t scanCode) {
  return (scanCode >= scan::kF1 && scanCode <= scan::kF10) || scanCode == scan::kF11 ||
         scanCode == scan::kF12;
}

// Control characters that stand for an extended key (the old WordStar-like doubles).
std::uint8_t extendedDouble(std::uint8_t code) {
  switch (code) {
    case 29:  // Ctrl+]
      return scan::kLeft;
    case 28:  // Ctrl+backslash
      return scan::kRight;
    case 11:  // Ctrl+K
      return scan::kHome;
    case 14:  // Ctrl+N
      return scan::kEnd;
    case 2:  // Ctrl+B
      return scan::kCtrlLeft;
    case 6:  // Ctrl+F
      return scan::kCtrlRight;
    case 5:  // Ctrl+E
      return scan::kCtrlEnd;
    case 18:  // Ctrl+R
      return scan::kIns;
    default:
      return 0;
  }
}

}  // namespace

LineEditor::Outcome LineEditor::apply(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Break:
      return Outcome::Break;
    case KeyEvent::Kind::Untypable:
      return Outcome::Beep;
    case KeyEvent::Kind::Extended:
      return applyExtended(key.code);
    case KeyEvent::Kind::Character:
      if (key.code >= 32 || isTypedControl(key.code)) return type(key.code);
      return applyControl(key.code);
  }
  return Outcome::Edited;
}

LineEditor::Outcome LineEditor::applyControl(std::uint8_t code) {
  if (std::uint8_t scanCode = extendedDouble(code)) return applyExtended(scanCode);
  switch (code) {
    case 13:  // Enter, Ctrl+M
      return Outcome::Enter;
    case 3:  // Ctrl+C
      return Outcome::Break;
    case 8:  // Backspace, Ctrl+H
      backspace();
      return Outcome::Edited;
    case 9:  // Tab, Ctrl+I
      return tab();
    case 27:  // Esc
    case 21:  // Ctrl+U
      erase();
      return Outcome::Edited;
    case 10:  // Ctrl+Enter, Ctrl+J
      insertMode_ = false;
      return Outcome::Edited;
    case 20:  // Ctrl+T: this program has no function key legend
      return Outcome::Edited;
    default:  // Ctrl+G, Ctrl+L, Ctrl+Z, Ctrl+^, Ctrl+_
      return Outcome::Beep;
  }
}

LineEditor::Outcome LineEditor::applyExtended(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::kDel:
      deleteAtEditPos();
      return Outcome::Edited;
    case scan::kIns:
      insertMode_ = !insertMode_;
      return Outcome::Edited;
    case scan::kLeft:
    case scan::kRight:
    case scan::kHome:
    case scan::kEnd:
    case scan::kCtrlLeft:
    case scan::kCtrlRight:
    case scan::kCtrlEnd:
      return applyMove(scanCode);
    default:
      return isPlainFunctionKey(scanCode) ? Outcome::Edited : Outcome::Beep;
  }
}

// The keys that move or cut; each ends the insert mode.
LineEditor::Outcome LineEditor::applyMove(std::uint8_t scanCode) {
  insertMode_ = false;
  switch (scanCode) {
    case scan::kLeft:
      if (editPos_ > 0) --editPos_;
      break;
    case scan::kRight:
      return right();
    case scan::kHome:
      editPos_ = 0;
      break;
    case scan::kEnd:
      editPos_ = line_.size();
      break;
    case scan::kCtrlLeft:
      wordLeft();
      break;
    case scan::kCtrlRight:
      wordRight();
      break;
    case scan::kCtrlEnd:
      cutAtEditPos();
      break;
    default:
      break;
  }
  return Outcome::Edited;
}

LineEditor::Outcome LineEditor::type(std::uint8_t code) {
  const char c = static_cast<char>(code);
  if (!insertMode_ && editPos_ < line_.size()) {
    line_[editPos_] = c;
  } else if (line_.size() < kMaxLength) {
    line_.insert(editPos_, 1, c);
  } else {
    return Outcome::Beep;
  }
  ++editPos_;
  return Outcome::Edited;
}

// Blanks up to the next multiple of 8; a blank that the limit refuses ends it with one beep.
LineEditor::Outcome LineEditor::tab() {
  do {
    if (type(' ') == Outcome::Beep) return Outcome::Beep;
  } while (editPos_ % 8 != 0);
  return Outcome::Edited;
}

void LineEditor::backspace() {
  if (editPos_ > 0) {
    line_.erase(--editPos_, 1);
  } else if (!line_.empty()) {
    line_.erase(0, 1);
  }
}

void LineEditor::deleteAtEditPos() {
  if (editPos_ < line_.size()) line_.erase(editPos_, 1);
}

// At the end of the line Right types a blank, so the line grows.
LineEditor::Outcome LineEditor::right() {
  if (editPos_ < line_.size()) {
    ++editPos_;
    return Outcome::Edited;
  }
  return type(' ');
}

void LineEditor::wordLeft() {
  while (editPos_ > 0 && !isWordChar(line_[editPos_ - 1])) --editPos_;
  while (editPos_ > 0 && isWordChar(line_[editPos_ - 1])) --editPos_;
}

void LineEditor::wordRight() {
  while (editPos_ < line_.size() && isWordChar(line_[editPos_])) ++editPos_;
  while (editPos_ < line_.size() && !isWordChar(line_[editPos_])) ++editPos_;
}

void LineEditor::erase() {
  insertMode_ = false;
  line_.clear();
  editPos_ = 0;
}

}  // namespace kasso
