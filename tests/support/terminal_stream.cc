#include "support/terminal_stream.h"

#include <algorithm>
#include <array>
#include <regex>

#include "base/cp437.h"

namespace kasso::testing {
namespace {

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : bytes) {
    out += ' ';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

}  // namespace

void TerminalStream::feed(std::string_view bytes) {
  pending_ += bytes;
  std::size_t at = 0;
  while (at < pending_.size()) {
    std::size_t length = token(at);
    if (length == 0) break;  // unfinished: wait for more bytes
    at += length;
  }
  offset_ += at;
  pending_.erase(0, at);
}

void TerminalStream::finish() {
  if (!pending_.empty()) violation(0, pending_.size(), "output ends inside a token");
}

std::string TerminalStream::row(int number) const {
  std::string out;
  for (const Cell& cell : cells_[static_cast<std::size_t>(number - 1)]) out += cell.glyph;
  return out;
}

bool TerminalStream::shows(std::string_view text) const {
  for (int number = 1; number <= kRows; ++number) {
    if (row(number).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string TerminalStream::screen() const {
  std::string out;
  for (int number = 1; number <= kRows; ++number) out += row(number) + "\n";
  return out;
}

bool TerminalStream::showsCell(int row, int column, const kasso::Cell& model) const {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const Cell& shown = cell(row, column);
  std::string glyph;
  appendUtf8(glyph, cp437Glyph(model.code));
  const int foreground = model.attribute & 0x0F;
  return shown.glyph == glyph && shown.background == 40 + kAnsi[(model.attribute >> 4) & 7] &&
         (glyph == " " || (shown.foreground == (foreground < 8 ? 30 : 90) + kAnsi[foreground & 7] &&
                           shown.blink == ((model.attribute & 0x80) != 0)));
}

std::string TerminalStream::differencesFrom(const Screen& screen) const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const kasso::Cell& model = screen.cell(row, column);
      if (showsCell(row, column, model) || out.size() >= 1000) continue;
      const Cell& shown = cell(row, column);
      std::string glyph;
      appendUtf8(glyph, cp437Glyph(model.code));
      out += "cell " + std::to_string(row) + "," + std::to_string(column) + ": \"" + shown.glyph +
             "\" in " + std::to_string(shown.foreground) + "/" + std::to_string(shown.background) +
             " for \"" + glyph + "\"\n";
    }
  }
  if (cursorShown_ != screen.cursorVisible()) out += "the cursor is shown or hidden wrongly\n";
  const int column = std::min(screen.cursorColumn(), kColumns);
  if (screen.cursorVisible() && (row_ != screen.cursorRow() || column_ != column || !columnKnown_))
    out += "the cursor stands at " + std::to_string(row_) + "," + std::to_string(column_) + "\n";
  if (screen.cursorVisible() && shape_ != screen.cursorShape())
    out += "the cursor has another shape\n";
  if (!autowrap_) out += "autowrap is left off\n";
  return out;
}

std::string TerminalStream::firstViolations() const {
  std::string out =
      std::to_string(violations_.size()) + " violations in " + std::to_string(bytes()) + " bytes\n";
  for (std::size_t i = 0; i < std::min<std::size_t>(violations_.size(), 20); ++i)
    out += violations_[i] + "\n";
  return out;
}

// The length of the token at `at` (0 when it is not complete yet); applies it.
std::size_t TerminalStream::token(std::size_t at) {
  const auto byte = static_cast<unsigned char>(pending_[at]);
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == 0x1b) return escape(at);
  if (byte == '\a') {
    if (!autowrap_) violation(at, 1, "BEL while autowrap is off");
    ++bells_;
    return 1;
  }
  if (byte == '\r') {
    column_ = 1;
    columnKnown_ = true;
    afterCarriageReturn_ = true;
    return 1;
  }
  if (byte == '\b') {
    if (!columnKnown_) violation(at, 1, "BS from a column that depends on the terminal's width");
    column_ = std::max(column_ - 1, 1);
    return 1;
  }
  if (byte == '\n') {
    // After CR the column is 1 whatever the terminal's new-line mode makes of LF.
    if (!afterCarriageReturn) violation(at, 1, "LF not after CR");
    // On the last row LF scrolls: only the line end below the screen, once it is handed back.
    if (row_ == kRows && (!autowrap_ || !cursorShown_))
      violation(at, 1, "LF on the last row while the screen is painted");
    row_ = std::min(row_ + 1, kRows);
    afterCarriageReturn_ = true;
    return 1;
  }
  if (byte < 0x20 || byte == 0x7f) {
    violation(at, 1, "control byte");
    return 1;
  }
  return glyph(at);
}

