/*
 * Drives a Screen of 25 rows and 80 columns and reads back its row texts, cells and cursor. Rows 1
 * to 24 form the viewport that scrolls and that a form feed blanks, while row 25 stays put.
 * printText and printLine first apply a fit rule, which moves a text to the next row if the rest
 * of the current one is too short, and then act on each character as writeChar does. After column
 * 80 is written the cursor rests at column 81, and the row changes only when something more is
 * output. Many expected positions depend on that pending state.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"

namespace kasso {
namespace {

// The column may be 81, which means the row is full and the wrap is still pending.
void expectCursor(const Screen& screen, int row, int column) {
  EXPECT_EQ(screen.cursorRow(), row);
  EXPECT_EQ(screen.cursorColumn(), column);
}

TEST(Screen, MenuFrameSequenceFillsRows2To24WithoutScrolling) {
  Screen screen;
  screen.locate(2, 1);
  for (int i = 0; i < 80; ++i) screen.printText("=");
  expectCursor(screen, 2, 81);
  const std::string side = "|" + std::string(78, ' ') + "|";
  screen.printLine(side);  // moved by the fit rule to row 3
  expectCursor(screen, 4, 1);
  // Twenty lines starting on row 4 fill rows 4 to 23 and leave the cursor on row 24 without a
  // scroll.
  for (int i = 0; i < 20; ++i) screen.printLine(side);
  expectCursor(screen, 24, 1);
  // The last row is filled without a line end. The cursor stays pending at column 81, so the frame
  // does not scroll.
  for (int i = 0; i < 80; ++i) screen.printText("-");
  expectCursor(screen, 24, 81);

  // A blank row 1 and an intact row 2 show that nothing scrolled, since a scroll would have moved
  // the row of = up to row 1.
  EXPECT_EQ(screen.rowText(1), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(2), std::string(80, '='));
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(screen.rowText(row), side) << row;
  EXPECT_EQ(screen.rowText(24), std::string(80, '-'));
  EXPECT_EQ(screen.rowText(25), std::string(80, ' '));
}

TEST(Screen, LineEndOnRow24ScrollsRows1To24AndKeepsRow25) {
  Screen screen;
  screen.locate(1, 1);
  screen.printText("top");
  screen.locate(24, 1);
  screen.printText("bottom");
  screen.locate(25, 1);
  screen.printText("status");
  screen.locate(24, 10);
  screen.printLine("x");
  // "bottom" fills columns 1 to 6 and the x was put at column 10, hence three blanks between them.
  // The line end then moved the row from 24 to 23.
  EXPECT_EQ(screen.rowText(23).substr(0, 10), "bottom   x");
  EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(25).substr(0, 6), "status");
  EXPECT_NE(screen.rowText(1).substr(0, 3), "top");
  expectCursor(screen, 24, 1);

  // A line end on row 25 goes to row 24 with the same scroll.
  screen.locate(25, 7);
  screen.lineEnd();
  expectCursor(screen, 24, 1);
  // The second scroll takes the same row from 23 to 22.
  EXPECT_EQ(screen.rowText(22).substr(0, 10), "bottom   x");
  EXPECT_EQ(screen.rowText(25).substr(0, 6), "status");
}

TEST(Screen, CharacterAfterPendingWrapOnRow24Scrolls) {
  Screen screen;
  screen.locate(24, 1);
  screen.printText(std::string(80, 'a'));
  expectCursor(screen, 24, 81);
  // The full row scrolls now, when another character arrives, and not when its 80th character was
  // written.
  screen.printText("b");
  EXPECT_EQ(screen.rowText(23), std::string(80, 'a'));
  EXPECT_EQ(screen.rowText(24), "b" + std::string(79, ' '));
  expectCursor(screen, 24, 2);
}

TEST(Screen, FitRuleMovesTextsThatDoNotFitTheRestOfTheRow) {
  Screen screen;
  screen.locate(20, 16);
  screen.printText(std::string(32, 'a'));
  expectCursor(screen, 20, 48);
  // From column 48 there are 33 places, 48 to 80, so 33 characters fit exactly and 34 below do
  // not.
  screen.printText(std::string(33, 'b'));
  expectCursor(screen, 20, 81);

  screen.locate(20, 48);
  screen.printText(std::string(34, 'c'));
  EXPECT_EQ(screen.rowText(21).substr(0, 34), std::string(34, 'c'));
  expectCursor(screen, 21, 35);

  screen.locate(7, 28);
  // From column 28 there are 53 places, so 60 characters move to row 8 and the line end leads to
  // row 9. From column 1 the same length stays on its row.
  screen.printLine(std::string(60, 'd'));
  EXPECT_EQ(screen.rowText(8).substr(0, 60), std::string(60, 'd'));
  expectCursor(screen, 9, 1);
  screen.locate(7, 1);
  screen.printLine(std::string(60, 'e'));
  EXPECT_EQ(screen.rowText(7).substr(0, 60), std::string(60, 'e'));

  // A text longer than 80 from column 1 is not moved; it wraps.
  screen.locate(10, 1);
  screen.printText(std::string(85, 'f'));
  EXPECT_EQ(screen.rowText(10), std::string(80, 'f'));
  EXPECT_EQ(screen.rowText(11).substr(0, 6), "fffff ");

  // An empty text at column 81 is not moved; an empty printLine moves one row.
  screen.locate(12, 1);
  screen.printText(std::string(80, 'g'));
  screen.printText("");
  expectCursor(screen, 12, 81);
  // The pending wrap and the line end together move one row, to 13 and not 14.
  screen.printLine("");
  expectCursor(screen, 13, 1);
}

TEST(Screen, EightyCharacterPrintLineMovesOneRow) {
  Screen screen;
  screen.locate(5, 1);
  // Filling the row leaves the wrap pending, and the line end uses it up. Moving for both would
  // put a blank row after each full-width line.
  screen.printLine(std::string(80, 'x'));
  expectCursor(screen, 6, 1);
}

TEST(Screen, ControlCodesActInsteadOfBeingWritten) {
  struct Case {
    const char* name;
    int row, column;
    std::uint8_t code;
    int wantRow, wantColumn;
  };
  // Tab stops lie at columns 1, 9 and 17, and a tab on a stop goes to the next one. LF and CR each
  // do a whole line end. Right and left cross to the neighbouring row, but not out of the
  // viewport: right stays at column 80 of row 24, and left stays at row 1, column 1. On row 25 the
  // up, left-edge and right-edge moves do nothing.
  const Case cases[] = {
      {"tab from 1", 5, 1, 9, 5, 9},
      {"tab from 3", 5, 3, 9, 5, 9},
      {"tab from 9", 5, 9, 9, 5, 17},
      {"LF", 5, 30, 10, 6, 1},
      {"CR", 5, 30, 13, 6, 1},
      {"VT home", 5, 30, 11, 1, 1},
      {"right", 5, 30, 28, 5, 31},
      {"right at 80", 5, 80, 28, 6, 1},
      {"right at 80 row 24", 24, 80, 28, 24, 80},
      {"right at 80 row 25", 25, 80, 28, 25, 80},
      {"left", 5, 30, 29, 5, 29},
      {"left at 1", 5, 1, 29, 4, 80},
      {"left at 1 row 1", 1, 1, 29, 1, 1},
      {"left at 1 row 25", 25, 1, 29, 25, 1},
      {"up", 5, 30, 30, 4, 30},
      {"up from 1", 1, 30, 30, 1, 30},
      {"up from 25", 25, 30, 30, 25, 30},
      {"down", 5, 30, 31, 6, 30},
      {"down from 24", 24, 30, 31, 24, 30},
      {"down from 23", 23, 30, 31, 24, 30},
  };
  for (const Case& c : cases) {
    // Each case gets a new screen, so no cursor position carries over from the one before.
    Screen screen;
    screen.locate(c.row, c.column);
    screen.writeChar(c.code);
    EXPECT_EQ(screen.cursorRow(), c.wantRow) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.wantColumn) << c.name;
  }
}

TEST(Screen, PrintTextWritesEachCharacterAsWriteCharDoes) {
  // A std::string is needed because the first byte is NUL, which would end a C string.
  std::string everyByte;
  for (int code = 0; code < 256; ++code) everyByte += static_cast<char>(code);
  // The literals below are split where a letter such as b or d follows a hex escape, because it
  // would be read as a further hex digit.
  struct Case {
    int row, column;
    std::string text;
  };
  // From column 1 or within the rest of the row, so the fit rule moves nothing.
  const Case cases[] = {
      {23, 1, everyByte},
      {24, 1, std::string(200, 'x')},
      {24, 1, "ab\tc\x1C\x1D" + std::string(70, 'd') + "\x1C\x1C\x1E\x1F\re\nf\x07g"},
      {12, 1,
       "a\x0B"
       "b\x0C" +
           std::string(85, 'c') +
           "\x1D"
           "d"},
      {25, 70, "0123456789"},
      {25, 75,
       "\x1D\x1D\x08"
       "ab"},
  };
  for (const Case& c : cases) {
    Screen printed, written;
    // Both screens start with the same colour and cursor, so a difference can come only from the
    // way the text was written.
    for (Screen* screen : {&printed, &written}) {
      screen->setColour(18);
      screen->locate(c.row, c.column);
    }
    printed.printText(c.text);
    for (char code : c.text) written.writeChar(static_cast<std::uint8_t>(code));
    for (int row = 1; row <= Screen::kRows; ++row)
      for (int column = 1; column <= Screen::kColumns; ++column)
        ASSERT_EQ(printed.cell(row, column), written.cell(row, column))
            << c.row << "," << c.column << " at " << row << "," << column;
    EXPECT_EQ(printed.cursorRow(), written.cursorRow()) << c.row << "," << c.column;
    EXPECT_EQ(printed.cursorColumn(), written.cursorColumn()) << c.row << "," << c.column;
    EXPECT_EQ(printed.bellCount(), written.bellCount());
  }
}

TEST(Screen, DisplayableControlCodesAreWrittenAsGlyphs) {
  Screen screen;
  screen.locate(1, 1);
  for (int code : {0, 1, 6, 8, 14, 27}) screen.writeChar(static_cast<std::uint8_t>(code));
  // The length counts UTF-8 bytes, not cells: one blank for code 0 and five glyphs of three bytes
  // make 16. The cursor stands at column 7 after these six cells.
  EXPECT_EQ(screen.rowText(1).substr(0, 16), " ☺♠◘♫←");
  // BEL only rings; the cursor check below would show column 8 if it were written.
  screen.writeChar(7);
  EXPECT_EQ(screen.bellCount(), 1u);
  expectCursor(screen, 1, 7);
}

TEST(Screen, FormFeedBlanksTheViewportOnly) {
  Screen screen;
  screen.locate(3, 1);
  screen.printText("abc");
  screen.locate(25, 1);
  screen.printText("keep");
  // The form feed homes the cursor even from row 25, although it leaves that row's text alone.
  screen.writeChar(12);
  EXPECT_EQ(screen.rowText(3), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(25).substr(0, 4), "keep");
  expectCursor(screen, 1, 1);
}

TEST(Screen, ColoursGoIntoEachWrittenCellAndTheClearFill) {
  Screen screen;
  screen.setColour(14);
  screen.locate(1, 1);
  screen.printText("a");
  // Colours from 16 up are the lower sixteen with blinking, which the attribute keeps in its top
  // bit: 18 is 16 + 2 and becomes 0x80 + 2.
  screen.setColour(18);  // 2 blinking
  screen.printText("b");
  EXPECT_EQ(screen.cell(1, 1).attribute, 14);
  EXPECT_EQ(screen.cell(1, 2).attribute, 0x82);
  screen.setColour(12);
  screen.clearScreen();
  // clearScreen reaches row 25 as well, unlike a form feed, and its blanks take the colour in
  // force.
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', 12}));
  expectCursor(screen, 1, 1);
}

TEST(Screen, OutOfRangePositionsAndColoursRaiseFailure5) {
  Screen screen;
  EXPECT_NO_THROW(screen.locate(25, 1));
  // Each pair is one step past a bound. Column 81 is refused here although printing can leave the
  // cursor there.
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      screen.locate(row, column);
      ADD_FAILURE() << row << "," << column;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number, 5);
    }
  }
  // The accepted colours run from 0 to 31, so 32 and -1 are the nearest values that must fail.
  EXPECT_NO_THROW(screen.setColour(31));
  EXPECT_THROW(screen.setColour(32), Failure);
  EXPECT_THROW(screen.setColour(-1), Failure);
}

TEST(Screen, CursorBackCrossesTheRowStart) {
  Screen screen;
  screen.locate(6, 1);
  screen.cursorBack();
  expectCursor(screen, 5, 80);
  screen.locate(1, 1);
  // At the top left corner there is no earlier cell, so the cursor stays where it is.
  screen.cursorBack();
  expectCursor(screen, 1, 1);
}

}  // namespace
}  // namespace kasso
