#include "console/field_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/failure.h"
#include "support/fakes.h"

namespace kasso {
namespace {

const std::string kNumberPrompt =
    toCp437("Geben Sie die Nummer des Filmes ein, der überschrieben werden soll: ");
const std::string kCorrection = "Korrigieren Sie die Eingabe";

// Scripted keys that can come in stages: when the field waits after a stage, that stage's
// check runs, then the next stage's keys arrive.
class StagedKeys : public testing::ScriptedKeys {
 public:
  void then(std::string_view typed, std::function<void()> check) {
    stages_.push_back({std::string(typed), std::move(check)});
    if (stages_.size() == 1) add(typed);
  }
  void waitForInput() override {
    if (left() == 0 && next_ < stages_.size()) {
      stages_[next_++].check();
      if (next_ < stages_.size()) add(stages_[next_].keys);
    }
    ScriptedKeys::waitForInput();
  }

 private:
  struct Stage {
    std::string keys;
    std::function<void()> check;
  };
  std::vector<Stage> stages_;
  std::size_t next_ = 0;
};

// A screen whose rows hold dots, so a test sees which cells the field wrote or blanked.
struct FieldTest : ::testing::Test {
  Screen screen;
  StagedKeys keys;
  Keyboard keyboard{keys};

  void SetUp() override {
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.locate(row, 1);
      for (int column = 1; column <= Screen::kColumns; ++column) screen.writeChar('.');
    }
  }

  std::string read(int row, int column, std::string_view prompt, std::string_view typed,
                   QuestionMark questionMark = QuestionMark::No) {
    keys.add(typed);
    screen.locate(row, column);
    return readField(screen, keyboard, prompt, questionMark);
  }

  // The row's text from a column on, trailing dots and blanks included.
  std::string rowFrom(int row, int column, std::size_t length) {
    return screen.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
  }

  void expectCursor(int row, int column) {
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), column);
  }
};

struct EditCase {
  const char* keys;
  const char* result;  // as UTF-8
  const char* shown;   // row 10 from column 1, as UTF-8
  int cursorColumn;    // where the edit position stood at Enter
  unsigned long bells;
};