std::size_t TerminalStream::escape(std::size_t at) {
  if (at + 1 >= pending_.size()) return 0;
  if (pending_[at + 1] == '=' || pending_[at + 1] == '>') return 2;  // keypad modes
  if (charset_ == Charset::Latin1 && pending_[at + 1] == '(') {
    if (at + 2 >= pending_.size()) return 0;
    const char set = pending_[at + 2];
    if (set != '0' && set != 'B') violation(at, 3, "character set not on the list");
    lineDrawing_ = set == '0';
    return 3;
  }
  if (pending_[at + 1] != '[') {
    violation(at, 2, "ESC that starts no CSI sequence");
    return 1;
  }
  std::size_t end = at + 2;
  while (end < pending_.size() && pending_[end] >= 0x30 && pending_[end] <= 0x3f) ++end;
  while (end < pending_.size() && pending_[end] >= 0x20 && pending_[end] <= 0x2f) ++end;
  if (end >= pending_.size()) return 0;
  const auto final = static_cast<unsigned char>(pending_[end]);
  if (final < 0x40 || final > 0x7e) {
    violation(at, end + 1 - at, "malformed CSI sequence");
    return end - at;  // the odd byte is looked at on its own
  }
  std::string sequence = pending_.substr(at, end + 1 - at);
  if (!apply(sequence)) violation(at, sequence.size(), "CSI sequence not on the list");
  return sequence.size();
}

// Carries out one of the program's own sequences; false for any other.
bool TerminalStream::apply(const std::string& sequence) {
  // Counts and positions as the painter writes them: no leading zero, a 1 left out.
  static const std::regex kPosition("\x1b\\[(?:([1-9][0-9]*)(?:;([1-9][0-9]*))?)?H");
  static const std::regex kMove("\x1b\\[([2-9]|[1-9][0-9]+)?([ABCDGd])");
  std::smatch match;
  if (std::regex_match(sequence, match, kPosition)) {
    const int row = match[1].matched ? std::stoi(match[1]) : 1;
    const int column = match[2].matched ? std::stoi(match[2]) : 1;
    if (row > kRows || column > kColumns || (match[1].matched && !match[2].matched && row == 1))
      return false;
    row_ = row;
    column_ = column;
    columnKnown_ = true;
    return true;
  }
  if (std::regex_match(sequence, match, kMove))
    return move(match[2].str()[0], match[1].matched ? std::stoi(match[1]) : 1);
  if (sequence.ends_with('m')) return colours(sequence);
  if (sequence == "\x1b[2J") {
    for (int row = 1; row <= kRows; ++row) erase(row, 1);
  } else if (sequence == "\x1b[K") {
    erase(row_, column_);
  } else if (sequence == "\x1b[J") {
    erase(row_, column_);
    for (int row = row_ + 1; row <= kRows; ++row) erase(row, 1);
  } else if (sequence == "\x1b[P") {
    deleteCell();
  } else if (sequence == "\x1b[@") {
    insertCell();
  } else if (sequence == "\x1b[?7l") {
    autowrap_ = false;
  } else if (sequence == "\x1b[?7h") {
    autowrap_ = true;
  } else if (sequence == "\x1b[?25l") {
    cursorShown_ = false;
  } else if (sequence == "\x1b[?25h") {
    cursorShown_ = true;
  } else if (sequence == "\x1b[0 q") {
    shape_.reset();  // the terminal's own
  } else if (sequence == "\x1b[1 q") {
    shape_ = CursorShape::LowerHalf;  // a blinking block
  } else if (sequence == "\x1b[3 q") {
    shape_ = CursorShape::Underline;  // a blinking underline
  } else {
    // Cursor-key mode; xterm's Alt sends ESC (saved, set, restored).
    static constexpr std::array<std::string_view, 8> kModes = {
        "\x1b[?1h",    "\x1b[?1l",    "\x1b[?1036s", "\x1b[?1039s",
        "\x1b[?1036h", "\x1b[?1039h", "\x1b[?1036r", "\x1b[?1039r"};
    return std::find(kModes.begin(), kModes.end(), sequence) != kModes.end();
  }
  return true;
}

