/*
 * Keeps the text screen in memory as a grid of cells that printing fills at the cursor in the
 * current colour. printText cuts its text at the action codes, handing the plain stretches to
 * putRun and each action to writeChar. Column 81 means that the row is full and its line end is
 * still owed; the next character put pays it. Line ends scroll rows 1-24, and the cursor reaches
 * row 25 only through locate.
 */
#include "console/screen.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/failure.h"

namespace kasso {
namespace {

// The characters writeChar acts on instead of putting them in a cell.
constexpr std::uint32_t kActions = 1u << 7 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 |
                                   1u << 28 | 1u << 29 | 1u << 30 | 1u << 31;

// The test against 32 comes first because a shift by 32 or more would be undefined. Code 13 has
// its bit set and is an action; code 14 has none and is put as a glyph.
bool isAction(char text) {
  const auto code = static_cast<unsigned char>(text);
  return code < 32 && (kActions >> code & 1u) != 0;
}

}  // namespace

Screen::Screen() {
  blankRows(1, kRows);
}

std::uint8_t Screen::attribute() const {
  // Colour 20 gives 20 % 16 = 4 with the blink bit, 0x84; the background bits stay 0.
  return static_cast<std::uint8_t>((foreground_ % 16) | (foreground_ >= 16 ? 0x80 : 0));
}

void Screen::blankRows(int first, int last) {
  // One row is filled, the others are copies of it.
  std::array<Cell, kColumns>& blank = cells_[first - 1];
  blank.fill(Cell{' ', attribute()});
  for (int row = first + 1; row <= last; ++row) cells_[row - 1] = blank;
}

void Screen::clearScreen() {
  blankRows(1, kRows);
  row_ = 1;
  column_ = 1;
}

void Screen::locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    raiseFailure(failure::kIllegalCall, Operation::Screen, "locate");
  row_ = row;
  column_ = column;
}

void Screen::setColour(int foreground) {
  if (foreground < 0 || foreground > 31)
    raiseFailure(failure::kIllegalCall, Operation::Screen, "setColour");
  foreground_ = foreground;
}

// From column 76 five characters still fit, so a text of six moves down. Action codes count
// towards the size too.
void Screen::printText(std::string_view text) {
  // Fit rule: a text that does not fit the rest of the row starts on the next one.
  if (static_cast<int>(text.size()) > kColumns - (column_ - 1) && column_ != 1) lineEnd();
  while (!text.empty()) {
    const auto action = std::find_if(text.begin(), text.end(), isAction);
    putRun(text.substr(0, static_cast<std::size_t>(action - text.begin())));
    if (action == text.end()) return;
    writeChar(static_cast<std::uint8_t>(*action));
    text.remove_prefix(static_cast<std::size_t>(action - text.begin()) + 1);
  }
}

void Screen::printLine(std::string_view text) {
  printText(text);
  lineEnd();
}

void Screen::putRun(std::string_view codes) {
  const std::uint8_t cellAttribute = attribute();
  while (!codes.empty()) {
    // Paying an owed line end first leaves at least one free column, so each pass places
    // something.
    if (column_ > kColumns) lineEnd();
    // As put places them one by one: the rest of the row, then a line end before the next.
    const std::size_t count =
        std::min(codes.size(), static_cast<std::size_t>(kColumns + 1 - column_));
    Cell* cell = &cells_[row_ - 1][column_ - 1];
    for (std::size_t i = 0; i < count; ++i)
      cell[i] = Cell{static_cast<std::uint8_t>(codes[i]), cellAttribute};
    column_ += static_cast<int>(count);
    codes.remove_prefix(count);
  }
}

void Screen::put(std::uint8_t code) {
  if (column_ > kColumns) lineEnd();
  cells_[row_ - 1][column_ - 1] = Cell{code, attribute()};
  ++column_;
}

void Screen::writeChar(std::uint8_t code) {
  switch (code) {
    case 7:
      beep();
      return;
    case 9:
      // Column 1 goes to 9, and column 80 to 81 with one blank; from 81 the first blank wraps and
      // the tab ends at column 9 of the next row.
      do put(' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    // Each code ends the line by itself, so CR followed by LF moves down twice.
    case 13:
      lineEnd();
      return;
    case 11:
      row_ = column_ = 1;
      return;
    case 12:
      blankRows(1, kViewportRows);
      row_ = column_ = 1;
      return;
    case 28:  // cursor right
      if (column_ < kColumns) {
        ++column_;
      } else if (row_ >= kViewportRows) {
        column_ = kColumns;
      } else {
        ++row_;
        column_ = 1;
      }
      return;
    case 29:  // cursor left
      if (column_ > 1) {
        column_ = column_ > kColumns ? kColumns : column_ - 1;
      } else if (row_ != 1 && row_ != kRows) {
        --row_;
        column_ = kColumns;
      }
      return;
    case 30:
      if (row_ >= 2 && row_ <= kViewportRows) --row_;
      return;
    case 31:
      if (row_ <= kViewportRows - 1) ++row_;
      return;
    default:
      put(code);
  }
}

void Screen::lineEnd() {
  column_ = 1;
  if (row_ >= kViewportRows) {
    row_ = kViewportRows;
    scrollViewport();
  } else {
    ++row_;
  }
}

void Screen::scrollViewport() {
  // From the top down, so that each row is copied before it is overwritten.
  for (int row = 1; row < kViewportRows; ++row) cells_[row - 1] = cells_[row];
  blankRows(kViewportRows, kViewportRows);
}

// Unlike code 29, this also steps from column 1 of row 25 up to row 24.
void Screen::cursorBack() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {  // (1, 1) has no cell before it; the cursor stays
    --row_;
    column_ = kColumns;
  }
}

void Screen::showCursor(CursorShape shape) {
  cursorVisible_ = true;
  cursorShape_ = shape;
}

void Screen::hideCursor() {
  cursorVisible_ = false;
}

void Screen::beep() {
  ++bells_;
}

std::string Screen::rowBytes(int row) const {
  std::string bytes;
  for (const Cell& c : cells_[row - 1]) bytes.push_back(static_cast<char>(c.code));
  return bytes;
}

std::string Screen::rowText(int row) const {
  return fromCp437(rowBytes(row));
}

std::string Screen::toString() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = rowText(row);
    // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

}  // namespace kasso
