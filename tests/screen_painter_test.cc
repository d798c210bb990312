#include "platform/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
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

TEST(PainterColours, PcColoursBecomeAnsiOnBlack) {
  const char* expected[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                              "90", "94", "92", "96", "91", "95", "93", "97"};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(ScreenPainter::attributeSequence(static_cast<std::uint8_t>(colour)),
              std::string("\x1b[0;") + expected[colour] + ";40m");
  }
  EXPECT_EQ(ScreenPainter::attributeSequence(0x80 | 14), "\x1b[0;5;93;40m");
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
      {"up to the top left", 1, 1, "h", "\x1b[Hh"},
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

TEST_F(PainterTest, ColumnEightyIsWrittenWithAutowrapOffForThatFrameOnly) {
  paintAndCompare(painter, screen, terminal);
  screen.locate(25, 79);
  screen.setColour(14);
  screen.printText("ab");
  EXPECT_EQ(paintAndCompare(painter, screen, terminal),
            "\x1b[25;79H\x1b[0;93;40ma" + std::string(kWrapOff) + "b" + std::string(kWrapOn));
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

// Random drawing, line ends, scrolling, colours and cursor changes, with now and then a repaint
// from scratch (as after a resize): after every frame the terminal shows the model.
TEST_F(PainterTest, TheTerminalShowsTheModelAfterEveryFrame) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % below);
  };
  for (int frame = 0; frame < 2000; ++frame) {
    for (int step = next(4); step >= 0; --step) {
      switch (next(8)) {
        case 0:
          screen.setColour(next(32));
          break;
        case 1:
          if (next(10) == 0) screen.clearScreen();
          break;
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
    paintAndCompare(painter, screen, terminal);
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
      "\b \b",                   // Backspace at the end: the cell, and back onto it
      "\b",                      // Left
      "n",                       // Right: the cell passed is sent again, shorter than a move
      "\x1b[16G",                // Home: to the field's column
      "\x1b[P",                  // Del at the start: the terminal deletes the cell
      "\x1b[1 q",                // Ins: the cursor's shape only
      "\x1b[@x",                 // a character inserted in mid-line: a blank inserted, then it
      "\x1b[30G\x1b[3 q",        // End (insert mode off)
      "\b",                      // Left
      "\b",                      // Left
      "\x1b[P",                  // Del in mid-line
      "\b",                      // Left
      "\b\x1b[P",                // Backspace in mid-line: back, and the cell deleted
  };
  for (std::size_t i = 0; i < edits.size(); ++i)
    EXPECT_EQ(frames[4 + title.size() + i], edits[i]) << "edit " << i;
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
