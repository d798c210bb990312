#include "vt/screen_painter.h"

#include <algorithm>

#include "base/cp437.h"

namespace kasso {
namespace {

// The PC colour order (blue is 1, red 4) in the ANSI order (red is 1, blue 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kClear = "\x1b[H\x1b[2J";
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kDeleteCell = "\x1b[P";
constexpr std::string_view kInsertCell = "\x1b[@";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kDefaultShape = "\x1b[0 q";
// The colours a full repaint clears with: white on black, as a cleared screen of the model.
constexpr std::uint8_t kClearAttribute = 0x07;
// Passing more unchanged cells by sending them again never beats a relative move.
constexpr int kMostResent = 5;

// DECSCUSR, blinking like the PC's cursor: underline, or a block for the lower half.
std::string_view shapeSequence(CursorShape shape) {
  return shape == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q";
}

int background(int attribute) {
  return (attribute >> 4) & 0x07;
}

int ansiForeground(int foreground) {
  return foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
}

bool isBlank(const Cell& cell) {
  return cp437Glyph(cell.code) == U' ';
}

// Whether a terminal cell drawn as `shown` looks like the model's `cell`: a blank's
// foreground and blink do not show.
bool looksLike(const Cell& shown, const Cell& cell) {
  if (shown == cell) return true;
  if (cp437Glyph(shown.code) != cp437Glyph(cell.code)) return false;
  return isBlank(cell) && background(shown.attribute) == background(cell.attribute);
}

// A CSI sequence with one count, which is left out when it is 1.
std::string csi(int count, char final) {
  std::string out = "\x1b[";
  if (count != 1) out += std::to_string(count);
  out += final;
  return out;
}

// CUP, with the parameters left out that are 1 at the end.
std::string absoluteMove(int row, int column) {
  std::string out = "\x1b[";
  if (row != 1 || column != 1) out += std::to_string(row);
  if (column != 1) {
    // Appended piece by piece: ";" + std::to_string(...) draws a false -Wrestrict from GCC 12.
    out += ';';
    out += std::to_string(column);
  }
  out += 'H';
  return out;
}

}  // namespace

std::string ScreenPainter::attributeSequence(std::uint8_t attribute) {
  return colourChange(-1, attribute);
}

std::string ScreenPainter::colourChange(int from, std::uint8_t to) {
  // Nothing known, or blink to go off: from the reset, which also takes the background away.
  const bool reset = from < 0 || ((from & 0x80) != 0 && (to & 0x80) == 0);
  std::string parameters = reset ? "0" : "";
  auto add = [&parameters](int parameter) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(parameter);
  };
  if ((to & 0x80) != 0 && (reset || (from & 0x80) == 0)) add(5);
  if (reset || (from & 0x0F) != (to & 0x0F)) add(ansiForeground(to & 0x0F));
  if (reset || background(from) != background(to)) add(40 + kAnsiColour[background(to)]);
  if (parameters.empty()) return "";
  std::string out = "\x1b[";
  out += parameters;
  out += 'm';
  return out;
}

void ScreenPainter::invalidate() {
  valid_ = false;
  cursor_ = {};
  attribute_ = -1;
  wrapOff_ = false;
  cursorShown_.reset();
}

std::string ScreenPainter::paint(const Screen& screen) {
  if (!valid_) return paintFrame(screen, true);
  ScreenPainter redrawn = *this;
  std::string changes = paintFrame(screen, false);
  // No frame that clears can be shorter than the clear itself.
  if (changes.size() <= kClear.size()) return changes;
  std::string whole = redrawn.paintFrame(screen, true);
  if (whole.size() >= changes.size()) return changes;
  *this = std::move(redrawn);
  return whole;
}

std::string ScreenPainter::paintFrame(const Screen& screen, bool clearFirst) {
  std::string out;
  if (clearFirst) {
    setCursorShown(false, out);
    clear(out);
  }
  // A cursor left standing while cells change elsewhere would be seen jumping there.
  if (!screen.cursorVisible() || drawsAwayFromCursor(screen)) setCursorShown(false, out);
  paintCells(screen, out);
  glyphs_.end(out);
  if (wrapOff_) {
    out += kAutowrapOn;
    wrapOff_ = false;
  }
  paintCursor(screen, out);
  if (screen.bellCount() > bellsSounded_) {
    out.append(screen.bellCount() - bellsSounded_, '\a');
    bellsSounded_ = screen.bellCount();
  }
  return out;
}

