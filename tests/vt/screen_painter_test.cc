#include "vt/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "support/frame_limit.h"
#include "support/painted_run.h"
#include "support/terminal_stream.h"

namespace kasso {
namespace {

using testing::TerminalStream;

constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kShow = "\x1b[?25h";
constexpr std::string_view kWrapOff = "\x1b[?7l";
constexpr std::string_view kWrapOn = "\x1b[?7h";

// Paints the screen, feeds the frame to the terminal and checks that it shows the model.
std::string paintAndCompare(ScreenPainter& painter, const Screen& screen,
                            TerminalStream& terminal) {
  std::string frame = painter.paint(screen);
  terminal.feed(frame);
  EXPECT_EQ(terminal.differencesFrom(screen), "");
  EXPECT_TRUE(terminal.violations().empty()) << terminal.firstViolations();
  return frame;
}

// The test terminal's editing sequences, on a row cleared in black: what a delete brings
// into column 80 is a blank only where a terminal of any width agrees on it.
TEST(TestTerminal, EditsTheRowAndMarksCellsThatATerminalsWidthDecides) {
  const std::string cleared = "\x1b[0;37;40m\x1b[H\x1b[2J";
  const std::string blue = "\x1b[0;37;44m";
  const std::string black = "\x1b[0;37;40m";
  const std::string lastColumnZ = "\x1b[?7l\x1b[80GZ\x1b[?7h";
  const std::string unknown(TerminalStream::kUnknownGlyph);
  struct Case {
    const char* what;
    std::string bytes;
    std::string start;     // of row 1
    int secondBackground;  // of row 1, column 2
    std::string last;      // the glyph in column 80
    int lastBackground;
    int belowBackground;  // of row 2, column 2
  };
  const Case cases[] = {
      {"delete in mid-row", "abcdef\x1b[3G\x1b[P", "abdef ", 40, " ", 40, 40},
      {"insert in mid-row", "abcdef\x1b[3G\x1b[@", "ab cdef", 40, " ", 40, 40},
      {"an inserted blank takes the current colours", "abc\x1b[2G" + blue + "\x1b[@", "a bc", 44,
       " ", 40, 40},
      {"delete in other colours than erasing left past the row", "abc" + blue + "\x1b[2G\x1b[P",
       "ac", 40, unknown, 44, 40},
      {"delete after an insert pushed a glyph past the row", lastColumnZ + "\x1b[H\x1b[@\x1b[P",
       " ", 40, unknown, 40, 40},
      {"delete after an insert pushed a blank past the row", "ab\x1b[H\x1b[@\x1b[P", "ab ", 40, " ",
       40, 40},
      {"an erase to the row's end makes past the row known again",
       lastColumnZ + "\x1b[H\x1b[@\x1b[80G\x1b[K\x1b[H\x1b[P", " ", 40, " ", 40, 40},
      {"erase below from mid-row, in the current colours",
       "abc\x1b[2;1Hxyz" + blue + "\x1b[1;2H\x1b[J", "a  ", 44, " ", 44, 44},
      {"after an erase below in blue, a delete in black", blue + "\x1b[J" + black + "\x1b[P", " ",
       44, unknown, 40, 44},
  };
  for (const Case& c : cases) {
    TerminalStream terminal;
    terminal.feed(cleared + c.bytes);
    terminal.finish();
    EXPECT_TRUE(terminal.violations().empty()) << c.what << ": " << terminal.firstViolations();
    EXPECT_TRUE(terminal.row(1).starts_with(c.start)) << c.what << ": " << terminal.row(1);
    EXPECT_EQ(terminal.cell(1, 80).glyph, c.last) << c.what;
    EXPECT_EQ(terminal.cell(1, 80).background, c.lastBackground) << c.what;
    EXPECT_EQ(terminal.cell(1, 2).background, c.secondBackground) << c.what;
    EXPECT_EQ(terminal.cell(2, 2).background, c.belowBackground) << c.what;
    EXPECT_TRUE(terminal.row(2).starts_with("   ")) << c.what << ": " << terminal.row(2);
  }
  // A cell marked so shows no screen's cell.
  TerminalStream terminal;
  terminal.feed(cleared + lastColumnZ + "\x1b[H\x1b[@\x1b[P\x1b[H");
  EXPECT_NE(terminal.differencesFrom(Screen{}).find("cell 1,80:"), std::string::npos);
}

// The forms of moves and colours the test terminal takes, and those it refuses because a
// terminal could take them otherwise than the painter means them.
TEST(TestTerminal, TakesMovesAndColoursOnlyInFormsEveryTerminalTakesAlike) {
  const std::string cleared = "\x1b[0;37;40m\x1b[H\x1b[2J";
  const std::string lastColumn = "\x1b[3;79Hx\x1b[?7ly\x1b[?7h";  // the cursor at 80 or past it
  struct Case {
    const char* what;
    std::string bytes;
    std::string violation;  // a part of the first one; "" for none
    int row, column;        // where the cursor stands after them
  };
  const Case cases[] = {
      {"CR LF, and LF after LF", "\x1b[5;9H\r\n\n", "", 7, 1},
      {"a row by number keeps the column", "\x1b[5;9H\x1b[12d", "", 12, 9},
      {"after column 80: CR LF", lastColumn + "\r\n", "", 4, 1},
      {"after column 80: down, then a column by number", lastColumn + "\x1b[B\x1b[7G", "", 4, 7},
      {"only the colours that change", "\x1b[32m\x1b[5m\x1b[44m\x1b[0;93;40m", "", 1, 1},
      {"LF alone", "ab\n", "LF not after CR", 2, 3},
      {"LF on the last row while painting", "\x1b[?25l\x1b[25H\r\n", "LF on the last row", 25, 1},
      {"after column 80: BS", lastColumn + "\b", "BS from a column", 3, 79},
      {"after column 80: a glyph", "\x1b[3;79Hx\x1b[?7lyz\x1b[?7h", "glyph in a column", 3, 80},
      {"after column 80: forward by a count", lastColumn + "\x1b[2C", "not on the list", 3, 80},
      {"a row past the screen", "\x1b[26d", "not on the list", 1, 1},
      {"colours out of order", "\x1b[32;5m", "not on the list", 1, 1},
      {"a colour named twice", "\x1b[32;33m", "not on the list", 1, 1},
      {"a reset after a colour", "\x1b[32;0m", "not on the list", 1, 1},
  };
  for (const Case& c : cases) {
    TerminalStream terminal;
    terminal.feed(cleared + c.bytes);
    terminal.finish();
    if (c.violation.empty()) {
      EXPECT_TRUE(terminal.violations().empty()) << c.what << ": " << terminal.firstViolations();
    } else {
      ASSERT_FALSE(terminal.violations().empty()) << c.what;
      EXPECT_NE(terminal.violations().front().find(c.violation), std::string::npos)
          << c.what << ": " << terminal.violations().front();
    }
    EXPECT_EQ(terminal.cursorRow(), c.row) << c.what;
    EXPECT_EQ(terminal.cursorColumn(), c.column) << c.what;
  }
}

// Only the clear erases in the limit: a painter that erases a row's tail comes in under it.
TEST(TestTerminal, TheCellByCellLimitErasesNothingButTheClear) {
  Screen screen;
  ScreenPainter painter;
  TerminalStream terminal;
  screen.printText("Ein langer Titel, der vergeht");
  EXPECT_EQ(testing::cellByCellFirstFrame(screen),
            "\x1b[0;37;40m\x1b[H\x1b[2JEin langer Titel, der vergeht\x1b[?25l");
  terminal.feed(painter.paint(screen));
  screen.locate(1, 4);
  screen.printText(std::string(26, ' '));
  // Shorter than the 26 blanks sent one by one: clearing, and "Ein" again.
  EXPECT_EQ(testing::cellByCellFrame(terminal, screen), "\x1b[H\x1b[2JEin");
  EXPECT_EQ(painter.paint(screen), "\x1b[5G\x1b[K");
}

TEST(PainterColours, PcColoursBecomeAnsiOnBlack) {
  const char* expected[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                              "90", "94", "92", "96", "91", "95", "93", "97"};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(ScreenPainter::attributeSequence(static_cast<std::uint8_t>(colour)),
              std::string("\x1b[0;") + expected[colour] + ";40m");
  }
  EXPECT_EQ(ScreenPainter::attributeSequence(0x80 | 14), "\x1b[0;5;93;40m");
}

// Each change is also fed to the test terminal after the colours it starts from.
TEST(PainterColours, AChangeNamesOnlyWhatChangesAndResetsOnlyForBlinkToGoOff) {
  struct Case {
    const char* what;
    int from;
    std::uint8_t to;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing known", -1, 0x07, "\x1b[0;37;40m"},
      {"the foreground", 0x07, 0x02, "\x1b[32m"},
      {"to a bright foreground", 0x02, 0x0E, "\x1b[93m"},
      {"the background", 0x07, 0x17, "\x1b[44m"},
      {"both", 0x07, 0x1E, "\x1b[93;44m"},
      {"blink on", 0x07, 0x87, "\x1b[5m"},
      {"blink stays, the foreground changes", 0x87, 0x82, "\x1b[32m"},
      {"blink off: from the reset", 0x87, 0x07, "\x1b[0;37;40m"},
      {"nothing changes", 0x0C, 0x0C, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenPainter::colourChange(c.from, c.to), c.bytes) << c.what;
    TerminalStream terminal;
    if (c.from >= 0)
      terminal.feed(ScreenPainter::attributeSequence(static_cast<std::uint8_t>(c.from)));
    terminal.feed(ScreenPainter::attributeSequence(c.to));
    const TerminalStream::Cell wanted = terminal.colours();
    TerminalStream changed;
    if (c.from >= 0)
      changed.feed(ScreenPainter::attributeSequence(static_cast<std::uint8_t>(c.from)));
    changed.feed(c.bytes);
    EXPECT_TRUE(changed.violations().empty()) << c.what << ": " << changed.firstViolations();
    EXPECT_EQ(changed.colours().foreground, wanted.foreground) << c.what;
    EXPECT_EQ(changed.colours().background, wanted.background) << c.what;
    EXPECT_EQ(changed.colours().blink, wanted.blink) << c.what;
  }
}

class PainterTest : public ::testing::Test {
 protected:
  Screen screen;
  ScreenPainter painter;
  TerminalStream terminal;
};

TEST_F(PainterTest, FirstFrameClearsInWhiteOnBlackAndSendsEveryGlyph) {
  // All 256 codes, the control codes among them, stored straight into cells.
  for (int code = 0; code < 256; ++code) {
    screen.locate(code / 80 + 1, code % 80 + 1);
    screen.setColour(code % 32);
    screen.writeChar(static_cast<std::uint8_t>(code));
  }
  const std::string bytes = paintAndCompare(painter, screen, terminal);
  EXPECT_TRUE(bytes.starts_with(std::string(kHide) + "\x1b[0;37;40m\x1b[H\x1b[2J")) << bytes;
  EXPECT_EQ(terminal.bells(), 1);    // code 7 rang instead of being stored
  EXPECT_TRUE(terminal.shows("←"));  // code 27 went out as its glyph
  EXPECT_EQ(painter.paint(screen), "");
}

TEST_F(PainterTest, ChangedCellsAreReachedTheShortestWay) {
  screen.printText("Haus am See");
  paintAndCompare(painter, screen, terminal);
  struct Case {
    const char* what;
    int row, column;
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      // The terminal's cursor stands after "See" (column 12).
      {"right after the last change", 1, 12, "!", "!"},
      {"one unchanged cell between: sent again", 1, 14, "x", " x"},
      {"back a few cells", 1, 12, "?", "\b\b\b?"},
      {"back to the row's start", 1, 1, "M", "\rM"},
      {"down a row, same column", 2, 2, "u", "\x1b[Bu"},
      {"far along the row: to the column by number", 2, 60, "y", "\x1b[60Gy"},
      {"far away", 20, 30, "z", "\x1b[20;30Hz"},
      {"far up, same column: to the row by number", 3, 31, "v", "\x1b[3dv"},
      {"up to the top left", 1, 1, "h", "\x1b[Hh"},
      {"the next row's start: CR LF", 2, 1, "a", "\r\na"},
      {"two rows down to the start: CR and two LF", 4, 1, "b", "\r\n\nb"},
  };
  for (const Case& c : cases) {
    screen.locate(c.row, c.column);
    screen.printText(c.text);
    EXPECT_EQ(paintAndCompare(painter, screen, terminal), c.bytes) << c.what;
  }
}

TEST_F(PainterTest, ABlankTailIsErasedWhenThatIsShorter) {
  screen.printText("Ein langer Titel, der vergeht");
  paintAndCompare(painter, screen, terminal);
  screen.locate(1, 4);
  screen.printText(std::string(26, ' '));
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\x1b[5G\x1b[K");
  screen.locate(1, 3);
  screen.printText(" ");  // one blank near the cursor is sent as it is
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\b\b ");
}

TEST_F(PainterTest, TheBlankEndOfTheScreenIsErasedAtOnce) {
  screen.printText("Kopfzeile");
  for (int row = 2; row <= 20; ++row) {
    screen.locate(row, 1);
    screen.printText(std::string(30, 'x'));
  }
  paintAndCompare(painter, screen, terminal);
  for (int row = 2; row <= 20; ++row) {
    screen.locate(row, 1);
    screen.printText(std::string(30, ' '));
  }
  screen.locate(3, 1);
  screen.printText("Nummer: 7");
  // Row 2 to its end, then after the text on row 3 everything below.
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\x1b[2H\x1b[K\r\nNummer: 7\x1b[J");
}

// The model's cells of the row from `column` to `last` moved by one: left, with a blank
// coming in at `last`, or right, with `inserted` at the column.
void shiftCells(Screen& screen, int row, int column, int last, int by, std::uint8_t inserted) {
  std::vector<Cell> cells;
  for (int c = 1; c <= Screen::kColumns; ++c) cells.push_back(screen.cell(row, c));
  const int colour = screen.colour();
  for (int c = column; c <= last; ++c) {
    const int from = c - by;
    const Cell cell = from < column ? Cell{inserted, 7}
                      : from > last ? Cell{' ', 7}
                                    : cells[static_cast<std::size_t>(from - 1)];
    screen.setColour((cell.attribute & 0x0F) + ((cell.attribute & 0x80) ? 16 : 0));
    screen.locate(row, c);
    screen.writeChar(cell.code);  // no cell holds a code that acts instead of being stored
  }
  screen.setColour(colour);
}

TEST_F(PainterTest, TheTerminalShiftsARowOnlyWhereItsCellsToTheEndMoveByOne) {
  struct Edit {
    int column, last, by;
    bool shifts;
  };
  std::string full;
  for (int c = 0; c < Screen::kColumns; ++c) full += static_cast<char>('a' + c % 26);
  struct Case {
    const char* what;
    std::string text;
    std::vector<Edit> edits;
  };
  const Case cases[] = {
      {"a character deleted and one inserted in mid-line",
       "Haus am See",
       {{6, 80, -1, true}, {3, 80, 1, true}}},
      {"cells further right that must not move",
       "Haus am See" + std::string(28, ' ') + "Nummer 12 ABCDEFGHIJ",
       {{6, 39, -1, false}, {6, 39, 1, false}}},
      // A wider terminal keeps the cell pushed past column 80 and would bring it back.
      {"a full row: what leaves it is not pulled back",
       full,
       {{5, 80, 1, true}, {5, 80, -1, false}}},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    painter.invalidate();
    screen.locate(5, 1);
    screen.printText(c.text);
    paintAndCompare(painter, screen, terminal);
    for (const Edit& edit : c.edits) {
      shiftCells(screen, 5, edit.column, edit.last, edit.by, 'X');
      const std::string bytes = paintAndCompare(painter, screen, terminal);
      const bool shifted = bytes.find(edit.by < 0 ? "\x1b[P" : "\x1b[@") != std::string::npos;
      EXPECT_EQ(shifted, edit.shifts) << c.what << ", by " << edit.by << ": " << bytes;
    }
  }
}

TEST_F(PainterTest, ColumnEightyIsWrittenWithAutowrapOffForThatFrameOnly) {
  paintAndCompare(painter, screen, terminal);
  screen.locate(25, 79);
  screen.setColour(14);
  screen.printText("ab");
  EXPECT_EQ(paintAndCompare(painter, screen, terminal),
            "\x1b[25;79H\x1b[93ma" + std::string(kWrapOff) + "b" + std::string(kWrapOn));
  // The column after 80 is not known: the next write goes by the row's start or by number.
  screen.locate(25, 1);
  screen.printText("c");
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\rc");
}

TEST_F(PainterTest, CursorHidesOnlyWhileCellsChangeAwayFromIt) {
  paintAndCompare(painter, screen, terminal);
  screen.locate(7, 12);
  screen.showCursor(CursorShape::Underline);
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\x1b[7;12H\x1b[3 q" + std::string(kShow));
  screen.showCursor(CursorShape::LowerHalf);
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\x1b[1 q");
  screen.printText("a");  // typed at the cursor, on its row
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "a");
  screen.locate(3, 1);
  screen.printText("b");
  screen.locate(7, 13);
  EXPECT_EQ(paintAndCompare(painter, screen, terminal),
            std::string(kHide) + "\x1b[3Hb\x1b[7;13H" + std::string(kShow));
  screen.hideCursor();
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), kHide);
  EXPECT_EQ(painter.leave(4, 1), "\x1b[4H");
}

TEST_F(PainterTest, NewBellsRingOnce) {
  paintAndCompare(painter, screen, terminal);
  screen.beep();
  screen.writeChar(7);
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "\a\a");
  EXPECT_EQ(paintAndCompare(painter, screen, terminal), "");
}

// Random drawing, line ends, scrolling, colours, cells moved by one along a row and cursor
// changes, with now and then a repaint from scratch (as after a resize): after every frame the
// terminal shows the model, and no frame is longer than clearing and drawing it whole.
TEST_F(PainterTest, TheTerminalShowsTheModelAfterEveryFrame) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % below);
  };
  for (int frame = 0; frame < 2000; ++frame) {
    for (int step = next(4); step >= 0; --step) {
      switch (next(9)) {
        case 0:
          screen.setColour(next(32));
          break;
        case 1:
          if (next(10) == 0) screen.clearScreen();
          break;
        case 3: {
          const int row = next(25) + 1;
          const int column = next(80) + 1;
          shiftCells(screen, row, column, next(2) ? 80 : column + next(81 - column),
                     next(2) ? 1 : -1, static_cast<std::uint8_t>('a' + next(3)));
          break;
        }
        case 2:
          if (next(2) == 0)
            screen.showCursor(next(2) ? CursorShape::Underline : CursorShape::LowerHalf);
          else
            screen.hideCursor();
          break;
        default: {
          screen.locate(next(25) + 1, next(80) + 1);
          std::string text;
          // Mostly blanks and letters, now and then any byte: control codes act on the model.
          for (int i = next(30); i > 0; --i)
            text += static_cast<char>(next(4) == 0   ? next(256)
                                      : next(3) == 0 ? ' '
                                                     : 'a' + next(3));
          screen.printText(text);
        }
      }
    }
    if (next(50) == 0) painter.invalidate();
    ScreenPainter whole = painter;
    whole.invalidate();
    EXPECT_LE(paintAndCompare(painter, screen, terminal).size(), whole.paint(screen).size());
    if (HasFailure()) FAIL() << "after frame " << frame;
  }
  EXPECT_EQ(static_cast<unsigned long>(terminal.bells()), screen.bellCount());
}

std::string keysOf(std::string_view text) {
  std::string keys;
  for (char c : text) keys += c == ' ' ? " <Space>" : std::string(" ") + c;
  return keys;
}

TEST(PainterOnTheScreens, TypingATitleSendsOneBytePerCharacterAndEditsShiftTheRestOfTheRow) {
  // n, the number 1 and Enter bring up the title field: frame 3.
  const std::string title = "Der dritte Mann";
  testing::PaintedRun run(
      testing::demoLikeCatalogue(),
      "n 1 <Enter>" + keysOf(title) +
          " <BS> <Left> <Right> <Home> <Del> <Ins> x <End> <Left> <Left> <Del> <Left> <BS>");
  EXPECT_EQ(run.framesNotShowingTheirScreens(), "");
  const std::vector<std::string>& frames = run.keys.frames();
  ASSERT_EQ(frames.size(), 4 + title.size() + 13);
  std::string typed;
  for (std::size_t k = 4; k < 4 + title.size(); ++k) typed += frames[k];
  EXPECT_EQ(typed, title);
  // After "Der dritte Mann" (15 cells from the field's start):
  const std::vector<std::string> edits = {
      "\b \b",             // Backspace at the end: the cell, and back onto it
      "\b",                // Left
      "n",                 // Right: the cell passed is sent again, shorter than a move
      "\x1b[16G",          // Home: to the field's column
      "\x1b[P",            // Del at the start: the terminal deletes the cell
      "\x1b[1 q",          // Ins: the cursor's shape only
      "\x1b[@x",           // a character inserted in mid-line: a blank inserted, then it
      "\x1b[30G\x1b[3 q",  // End (insert mode off)
      "\b",                // Left
      "\b",                // Left
      "\x1b[P",            // Del in mid-line
      "\b",                // Left
      "\b\x1b[P",          // Backspace in mid-line: back, and the cell deleted
  };
  for (std::size_t i = 0; i < edits.size(); ++i)
    EXPECT_EQ(frames[4 + title.size() + i], edits[i]) << "edit " << i;
}

TEST(PainterOnTheScreens, BackToTheMenuCostsNoMoreThanItsFirstFrameAndThePromptErasesBelowAtOnce) {
  testing::PaintedRun run(testing::demoLikeCatalogue(), "b <Enter> n");
  EXPECT_EQ(run.framesNotShowingTheirScreens(), "");
  const std::vector<std::string>& frames = run.keys.frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_LE(frames[2].size(), frames[0].size());
  // Erased row by row, the menu's rows under the prompt took 324 bytes.
  EXPECT_LE(frames[3].size(), 210u);
}

// The bytes of the measured frames and their limits counted cell by cell, pinned: a change
// of either shows here. The limit's own bytes show each screen on the test terminal.
TEST(PainterOnTheScreens, EveryMeasuredFrameIsPinnedBesideItsCellByCellLimit) {
  testing::PaintedRun run(testing::demoLikeCatalogue(), "b <Down> <Up> <Enter> n");
  EXPECT_EQ(run.framesNotShowingTheirScreens(), "");
  struct Case {
    const char* what;
    std::size_t frame, bytes, limit;
  };
  const Case cases[] = {
      {"the menu's first frame", 0, 1645, 1645},
      {"the first list page", 1, 710, 710},
      {"a page turn down", 2, 461, 461},
      {"a page turn up", 3, 460, 460},
      {"back to the menu from the list", 4, 1629, 1629},
      {"the number prompt", 5, 183, 183},
  };
  const std::vector<std::string>& frames = run.keys.frames();
  ASSERT_EQ(frames.size(), 6u);
  const std::vector<std::size_t> limits = run.frameLimits();
  TerminalStream before;
  for (const Case& c : cases) {
    EXPECT_EQ(frames[c.frame].size(), c.bytes) << c.what;
    EXPECT_EQ(limits[c.frame], c.limit) << c.what;
    EXPECT_LE(frames[c.frame].size() * 100, limits[c.frame] * 103) << c.what;
    TerminalStream byLimit = before;
    byLimit.feed(c.frame == 0 ? testing::cellByCellFirstFrame(run.keys.screens()[0])
                              : testing::cellByCellFrame(before, run.keys.screens()[c.frame]));
    EXPECT_EQ(byLimit.differencesFrom(run.keys.screens()[c.frame]), "") << c.what;
    EXPECT_TRUE(byLimit.violations().empty()) << c.what << ": " << byLimit.firstViolations();
    before.feed(frames[c.frame]);
  }
}

TEST(PainterOnTheScreens, ListPageTurnsStayWithinFourFifthsOfAbsoluteMovesAndShowTheirPages) {
  std::string keys = "b";
  for (int i = 0; i < 19; ++i) keys += " <Down>";
  for (int i = 0; i < 19; ++i) keys += " <Up>";
  testing::PaintedRun run(testing::demoLikeCatalogue(), keys);
  EXPECT_EQ(run.framesNotShowingTheirScreens(), "");
  std::vector<std::size_t> turns = run.frameSizes(2, 39);
  ASSERT_EQ(turns.size(), 38u);
  std::sort(turns.begin(), turns.end());
  // With an absolute move to every changed cell the median turn took 715 bytes.
  EXPECT_LE(turns[19], 715u * 4 / 5);
}

}  // namespace
}  // namespace kasso
