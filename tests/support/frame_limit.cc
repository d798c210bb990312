#include "support/frame_limit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/cp437.h"

namespace kasso::testing {
namespace {

constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// A CSI sequence with these parameters (appended piece by piece: "literal" + std::string draws
// a false -Wrestrict from GCC 12 at -O3).
std::string csi(const std::vector<int>& parameters, char final) {
  std::string out = "\x1b[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) out += ';';
    out += std::to_string(parameters[i]);
  }
  out += final;
  return out;
}

// A move by a count, which is left out when it is 1.
std::string csi(int count, char final) {
  return count == 1 ? csi(std::vector<int>{}, final) : csi(std::vector<int>{count}, final);
}

// CUP, with the parameters that are 1 at the end left out.
std::string position(int row, int column) {
  if (column != 1) return csi({row, column}, 'H');
  return row == 1 ? csi(std::vector<int>{}, 'H') : csi(std::vector<int>{row}, 'H');
}

std::string lineFeeds(int count) {
  std::string out = "\r";
  out.append(static_cast<std::size_t>(count), '\n');
  return out;
}

// Whether the cells look alike: a blank's foreground and blink do not show.
bool looksAlike(const TerminalStream::Cell& a, const TerminalStream::Cell& b) {
  return a.glyph == b.glyph && a.background == b.background &&
         (a.glyph == " " || (a.foreground == b.foreground && a.blink == b.blink));
}

// Whether the bytes take the terminal's cursor to (row, column), its column known, without a
// violation and without changing how a cell of the row looks.
bool lands(const TerminalStream& terminal, const std::string& bytes, int row, int column) {
  TerminalStream tried = terminal;
  tried.feed(bytes);
  if (tried.violations().size() != terminal.violations().size() || tried.cursorRow() != row ||
      tried.cursorColumn() != column || !tried.cursorColumnKnown())
    return false;
  for (int c = 1; c <= TerminalStream::kColumns; ++c) {
    if (!looksAlike(tried.cell(row, c), terminal.cell(row, c))) return false;
  }
  return true;
}

// The ways along the row from column `from` (0: not known) to `column`.
std::vector<std::string> alongRow(const TerminalStream& terminal, int row, int from, int column) {
  std::vector<std::string> ways = {"\r", csi(column, 'G')};
  if (column > 1) ways.front() += csi(column - 1, 'C');
  if (from == column) ways.push_back("");
  if (from > column) {
    ways.push_back(std::string(static_cast<std::size_t>(from - column), '\b'));
    ways.push_back(csi(from - column, 'D'));
  }
  if (from > 0 && from < column) {
    ways.push_back(csi(column - from, 'C'));
    std::string again;  // the cells in between sent again
    for (int c = from; c < column; ++c) again += terminal.cell(row, c).glyph;
    ways.push_back(again);
  }
  return ways;
}

// The shortest of the ways to (row, column) that the terminal takes there.
std::string shortestWay(const TerminalStream& terminal, int row, int column) {
  const int fromRow = terminal.cursorRow();
  const int fromColumn = terminal.cursorColumnKnown() ? terminal.cursorColumn() : 0;
  std::vector<std::pair<std::string, int>> toRow;  // and the column it leaves the cursor in
  if (row == fromRow) toRow.emplace_back("", fromColumn);
  if (row > fromRow) {
    toRow.emplace_back(csi(row - fromRow, 'B'), fromColumn);
    toRow.emplace_back(lineFeeds(row - fromRow), 1);
  }
  if (row < fromRow) toRow.emplace_back(csi(fromRow - row, 'A'), fromColumn);
  if (row != fromRow) toRow.emplace_back(csi(row, 'd'), fromColumn);
  std::string best = position(row, column);
  for (const auto& [vertical, reached] : toRow) {
    for (const std::string& along : alongRow(terminal, row, reached, column)) {
      const std::string way = vertical + along;
      if (way.size() < best.size() && lands(terminal, way, row, column)) best = way;
    }
  }
  return best;
}

struct Colours {
  int foreground, background;
  bool blink;
};

Colours coloursOf(const kasso::Cell& cell) {
  const int foreground = cell.attribute & 0x0F;
  return {(foreground < 8 ? 30 : 90) + kAnsi[foreground & 7], 40 + kAnsi[(cell.attribute >> 4) & 7],
          (cell.attribute & 0x80) != 0};
}

// The shortest SGR after which the cell's glyph shows it: a blank needs its background alone.
std::string shortestColours(const TerminalStream& terminal, const kasso::Cell& cell) {
  const bool blank = cp437Glyph(cell.code) == U' ';
  const Colours wanted = coloursOf(cell);
  const TerminalStream::Cell& now = terminal.colours();
  auto shows = [&](const TerminalStream::Cell& style) {
    return style.background == wanted.background &&
           (blank || (style.foreground == wanted.foreground && style.blink == wanted.blink));
  };
  if (shows(now)) return "";
  std::vector<int> changes;
  if (!blank && wanted.blink && !now.blink) changes.push_back(5);
  if (!blank && now.foreground != wanted.foreground) changes.push_back(wanted.foreground);
  if (now.background != wanted.background) changes.push_back(wanted.background);
  std::vector<int> reset = {0};
  if (!blank && wanted.blink) reset.push_back(5);
  if (!blank) reset.push_back(wanted.foreground);
  reset.push_back(wanted.background);
  const bool blinkGoesOff = !blank && now.blink && !wanted.blink;
  return blinkGoesOff || csi(reset, 'm').size() < csi(changes, 'm').size() ? csi(reset, 'm')
                                                                           : csi(changes, 'm');
}

}  // namespace