TEST_F(FieldTest, EachEditingKeyGivesItsTextCursorAndBells) {
  const EditCase cases[] = {
      {"a b c <Enter>", "abc", "> abc....", 6, 0},
      {"a b c <C-m>", "abc", "> abc....", 6, 0},
      // Overwrite is the start state; Ins and Ctrl+R switch to inserting.
      {"a b c <Home> x y <Enter>", "xyc", "> xyc....", 5, 0},
      {"a b c <Home> <Ins> x y <Enter>", "xyabc", "> xyabc....", 5, 0},
      {"a b c <Home> <C-r> x <Enter>", "xabc", "> xabc....", 4, 0},
      {"a b c <Home> <Ins> <Ins> x <Enter>", "xbc", "> xbc....", 4, 0},
      // The moving keys end the insert mode.
      {"a b c <Home> <Ins> x <Left> y <Enter>", "yabc", "> yabc....", 4, 0},
      {"a b <Home> <Ins> <C-j> x <Enter>", "xb", "> xb....", 4, 0},
      // Backspace and Del; at edit position 0 Backspace deletes the first character.
      {"a b c <BS> <Enter>", "ab", "> ab ....", 5, 0},
      {"a b c <C-h> <C-h> <Enter>", "a", "> a  ....", 4, 0},
      {"a b c <Home> <BS> <Enter>", "bc", "> bc ....", 3, 0},
      {"<BS> <Enter>", "", "> ......", 3, 0},
      {"a b c <Left> <Left> <Del> <Enter>", "ac", "> ac ....", 4, 0},
      {"a b <Del> <Enter>", "ab", "> ab....", 5, 0},
      // Left, Right, Home, End and their control doubles.
      {"a <Left> <Left> <Left> b <Enter>", "b", "> b....", 4, 0},
      {"a b c <x1d> <x1d> x <Enter>", "axc", "> axc....", 5, 0},
      {"a b c <Home> <Right> x <Enter>", "axc", "> axc....", 5, 0},
      {"a b c <Home> <x1c> <x1c> x <Enter>", "abx", "> abx....", 6, 0},
      {"a <Right> <Right> b <Enter>", "a  b", "> a  b....", 7, 0},
      {"a b c <Home> <End> x <Enter>", "abcx", "> abcx....", 7, 0},
      {"a b c <C-k> x <C-n> y <Enter>", "xbcy", "> xbcy....", 7, 0},
      // Words are runs of 0-9, A-Z and a-z.
      {"a b <Space> c d - e f <C-Left> <C-Left> X <Enter>", "ab Xd-ef", "> ab Xd-ef....", 7, 0},
      {"a b <Space> c d - e f <C-Left> <C-Left> <C-Left> <C-Left> X <Enter>", "Xb cd-ef",
       "> Xb cd-ef....", 4, 0},
      {"- - <C-Left> X <Enter>", "X-", "> X-....", 4, 0},
      {"a b <Space> c d - e f <Home> <C-Right> <C-Right> X <Enter>", "ab cd-Xf", "> ab cd-Xf....",
       10, 0},
      {"a b <Space> c 9 <C-b> <C-b> <C-f> X <Enter>", "ab X9", "> ab X9....", 7, 0},
      {"a b <C-Left> <C-Right> <C-Right> X <Enter>", "abX", "> abX....", 6, 0},
      // Esc and Ctrl+U erase the whole line, Ctrl+End and Ctrl+E cut it at the edit position.
      {"a b c <Esc> x <Enter>", "x", "> x  ....", 4, 0},
      {"a b c <C-u> <Enter>", "", ">    ....", 3, 0},
      {"a b c d <Home> <Right> <C-End> <Enter>", "a", "> a   ....", 4, 0},
      {"a b c d <Left> <Left> <C-e> <Enter>", "ab", "> ab  ....", 5, 0},
      // Tab types blanks up to the next multiple of 8.
      {"a b c <Tab> x <Enter>", "abc     x", "> abc     x....", 12, 0},
      {"1 2 3 4 5 6 7 8 <C-i> x <Enter>", "12345678        x", "> 12345678        x....", 20, 0},
      {"\" <Tab> <Enter>", "       ", "> \"       ....", 11, 0},
      // Keys that do nothing, and keys that only beep.
      {"a <F1> <F10> <F12> <C-t> b <Enter>", "ab", "> ab....", 5, 0},
      {"a <Up> <Down> <PgUp> <PgDn> <S-Tab> <C-Home> <C-PgUp> <C-PgDn> <C-PrtSc> <C-2> <A-a> "
       "<A-1> <A-=> <S-F1> <C-F12> <A-F5> <C-g> <C-l> <x1e> <x1f> b <Enter>",
       "ab", "> ab....", 5, 20},
      // Control characters typed as characters; Ctrl+Z is refused.
      {"<C-a> <C-d> <C-o> <C-p> <C-q> <C-s> <C-v> <C-w> <C-x> <C-y> <Enter>",
       "\u263A\u2666\u263C\u25BA\u25C4\u203C\u25AC\u21A8\u2191\u2193",
       "> \u263A\u2666\u263C\u25BA\u25C4\u203C\u25AC\u21A8\u2191\u2193....", 13, 0},
      {"a <C-z> b <Enter>", "ab", "> ab....", 5, 1},
      // A character code page 437 lacks cannot be typed and is refused, in either mode.
      {"a <Untypable> b <Ins> <Untypable> <Enter>", "ab", "> ab....", 5, 2},
      {"ä ß <Enter>", "äß", "> äß....", 5, 0},
  };
  for (const EditCase& c : cases) {
    SetUp();
    const unsigned long bellsBefore = screen.bellCount();
    EXPECT_EQ(read(10, 1, "> ", c.keys), toCp437(c.result)) << c.keys;
    EXPECT_EQ(rowFrom(10, 1, std::string_view(c.shown).size()), c.shown) << c.keys;
    expectCursor(10, c.cursorColumn);
    EXPECT_EQ(screen.bellCount() - bellsBefore, c.bells) << c.keys;
    EXPECT_FALSE(screen.cursorVisible()) << c.keys;
  }
}

