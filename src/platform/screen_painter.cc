#include "platform/screen_painter.h"

#include <algorithm>

#include "console/cp437.h"

namespace kasso {
namespace {

// The PC colour order (blue is 1, red 4) in the ANSI order (red is 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kClear = "\x1b[H\x1b[2J";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kDefaultShape = "\x1b[0 q";

// DECSCUSR, blinking like the PC's cursor: underline, or a block for the lower half.
std::string_view shapeSequence(CursorShape shape) {
  return shape == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
}

}  // namespace

std::string ScreenPainter::attributeSequence(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  int ansiForeground =
      foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  std::string out = "\x1b[0;";
  if (attribute & 0x80) out += "5;";
  out += std::to_string(ansiForeground) + ";" + std::to_string(40 + kAnsiColour[background]) + "m";
  return out;
}

void ScreenPainter::invalidate() {
  valid_ = false;
  row_ = 0;
  attribute_ = -1;
  cursorShown_.reset();
}

std::string ScreenPainter::paint(const Screen& screen) {
  std::string cells;
  paintCells(screen, cells);
  std::string out;
  if (!cells.empty()) {
    // The cursor stays out of sight while cells change under it.
    setCursorShown(false, out);
    out += kAutowrapOff;
    out += cells;
    out += kAutowrapOn;
  }
  paintCursor(screen, out);
  if (screen.bellCount() > bellsSounded_) {
    out.append(screen.bellCount() - bellsSounded_, '\a');
    bellsSounded_ = screen.bellCount();
  }
  return out;
}

void ScreenPainter::paintCells(const Screen& screen, std::string& out) {
  if (!valid_) {
    // Clears what lies outside the 80x25 cells, too; every cell is sent after it.
    out += kResetColours;
    out += kClear;
    row_ = column_ = 1;
    attribute_ = -1;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      Cell& shown = shown_[row - 1][column - 1];
      if (valid_ && cell == shown) continue;
      moveTo(row, column, out);
      if (attribute_ != cell.attribute) {
        out += attributeSequence(cell.attribute);
        attribute_ = cell.attribute;
      }
      appendUtf8(out, cp437Glyph(cell.code));
      shown = cell;
      // With autowrap off the terminal's cursor stays in column 80: where is left open.
      if (column < Screen::kColumns) {
        column_ = column + 1;
      } else {
        row_ = 0;
      }
    }
  }
  valid_ = true;
}

void ScreenPainter::paintCursor(const Screen& screen, std::string& out) {
  if (!screen.cursorVisible()) {
    setCursorShown(false, out);
    return;
  }
  // While a wrap is pending the cursor stands on the last cell of its row.
  moveTo(screen.cursorRow(), std::min(screen.cursorColumn(), Screen::kColumns), out);
  if (shape_ != screen.cursorShape()) {
    out += shapeSequence(screen.cursorShape());
    shape_ = screen.cursorShape();
  }
  setCursorShown(true, out);
}

void ScreenPainter::setCursorShown(bool shown, std::string& out) {
  if (cursorShown_ == shown) return;
  out += shown ? kShowCursor : kHideCursor;
  cursorShown_ = shown;
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  row_ = row;
  column_ = column;
}

std::string ScreenPainter::leave(int row, int column) {
  std::string out;
  row_ = 0;
  moveTo(row, column, out);
  invalidate();
  shape_.reset();
  return out;
}

std::string ScreenPainter::handBack() {
  std::string out(kResetColours);
  out += kDefaultShape;
  out += kAutowrapOn;
  out += kShowCursor;
  return out;
}

std::string ScreenPainter::notice(std::string_view text) {
  std::string out(kResetColours);
  out += kHideCursor;
  out += kAutowrapOff;
  out += kClear;
  out += text;
  out += kAutowrapOn;
  return out;
}

}  // namespace kasso