// SGR as the painter writes it: a reset first, if at all, then blink, the foreground and the
// background, each at most once and in this order; a reset leaves the terminal's default
// colours (39, 49) to what it does not name.
bool TerminalStream::colours(const std::string& sequence) {
  static const std::regex kParameter("0|5|3[0-7]|9[0-7]|4[0-7]");
  const std::string parameters = sequence.substr(2, sequence.size() - 3);
  if (parameters.empty()) return false;
  Cell style = style_;
  int last = -1;  // the place in the order of the parameter before
  for (std::size_t from = 0; from <= parameters.size();) {
    std::size_t end = parameters.find(';', from);
    if (end == std::string::npos) end = parameters.size();
    const std::string parameter = parameters.substr(from, end - from);
    if (!std::regex_match(parameter, kParameter)) return false;
    const int number = std::stoi(parameter);
    const int place = number == 0 ? 0 : number == 5 ? 1 : number < 40 || number >= 90 ? 2 : 3;
    if (place <= last) return false;
    last = place;
    if (number == 0) style = Cell{};
    if (number == 5) style.blink = true;
    if (place == 2) style.foreground = number;
    if (place == 3) style.background = number;
    from = end + 1;
  }
  style_ = style;
  return true;
}

// A relative move, a column (G) or a row (d) by number; none of them leaves the screen or
// scrolls, and none moves along the row from a column not known.
bool TerminalStream::move(char final, int count) {
  switch (final) {
    case 'A':
      row_ = std::max(row_ - count, 1);
      break;
    case 'B':
      row_ = std::min(row_ + count, kRows);
      break;
    case 'd':
      if (count > kRows) return false;
      row_ = count;
      break;
    case 'C':
    case 'D':
      // After a glyph in column 80 the cursor stands there or, on a wider terminal, past it.
      if (!columnKnown_) return false;
      column_ = final == 'C' ? std::min(column_ + count, kColumns) : std::max(column_ - count, 1);
      break;
    default:
      if (count > kColumns) return false;
      column_ = count;
      columnKnown_ = true;
  }
  return true;
}

void TerminalStream::erase(int row, int fromColumn) {
  Cell blank = style_;
  blank.glyph = " ";
  auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  std::fill(cells.begin() + (fromColumn - 1), cells.end(), blank);
  pastEnd_[static_cast<std::size_t>(row - 1)] = style_.background;
}

// DCH at the cursor: the cells right of it move left by one.
void TerminalStream::deleteCell() {
  auto& cells = cells_[static_cast<std::size_t>(row_ - 1)];
  int& pastEnd = pastEnd_[static_cast<std::size_t>(row_ - 1)];
  std::move(cells.begin() + column_, cells.end(), cells.begin() + (column_ - 1));
  cells.back() = style_;
  cells.back().glyph = pastEnd == style_.background ? " " : kUnknownGlyph;
  // A terminal a few columns wider gets the new blank at its right end, among other blanks.
  if (pastEnd != style_.background) pastEnd = 0;
}