TEST_F(FieldTest, InsertModeStaysThroughKeysThatOnlyBeep) {
  EXPECT_EQ(read(10, 1, "> ", "a b <Home> <Ins> <Up> <F1> <Tab> x <Enter>"),
            "xab");  // overwriting would have left "x"
}

TEST_F(FieldTest, CursorShowsOnlyWhileWaitingWithTheShapeOfTheMode) {
  EXPECT_THROW(read(10, 1, "> ", "a b"), testing::ScriptEnded);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), CursorShape::Underline);
  expectCursor(10, 5);

  keys.add("<Home> <Ins>");
  EXPECT_THROW(readField(screen, keyboard, "", QuestionMark::No), testing::ScriptEnded);
  EXPECT_EQ(screen.cursorShape(), CursorShape::LowerHalf);
}

TEST_F(FieldTest, EachFieldStartsEmptyInOverwriteMode) {
  EXPECT_EQ(read(10, 1, "> ", "a <Ins> <Enter>"), "a");
  EXPECT_EQ(read(12, 1, "> ", "b <Home> c <Enter>"), "c");
}

TEST_F(FieldTest, AcceptanceRule) {
  struct Case {
    const char* line;
    const char* text;  // nullptr: the line is asked again
  };
  const Case cases[] = {
      {"", ""},
      {"    ", ""},
      {"   abc  ", "abc"},
      {"a b  c ", "a b  c"},
      {"ab,x", nullptr},
      {"ab  ,", nullptr},
      {"\"ab, x\"", "ab, x"},
      {"  \"ab, x\"   ", "ab, x"},
      {"\"ab, x  ", "ab, x  "},
      {"\"\"", ""},
      {"\"ab\"x", nullptr},
      {"\"ab\" ,", nullptr},
      {"a\"b\"", "a\"b\""},
      {"a\"b,\"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = acceptLine(c.line);
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << c.line;
    } else {
      EXPECT_EQ(text, c.text) << c.line;
    }
  }
  // Right at the end of a quoted line keeps its blank.
  EXPECT_EQ(read(10, 1, "", "\" a <Right> <Enter>"), "a ");
  EXPECT_EQ(read(12, 1, "", "a <Right> <Enter>"), "a");
}

TEST_F(FieldTest, NumberFieldRedoOnTheRowsBelow) {
  screen.clearScreen();
  EXPECT_EQ(read(3, 5, kNumberPrompt, "1 , 2 <Enter> 4 2 <Enter>"), "42");
  EXPECT_EQ(screen.rowBytes(3).substr(4, 71), kNumberPrompt + "1,2");
  EXPECT_EQ(screen.rowBytes(4), kCorrection + std::string(53, ' '));
  EXPECT_EQ(screen.rowBytes(5), kNumberPrompt + "42" + std::string(10, ' '));
  expectCursor(5, 71);
}

TEST_F(FieldTest, RedoAfterEightCharactersStartsOneRowLower) {
  screen.clearScreen();
  EXPECT_EQ(read(3, 5, kNumberPrompt, "1 2 3 4 5 6 7 , <Enter> 9 <Enter>"), "9");
  EXPECT_EQ(screen.rowBytes(3).substr(72), "1234567,");
  EXPECT_EQ(screen.rowBytes(4), std::string(80, ' '));
  EXPECT_EQ(screen.rowBytes(5).substr(0, 28), kCorrection + " ");
  EXPECT_EQ(screen.rowBytes(6).substr(0, 70), kNumberPrompt + "9 ");
  expectCursor(6, 70);
}

TEST_F(FieldTest, RedoAsOftenAsNeededWithThePromptAndQuestionMarkAgain) {
  EXPECT_EQ(read(15, 16, "", "a , b <Enter> , <Enter> x <Enter>"), "x");
  EXPECT_EQ(rowFrom(15, 13, 8), "...a,b..");
  EXPECT_EQ(rowFrom(16, 1, 28), kCorrection + ".");
  EXPECT_EQ(rowFrom(17, 1, 2), ",.");
  EXPECT_EQ(rowFrom(18, 1, 28), kCorrection + ".");
  EXPECT_EQ(rowFrom(19, 1, 2), "x.");
  expectCursor(19, 2);

  EXPECT_EQ(read(3, 1, "Name", "\" a \" b <Enter> c <Enter>", QuestionMark::Yes), "c");
  EXPECT_EQ(rowFrom(3, 1, 11), "Name? \"a\"b.");
  EXPECT_EQ(rowFrom(5, 1, 8), "Name? c.");
}