// Clears what lies outside the 80x25 cells, too; the blanks of the model need no sending then.
void ScreenPainter::clear(std::string& out) {
  if (!showsAlike(Cell{' ', kClearAttribute})) setAttribute(kClearAttribute, out);
  out += kClear;
  markErased(1, 1, Screen::kRows);
  cursor_ = {1, 1};
  valid_ = true;
}

// Whether a cell changes off the row where the cursor stands and will stand.
bool ScreenPainter::drawsAwayFromCursor(const Screen& screen) const {
  const bool cursorOnItsRow = cursor_.row == screen.cursorRow();
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (cursorOnItsRow && row == screen.cursorRow()) continue;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (!looksLike(shown_[row - 1][column - 1], screen.cell(row, column))) return true;
    }
  }
  return false;
}

void ScreenPainter::paintCells(const Screen& screen, std::string& out) {
  const Position below = firstChangeOfBlankEnd(screen);
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (row == below.row && eraseBelow(screen, row, below.column, out)) return;
    paintRow(screen, row, out);
  }
}

// The first changed cell from which the model has only blanks of one background to the end
// of the screen; a row of 0 when there is none.
ScreenPainter::Position ScreenPainter::firstChangeOfBlankEnd(const Screen& screen) const {
  auto at = [](int index) {
    return Position{index / Screen::kColumns + 1, index % Screen::kColumns + 1};
  };
  auto cellAt = [&](int index) -> const Cell& {
    const Position p = at(index);
    return screen.cell(p.row, p.column);
  };
  const Cell& last = screen.cell(Screen::kRows, Screen::kColumns);
  if (!isBlank(last)) return {};
  int index = Screen::kRows * Screen::kColumns;
  while (index > 0 && isBlank(cellAt(index - 1)) &&
         background(cellAt(index - 1).attribute) == background(last.attribute))
    --index;
  for (; index < Screen::kRows * Screen::kColumns; ++index) {
    const Position p = at(index);
    if (!looksLike(shown_[p.row - 1][p.column - 1], cellAt(index))) return p;
  }
  return {};
}

// Erases from the changed cell (row, column) to the end of the screen, after the changes
// before it on its row, when that takes fewer bytes than painting those rows one by one.
bool ScreenPainter::eraseBelow(const Screen& screen, int row, int column, std::string& out) {
  ScreenPainter rowByRow = *this;
  std::string painted;
  for (int r = row; r <= Screen::kRows; ++r) rowByRow.paintRow(screen, r, painted);
  ScreenPainter erased = *this;
  std::string erasing;
  erased.rewriteRow(screen, row, 1, column - 1, erasing);
  erased.moveTo(row, column, erasing);
  const Cell& blank = screen.cell(row, column);
  if (!erased.showsAlike(blank)) erased.setAttribute(blank.attribute, erasing);
  erasing += kEraseBelow;
  erased.markErased(row, column, Screen::kRows);
  // On a tie the cells are painted: that asks nothing of the terminal's erasing.
  if (erased.cost(erasing, screen) >= rowByRow.cost(painted, screen)) return false;
  *this = std::move(erased);
  out += erasing;
  return true;
}

// The row's changes, sent as they are or after the terminal shifted its cells from the first
// change on by one, whichever takes fewer bytes.
void ScreenPainter::paintRow(const Screen& screen, int row, std::string& out) {
  int first = 1;
  while (first <= Screen::kColumns &&
         looksLike(shown_[row - 1][first - 1], screen.cell(row, first)))
    ++first;
  if (first > Screen::kColumns) return;
  // Blanks of one background moved by one show what they showed: no shift can help them.
  const auto& cells = shown_[row - 1];
  const bool shownBlank = std::all_of(cells.begin() + first - 1, cells.end(), [&](const Cell& c) {
    return isBlank(c) && background(c.attribute) == background(cells.back().attribute);
  });
  const bool left = !shownBlank && shiftHelps(screen, row, first, -1);
  const bool right = !shownBlank && shiftHelps(screen, row, first, 1);
  if (!left && !right) {
    rewriteRow(screen, row, first, Screen::kColumns, out);
    return;
  }
  std::string best;
  ScreenPainter chosen = *this;
  chosen.rewriteRow(screen, row, first, Screen::kColumns, best);
  for (int by : {-1, 1}) {
    if (!(by < 0 ? left : right)) continue;
    ScreenPainter shifted = *this;
    std::string bytes;
    if (!shifted.shiftRow(by, row, first, bytes)) continue;
    shifted.rewriteRow(screen, row, first, Screen::kColumns, bytes);
    if (shifted.cost(bytes, screen) < chosen.cost(best, screen)) {
      chosen = std::move(shifted);
      best = std::move(bytes);
    }
  }
  *this = std::move(chosen);
  out += best;
}