namespace {

std::string cellByCell(const TerminalStream& shown, const Screen& screen) {
  TerminalStream terminal = shown;
  std::string out;
  auto send = [&](const std::string& bytes) {
    terminal.feed(bytes);
    out += bytes;
  };
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const kasso::Cell& cell = screen.cell(row, column);
      if (terminal.showsCell(row, column, cell)) continue;
      if (terminal.cursorRow() != row || terminal.cursorColumn() != column ||
          !terminal.cursorColumnKnown())
        send(shortestWay(terminal, row, column));
      send(shortestColours(terminal, cell));
      if (column == Screen::kColumns && terminal.autowrap()) send("\x1b[?7l");
      std::string glyph;
      appendUtf8(glyph, cp437Glyph(cell.code));
      send(glyph);
    }
  }
  if (!terminal.autowrap()) send("\x1b[?7h");
  if (screen.cursorVisible()) {
    const int column = std::min(screen.cursorColumn(), Screen::kColumns);
    if (terminal.cursorRow() != screen.cursorRow() || terminal.cursorColumn() != column ||
        !terminal.cursorColumnKnown())
      send(shortestWay(terminal, screen.cursorRow(), column));
    if (terminal.cursorShape() != screen.cursorShape())
      send(screen.cursorShape() == CursorShape::Underline ? "\x1b[3 q" : "\x1b[1 q");
    if (!terminal.cursorShown()) send("\x1b[?25h");
  } else if (terminal.cursorShown()) {
    send("\x1b[?25l");
  }
  for (auto rung = static_cast<unsigned long>(terminal.bells()); rung < screen.bellCount(); ++rung)
    send("\a");
  return out;
}

// The terminal cleared in white on black, as a cleared screen of the model, and its cells
// written one by one.
std::string clearedAndCellByCell(const TerminalStream& shown, const Screen& screen) {
  TerminalStream terminal = shown;
  std::string clear =
      shown.colours().foreground == 37 && shown.colours().background == 40 && !shown.colours().blink
          ? ""
          : "\x1b[0;37;40m";
  clear += "\x1b[H\x1b[2J";
  terminal.feed(clear);
  return clear + cellByCell(terminal, screen);
}

}  // namespace

std::string cellByCellFrame(const TerminalStream& shown, const Screen& screen) {
  std::string asItStands = cellByCell(shown, screen);
  std::string cleared = clearedAndCellByCell(shown, screen);
  return cleared.size() < asItStands.size() ? cleared : asItStands;
}

std::string cellByCellFirstFrame(const Screen& screen) {
  TerminalStream unknown;
  unknown.feed("\x1b[0;5;30;41m");  // any colours but those it clears with
  return clearedAndCellByCell(unknown, screen);
}

}  // namespace kasso::testing
