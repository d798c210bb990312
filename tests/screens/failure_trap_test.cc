#include "screens/failure_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "base/cp437.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// Keys that arrive only once the program has waited for them: shows the trap idles between
// empty polls instead of spinning or giving up.
class LateKeys : public KeySource {
 public:
  explicit LateKeys(std::string_view keys) : keys_(keys) {}
  std::optional<KeyEvent> nextKey() override {
    if (waits_ == 0) return std::nullopt;
    return keys_.nextKey();
  }
  void waitForInput() override { ++waits_; }
  int waits() const { return waits_; }

 private:
  testing::ScriptedKeys keys_;
  int waits_ = 0;
};

// A keyboard whose every read fails, as a broken terminal would.
class FailingKeys : public KeySource {
 public:
  std::optional<KeyEvent> nextKey() override { raiseFailure(57, Operation::Keyboard, "nextKey"); }
  void waitForInput() override {}
};

std::string dots() {
  return std::string(80, '.');
}

// A row of dots with a text (UTF-8 in the source) written from the column on, as bytes.
std::string overwritten(int column, std::string_view text) {
  const std::string bytes = toCp437(text);
  return dots().replace(static_cast<std::size_t>(column - 1), bytes.size(), bytes);
}

struct FailureTrapTest : ::testing::Test {
  testing::World world;
  Context& ctx = world.ctx;

  void SetUp() override {
    ctx.state.catalogueFile = "neu.dat";
    ctx.state.previousFile = "alt.dat";
    ctx.state.lastLoadFailed = "nein";
    // Something on every row, to show the trap writes over the screen as it finds it.
    world.screen.setColour(2);
    for (int row = 1; row <= 25; ++row) {
      world.screen.locate(row, 1);
      world.screen.printText(dots());
    }
    armFailureTrap(ctx);
  }

  struct Line {
    int column;
    std::string_view text;  // UTF-8
  };
  // The trap's screen: the three texts on rows 10, 19 and 21 (the first in colour 12, the others
  // in 7), every other row as it was, and colour 7 and the cursor at (22, 1) afterwards.
  void expectTrapScreen(Line row10, Line row19, Line row21) {
    EXPECT_EQ(world.screen.rowBytes(10), overwritten(row10.column, row10.text));
    EXPECT_EQ(world.screen.rowBytes(19), overwritten(row19.column, row19.text));
    EXPECT_EQ(world.screen.rowBytes(21), overwritten(row21.column, row21.text));
    for (int row = 1; row <= 25; ++row) {
      if (row == 10 || row == 19 || row == 21) continue;
      EXPECT_EQ(world.screen.rowBytes(row), dots()) << row;
    }
    EXPECT_EQ(world.screen.cell(10, row10.column).attribute, 12);
    EXPECT_EQ(world.screen.cell(10, lastColumn(row10)).attribute, 12);
    EXPECT_EQ(world.screen.cell(19, row19.column).attribute, 7);
    EXPECT_EQ(world.screen.cell(21, lastColumn(row21)).attribute, 7);
    EXPECT_EQ(world.screen.colour(), 7);
    EXPECT_EQ(world.screen.cursorRow(), 22);
    EXPECT_EQ(world.screen.cursorColumn(), 1);
  }
  static int lastColumn(Line line) {
    return line.column + static_cast<int>(toCp437(line.text).size()) - 1;
  }
};

TEST_F(FailureTrapTest, FileBranchRestoresThePreviousNameAndSwitchesTheSaveOff) {
  ctx.state.failureContext = "datei";
  world.keys.add("x n");
  EXPECT_EQ(FailureTrap(Failure{53, Operation::Load, "open"}, ctx), ScreenId::SwitchCatalogue);

  expectTrapScreen({28, "Datei existiert nicht !!!"}, {25, "Achten Sie auf die Dateiendung,"},
                   {24, "und überprüfen Sie den Dateinamen."});

  EXPECT_EQ(world.state.catalogueFile, "alt.dat");
  EXPECT_EQ(world.state.previousFile, "alt.dat");
  EXPECT_EQ(world.state.lastLoadFailed, "ja");
  EXPECT_EQ(world.state.lastKey, "x");
  EXPECT_EQ(world.keys.left(), 1u);  // only the key that ended the wait is used up
  EXPECT_FALSE(world.trap.running);
  EXPECT_TRUE(world.trap.armed);
}

// A failed save left the table whole: the name stays, and the save may be tried again.
TEST_F(FailureTrapTest, FileBranchAfterASaveKeepsTheNameAndTheSave) {
  ctx.state.failureContext = "datei";
  world.keys.add("x");
  EXPECT_EQ(FailureTrap(Failure{61, Operation::Save, "saveCatalogue"}, ctx),
            ScreenId::SwitchCatalogue);

  expectTrapScreen({28, "Datei existiert nicht !!!"}, {25, "Achten Sie auf die Dateiendung,"},
                   {24, "und überprüfen Sie den Dateinamen."});
  EXPECT_EQ(world.state.catalogueFile, "neu.dat");
  EXPECT_EQ(world.state.lastLoadFailed, "nein");
  EXPECT_EQ(world.state.lastKey, "x");
}