// ICH at the cursor: the cells from it move right by one, a blank comes in at the cursor.
void TerminalStream::insertCell() {
  auto& cells = cells_[static_cast<std::size_t>(row_ - 1)];
  int& pastEnd = pastEnd_[static_cast<std::size_t>(row_ - 1)];
  if (cells.back().glyph != " " || cells.back().background != pastEnd) pastEnd = 0;
  std::move_backward(cells.begin() + (column_ - 1), cells.end() - 1, cells.end());
  Cell& blank = cells[static_cast<std::size_t>(column_ - 1)];
  blank = style_;
  blank.glyph = " ";
}

// A printable ASCII character or one UTF-8 sequence of a code page 437 glyph.
std::size_t TerminalStream::glyph(std::size_t at) {
  if (charset_ == Charset::Latin1) return latin1Glyph(at);
  const auto lead = static_cast<unsigned char>(pending_[at]);
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xc2 && lead <= 0xdf ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
  if (length == 0) {
    violation(at, 1, lead < 0xa0 ? "C1 control byte" : "byte that starts no UTF-8 character");
    return 1;
  }
  if (at + length > pending_.size()) return 0;
  char32_t point = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(pending_[at + i]);
    if ((next & 0xc0) != 0x80) {
      violation(at, i + 1, "broken UTF-8 character");
      return i;
    }
    point = (point << 6) | (next & 0x3f);
  }
  // C1 controls as code points (U+0080 to U+009F) are no glyphs of code page 437 either.
  if (cp437FromCodePoint(point) < 0) {
    violation(at, length, "character that is no code page 437 glyph");
  } else if (column_ == kColumns && autowrap_) {
    violation(at, length, "glyph in column 80 while autowrap is on");
  }
  put(at, length, pending_.substr(at, length));
  return length;
}

// One byte of ISO-8859-1, or of xterm's line-drawing set while it is on.
std::size_t TerminalStream::latin1Glyph(std::size_t at) {
  // The VT100 line-drawing characters from 0x60 on that xterm draws; 0 where it has none.
  static constexpr std::array<char32_t, 31> kLineDrawing = {
      U'\u25C6', U'\u2592', 0,         0,         0,         0,         U'\u00B0', U'\u00B1',
      0,         U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C', U'\u23BA',
      U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534', U'\u252C',
      U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7'};
  const auto byte = static_cast<unsigned char>(pending_[at]);
  char32_t point = byte;
  if (byte >= 0x80 && byte < 0xa0) {
    violation(at, 1, "C1 control byte");
  } else if (lineDrawing_ && byte >= 0x60 && byte < 0x7f) {
    point = kLineDrawing[byte - 0x60];
    if (point == 0) violation(at, 1, "no glyph of the line-drawing set");
  } else if (lineDrawing_ && byte != ' ') {
    violation(at, 1, "glyph outside the line-drawing set while it is on");
  }
  if (column_ == kColumns && autowrap_) violation(at, 1, "glyph in column 80 while autowrap is on");
  std::string glyph;
  appendUtf8(glyph, point);
  put(at, 1, std::move(glyph));
  return 1;
}

// The glyph in the cursor's cell in the current colours; the cursor moves on.
void TerminalStream::put(std::size_t at, std::size_t length, std::string glyph) {
  if (!columnKnown_)
    violation(at, length, "glyph in a column that depends on the terminal's width");
  Cell& cell = cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)];
  cell = style_;
  cell.glyph = std::move(glyph);
  // Autowrap is off in column 80: the cursor stays there, or on a wider terminal goes past it.
  if (column_ == kColumns) columnKnown_ = false;
  column_ = std::min(column_ + 1, kColumns);
}

void TerminalStream::violation(std::size_t at, std::size_t length, const std::string& what) {
  const std::size_t from = at >= 12 ? at - 12 : 0;
  violations_.push_back("byte " + std::to_string(offset_ + at) + ": " + what + ":" +
                        hex(pending_.substr(at, length)) + "   (in" +
                        hex(pending_.substr(from, at + length + 12 - from)) + ")");
}

}  // namespace kasso::testing