TEST_F(FieldTest, LineRunsAcrossColumn80AndBack) {
  keys.then("a b c", [&] {
    // c stands in column 80: the cursor waits on (11, 1), whose dot the field blanked.
    EXPECT_EQ(rowFrom(10, 78, 3), "abc");
    EXPECT_EQ(rowFrom(11, 1, 2), " .");
    expectCursor(11, 1);
  });
  keys.then("d e <BS>", [&] {
    EXPECT_EQ(rowFrom(11, 1, 3), "d .");
    expectCursor(11, 2);
  });
  keys.then("<BS> <BS> <Left>", [&] { expectCursor(10, 79); });
  keys.then("<Ins> x <Enter>", [] {});
  EXPECT_EQ(read(10, 1, std::string(77, '-'), ""), "axb");
  EXPECT_EQ(rowFrom(10, 78, 3), "axb");
  EXPECT_EQ(rowFrom(11, 1, 4),
            "  ..");  // d and e blanked; the cursor cell after e was never written
  expectCursor(10, 80);
}

TEST_F(FieldTest, LineOnRow24ScrollsRows1To24) {
  keys.then("a b", [&] {
    EXPECT_EQ(screen.rowText(23), std::string(78, '-') + "ab");
    EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(screen.rowText(25), std::string(80, '.'));
    expectCursor(24, 1);
  });
  keys.then("c <Left> <Left> <Enter>", [] {});
  EXPECT_EQ(read(24, 1, std::string(78, '-'), ""), "abc");
  EXPECT_EQ(screen.rowText(23), std::string(78, '-') + "ab");
  EXPECT_EQ(rowFrom(24, 1, 2), "c ");
  expectCursor(23, 80);
}

TEST_F(FieldTest, PromptRunsOnWithoutTheFitRule) {
  EXPECT_EQ(read(10, 75, "0123456789", "x <Enter>"), "x");
  EXPECT_EQ(rowFrom(10, 74, 7), ".012345");
  EXPECT_EQ(rowFrom(11, 1, 6), "6789x.");

  // A prompt that ends in column 80 leaves the field to start on the next row.
  EXPECT_EQ(read(20, 1, std::string(80, '-'), "y <Enter>"), "y");
  EXPECT_EQ(rowFrom(21, 1, 3), "y..");
  expectCursor(21, 2);
}

TEST_F(FieldTest, LineHoldsAtMost255Characters) {
  std::string typed;
  for (int i = 0; i < 255; ++i) typed += "a ";
  // Typing, Right and Tab at the end, and inserting are refused; overwriting is not.
  typed += "b <Right> <Tab> <Home> <Ins> c <Ins> d <Enter>";
  EXPECT_EQ(read(10, 1, "> ", typed), "d" + std::string(254, 'a'));
  EXPECT_EQ(screen.bellCount(), 4u);
  EXPECT_EQ(rowFrom(13, 1, 18), std::string(17, 'a') + ".");
  expectCursor(10, 4);
}

TEST_F(FieldTest, BreakShowsTheWholeLineAndEndsTheField) {
  EXPECT_THROW(read(10, 1, "> ", "a b c <Home> <Break> x"), BreakSignal);
  EXPECT_EQ(rowFrom(10, 1, 13), "> abc*Break*.");
  expectCursor(10, 13);
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(keys.left(), 1u);
}

TEST_F(FieldTest, CtrlCOnALineEndingInColumn80BreaksOnTheNextRow) {
  EXPECT_THROW(read(12, 1, std::string(77, '-'), "a b c <Left> <C-c>"), BreakSignal);
  EXPECT_EQ(rowFrom(12, 78, 3), "abc");
  EXPECT_EQ(rowFrom(13, 1, 8), "*Break*.");
}

}  // namespace
}  // namespace kasso