// The bytes sent so far with those that finish the frame from where they leave the terminal:
// the cursor taken back to its place, autowrap switched on again.
std::size_t ScreenPainter::cost(const std::string& bytes, const Screen& screen) const {
  std::size_t total = bytes.size() + (wrapOff_ ? kAutowrapOn.size() : 0);
  if (screen.cursorVisible())
    total += route(cursor_, screen.cursorRow(), std::min(screen.cursorColumn(), Screen::kColumns))
                 .size();
  return total;
}

// Whether more cells of the row from the column on would show the model after the terminal
// moved them by `by` (-1 left, 1 right) than as they stand.
bool ScreenPainter::shiftHelps(const Screen& screen, int row, int column, int by) const {
  int alike = 0;
  int shiftedAlike = 0;
  for (int c = column; c <= Screen::kColumns; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (looksLike(shown_[row - 1][c - 1], cell)) ++alike;
    const int from = c - by;
    if (from >= column && from <= Screen::kColumns && looksLike(shown_[row - 1][from - 1], cell))
      ++shiftedAlike;
  }
  return shiftedAlike > alike;
}

// Has the terminal move the row's cells from the column to its end by one: left by deleting
// the cell there (the last cell then takes the blank right of the row, or on a terminal of 80
// columns a new blank in the current colours), or right by inserting a blank in the current
// colours (the last cell leaves the row). False when the cell coming into the row is not
// known to be a blank like that.
bool ScreenPainter::shiftRow(int by, int row, int column, std::string& out) {
  if (attribute_ < 0) return false;
  std::optional<int>& pastEnd = pastRowEnd_[row - 1];
  if (by < 0 && pastEnd != background(attribute_)) return false;
  moveTo(row, column, out);
  auto& cells = shown_[row - 1];
  const Cell blank{' ', static_cast<std::uint8_t>(attribute_)};
  if (by < 0) {
    out += kDeleteCell;
    std::move(cells.begin() + column, cells.end(), cells.begin() + column - 1);
    cells.back() = blank;
  } else {
    out += kInsertCell;
    if (!isBlank(cells.back()) || pastEnd != background(cells.back().attribute)) pastEnd.reset();
    std::move_backward(cells.begin() + column - 1, cells.end() - 1, cells.end());
    cells[column - 1] = blank;
  }
  return true;
}

// The changed cells of the row from one column to another, each sent or the blank tail erased.
void ScreenPainter::rewriteRow(const Screen& screen, int row, int fromColumn, int toColumn,
                               std::string& out) {
  const int blankTail = blankTailOf(screen, row);
  for (int column = fromColumn; column <= toColumn; ++column) {
    const Cell& cell = screen.cell(row, column);
    if (looksLike(shown_[row - 1][column - 1], cell)) continue;
    if (column >= blankTail && eraseTail(screen, row, column, out)) return;
    moveTo(row, column, out);
    writeCell(cell, row, column, out);
  }
}

// The first column from which the model's row holds only blanks of one background; 81 when its
// last cell is no blank.
int ScreenPainter::blankTailOf(const Screen& screen, int row) {
  const Cell& last = screen.cell(row, Screen::kColumns);
  if (!isBlank(last)) return Screen::kColumns + 1;
  int column = Screen::kColumns;
  while (column > 1 && isBlank(screen.cell(row, column - 1)) &&
         background(screen.cell(row, column - 1).attribute) == background(last.attribute))
    --column;
  return column;
}

// Erases the row from the changed cell (row, column), which lies in the model's blank tail of
// the row, to its end when that takes fewer bytes than sending the changed ones.
bool ScreenPainter::eraseTail(const Screen& screen, int row, int column, std::string& out) {
  const Cell& first = screen.cell(row, column);
  const std::size_t erase = route(cursor_, row, column).size() + kEraseToEnd.size();
  std::size_t oneByOne = 0;
  Position at = cursor_;
  for (int c = column; c <= Screen::kColumns && oneByOne <= erase; ++c) {
    if (looksLike(shown_[row - 1][c - 1], screen.cell(row, c))) continue;
    oneByOne += route(at, row, c).size() + 1;
    if (c == Screen::kColumns && !wrapOff_) oneByOne += kAutowrapOff.size();
    at = {row, c == Screen::kColumns ? 0 : c + 1};
  }
  // On a tie the blanks are sent: that asks nothing of the terminal's erasing.
  if (oneByOne <= erase) return false;
  moveTo(row, column, out);
  if (!showsAlike(first)) setAttribute(first.attribute, out);
  out += kEraseToEnd;
  markErased(row, column, row);
  return true;
}