TEST_F(FailureTrapTest, PrinterBranchLeavesTheStateAlone) {
  ctx.state.failureContext = "drucker";
  ctx.state.pageNumber = 3;
  world.keys.add("<Esc>");
  EXPECT_EQ(FailureTrap(Failure{24, Operation::Print, "printerText"}, ctx), ScreenId::MainMenu);

  expectTrapScreen({25, "Der Drucker ist nicht bereit !!!"},
                   {23, "Schalten sie den Drucker ein/online."},
                   {27, "oder verlassen Sie mit <Esc>"});

  EXPECT_EQ(world.state.catalogueFile, "neu.dat");
  EXPECT_EQ(world.state.previousFile, "alt.dat");
  EXPECT_EQ(world.state.lastLoadFailed, "nein");
  EXPECT_EQ(world.state.failureContext, "drucker");
  EXPECT_EQ(world.state.pageNumber, 3);
  EXPECT_EQ(world.state.lastKey, "\x1b");
  EXPECT_FALSE(world.trap.running);
}

TEST_F(FailureTrapTest, OnlyEscLeavesThePrinterScreenForTheMenu) {
  struct Case {
    const char* key;
    std::string keyText;
  };
  const Case cases[] = {
      {"n", "n"},
      {"<Enter>", "\r"},
      {"<Up>", std::string("\0H", 2)},
      {"<A-x>", std::string("\0-", 2)},
  };
  ctx.state.failureContext = "drucker";
  for (const Case& c : cases) {
    world.keys.add(c.key);
    EXPECT_EQ(FailureTrap(Failure{27, Operation::Print, "printerLine"}, ctx), ScreenId::PrintJob)
        << c.key;
    EXPECT_EQ(world.state.lastKey, c.keyText) << c.key;
    EXPECT_EQ(world.keys.left(), 0u) << c.key;  // "n" is used up and never reaches the menu
  }
}

TEST_F(FailureTrapTest, TypeAheadEndsTheWaitAtOnce) {
  for (const char* context : {"datei", "drucker"}) {
    ctx.state.failureContext = context;
    world.keys.add("a");
    FailureTrap(Failure{25, Operation::Print, "write"}, ctx);
    EXPECT_EQ(world.keys.waits(), 0) << context;
  }
}

TEST_F(FailureTrapTest, WaitsForAKeyThatComesLater) {
  LateKeys late("<Esc>");
  Keyboard keyboard(late);
  Context waiting = world.with(keyboard);
  world.state.failureContext = "drucker";
  EXPECT_EQ(FailureTrap(Failure{24, Operation::Print, "printerText"}, waiting), ScreenId::MainMenu);
  EXPECT_EQ(late.waits(), 1);
}

TEST_F(FailureTrapTest, AContextWithoutAScreenLeavesTheFailureUnhandled) {
  ctx.state.failureContext = "";
  world.keys.add("a");
  EXPECT_THROW(FailureTrap(Failure{5, Operation::Screen, "locate"}, ctx), Failure);
  EXPECT_EQ(world.keys.left(), 1u);
}

// A screen whose every key read fails; the trap's own wait fails the same way.
struct GuardTest : ::testing::Test {
  FailingKeys failing;
  Keyboard keyboard{failing};
  testing::World world;
  Context ctx = world.with(keyboard);
};

TEST_F(GuardTest, AFailureBeforeTheTrapIsArmedIsUnhandled) {
  world.state.failureContext = "datei";
  try {
    runGuarded(ScreenId::MainMenu, ctx);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, 57);
  }
  EXPECT_EQ(world.screen.rowBytes(10).substr(27, 5), "     ");  // no trap screen
}

TEST_F(GuardTest, AFailureWhileTheTrapRunsIsUnhandled) {
  armFailureTrap(ctx);
  world.state.failureContext = "datei";
  EXPECT_THROW(runGuarded(ScreenId::MainMenu, ctx), Failure);
  // The trap had started: its screen is there, and it never resumed.
  EXPECT_EQ(world.screen.rowBytes(10).substr(27, 25), "Datei existiert nicht !!!");
  EXPECT_TRUE(world.trap.running);
}

TEST_F(GuardTest, TheProgramPaintsAnUnhandledFailuresLineAndPassesItOn) {
  // No "kasso.dat": the trap shows the file failure screen, and its wait for a key fails.
  EXPECT_THROW(runProgram(ctx), Failure);
  EXPECT_TRUE(world.trap.running);
  EXPECT_EQ(world.screen.rowBytes(10).substr(27, 25), "Datei existiert nicht !!!");
  // The message on a line of its own, below the trap's last text.
  const std::string line = toCp437("Geräte-E/A-Fehler in nextKey");
  EXPECT_EQ(world.screen.rowBytes(22), line + std::string(80 - line.size(), ' '));
  EXPECT_EQ(world.screen.cursorRow(), 23);
  EXPECT_EQ(world.screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace kasso
