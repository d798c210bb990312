#include "platform/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace kasso {
namespace {

constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kWrapOff = "\x1b[?7l";
constexpr std::string_view kWrapOn = "\x1b[?7h";

// The text without its CSI sequences: what the terminal shows as characters.
std::string withoutSequences(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      out += bytes[i];
      continue;
    }
    EXPECT_EQ(bytes[i + 1], '[') << "ESC not starting a CSI sequence at " << i;
    i += 2;
    while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
  }
  return out;
}

class PainterTest : public ::testing::Test {
 protected:
  Screen screen;
  ScreenPainter painter;
};

TEST(PainterColours, PcColoursBecomeAnsiOnBlack) {
  const char* expected[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                              "90", "94", "92", "96", "91", "95", "93", "97"};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(ScreenPainter::attributeSequence(static_cast<std::uint8_t>(colour)),
              std::string("\x1b[0;") + expected[colour] + ";40m");
  }
  EXPECT_EQ(ScreenPainter::attributeSequence(0x80 | 14), "\x1b[0;5;93;40m");
}

TEST_F(PainterTest, FirstFrameClearsAndSendsEveryCellAsItsGlyph) {
  // All 256 codes, the control codes among them, stored straight into cells.
  for (int code = 0; code < 256; ++code) {
    screen.locate(code / 80 + 1, code % 80 + 1);
    screen.setColour(code % 32);
    screen.writeChar(static_cast<std::uint8_t>(code));
  }
  std::string bytes = painter.paint(screen);
  ASSERT_EQ(bytes.find("\x1b[0m\x1b[H\x1b[2J"), kHide.size() + kWrapOff.size());
  std::string expected;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      appendUtf8(expected, cp437Glyph(screen.cell(row, column).code));
    }
  }
  // Codes 7, 9-13 and 28-31 act instead of being stored; the cells show what they left, and
  // code 7 rang the bell once.
  EXPECT_EQ(withoutSequences(bytes), expected + "\a");
  EXPECT_NE(expected.find("←"), std::string::npos);  // code 27 went out as its glyph
  EXPECT_TRUE(bytes.ends_with(std::string(kWrapOn) + "\a"));
}

TEST_F(PainterTest, LaterFramesSendOnlyChangedCells) {
  painter.paint(screen);
  EXPECT_EQ(painter.paint(screen), "");
  screen.locate(25, 80);
  screen.setColour(1);
  screen.printText("x");
  EXPECT_EQ(painter.paint(screen),
            std::string(kWrapOff) + "\x1b[25;80H\x1b[0;34;40mx" + std::string(kWrapOn));
  screen.locate(25, 78);
  screen.printText("ab");  // same colour, neighbouring cells: no move in between
  EXPECT_EQ(painter.paint(screen), std::string(kWrapOff) + "\x1b[25;78Hab" + std::string(kWrapOn));
  painter.invalidate();
  EXPECT_EQ(withoutSequences(painter.paint(screen)).size(), 2000u);
}

TEST_F(PainterTest, CursorShowsOnlyWhileVisibleWithItsShape) {
  painter.paint(screen);
  screen.locate(7, 12);
  screen.showCursor(CursorShape::Underline);
  EXPECT_EQ(painter.paint(screen), "\x1b[7;12H\x1b[3 q\x1b[?25h");
  screen.showCursor(CursorShape::LowerHalf);
  EXPECT_EQ(painter.paint(screen), "\x1b[1 q");
  screen.printText("a");
  EXPECT_EQ(painter.paint(screen),
            std::string(kHide) + std::string(kWrapOff) + "a" + std::string(kWrapOn) + "\x1b[?25h");
  screen.hideCursor();
  EXPECT_EQ(painter.paint(screen), kHide);
  EXPECT_EQ(painter.leave(4, 1), "\x1b[4;1H");
}

TEST_F(PainterTest, NewBellsRingOnce) {
  painter.paint(screen);
  screen.beep();
  screen.writeChar(7);
  EXPECT_EQ(painter.paint(screen), "\a\a");
  EXPECT_EQ(painter.paint(screen), "");
}

}  // namespace
}  // namespace kasso