// The terminal erased from (row, column) to the end of that row and every row to lastRow,
// past column 80 too, in the current colours.
void ScreenPainter::markErased(int row, int column, int lastRow) {
  const Cell blank{' ', static_cast<std::uint8_t>(attribute_)};
  for (int r = row; r <= lastRow; ++r) {
    auto& cells = shown_[r - 1];
    std::fill(cells.begin() + (r == row ? column - 1 : 0), cells.end(), blank);
    pastRowEnd_[r - 1] = background(attribute_);
  }
}

// The glyph at the cursor, which stands on (row, column).
void ScreenPainter::writeCell(const Cell& cell, int row, int column, std::string& out) {
  if (!showsAlike(cell)) setAttribute(cell.attribute, out);
  // A write to the last column must not wrap, and on the last row scroll, the terminal.
  if (column == Screen::kColumns && !wrapOff_) {
    out += kAutowrapOff;
    wrapOff_ = true;
  }
  glyphs_.append(cell.code, out);
  shown_[row - 1][column - 1] = Cell{cell.code, static_cast<std::uint8_t>(attribute_)};
  // After column 80 the cursor stays there, or on a wider terminal goes on to column 81.
  cursor_.column = column == Screen::kColumns ? 0 : column + 1;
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

void ScreenPainter::setAttribute(std::uint8_t attribute, std::string& out) {
  out += colourChange(attribute_, attribute);
  attribute_ = attribute;
}

// Whether the cell, drawn in the colours the terminal has now, looks as the model has it.
bool ScreenPainter::showsAlike(const Cell& cell) const {
  if (attribute_ < 0) return false;
  return cell.attribute == attribute_ ||
         (isBlank(cell) && background(cell.attribute) == background(attribute_));
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  if (cursor_.row == row && cursor_.column == column) return;
  out += route(cursor_, row, column);
  cursor_ = {row, column};
}

// The fewest bytes that take the cursor from `from` to (row, column): an absolute move, or a
// way to the row (up or down by a count, to the row by number, down by line feeds from the
// row's start) followed by the way along it. Line feeds never leave the screen's last row,
// where one would scroll.
std::string ScreenPainter::route(Position from, int row, int column) const {
  std::string best = absoluteMove(row, column);
  if (from.row == 0) return best;
  auto consider = [&](std::string toRow, int reached) {
    toRow += alongRow(reached, row, column);
    if (toRow.size() < best.size()) best = std::move(toRow);
  };
  if (row == from.row) consider("", from.column);
  if (row > from.row) {
    consider(csi(row - from.row, 'B'), from.column);
    std::string lineFeeds = "\r";
    lineFeeds.append(static_cast<std::size_t>(row - from.row), '\n');
    consider(std::move(lineFeeds), 1);
  }
  if (row < from.row) consider(csi(from.row - row, 'A'), from.column);
  if (row != from.row) consider(csi(row, 'd'), from.column);
  return best;
}

// The way from column `from` (0: not known) to `column` on the row: to the column by number,
// from the row's start, back by backspaces or a count, or forward by a count or by sending the
// unchanged cells in between again.
std::string ScreenPainter::alongRow(int from, int row, int column) const {
  if (from == column) return "";
  std::string best = csi(column, 'G');
  auto consider = [&best](std::string way) {
    if (way.size() < best.size()) best = std::move(way);
  };
  if (column == 1) consider("\r");
  if (from > column) {
    consider(std::string(static_cast<std::size_t>(from - column), '\b'));
    consider(csi(from - column, 'D'));
  } else if (from != 0) {
    consider(csi(column - from, 'C'));
    if (column - from <= kMostResent) {
      std::string again;
      int c = from;
      while (c < column && showsAlike(shown_[row - 1][c - 1]) &&
             glyphs_.appendAsIs(shown_[row - 1][c - 1].code, again))
        ++c;
      if (c == column) consider(std::move(again));
    }
  }
  return best;
}

std::string ScreenPainter::leave(int row, int column) {
  std::string out;
  cursor_ = {};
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
  // The cleared cells around the text as well.
  std::string out = attributeSequence(kClearAttribute);
  out += kHideCursor;
  out += kAutowrapOff;
  out += kClear;
  out += text;
  out += kAutowrapOn;
  return out;
}

}  // namespace kasso
