/*
 * Runs the main menu against a World of fakes, in which a test queues keys and afterwards reads
 * the screen cells and the program state. The fixture calls StartUp before each test, so MainMenu
 * finds the screen prepared. When the queued keys run out, the call ends in ScriptEnded; the
 * drawing tests queue none and examine what stands on the screen by then. The last test goes
 * through runProgram instead, with a World of its own for each key.
 */
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// The 25 screen rows from the top, so screen row r stands at index r - 1. They are UTF-8 and may
// be shorter than the screen; padded fills them up before the comparison.
const char* const kMenu[] = {
    "",
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║                                                                              ║",
    "║                                                                              ║",
    "║        █  █  ██   ███  ███  ██       █    ███  ███ █████ ████                ║",
    "║        █ █  █  █ █    █    █  █      █     █  █      █   █                   ║",
    "║        ██   ████  ██   ██  █  █      █     █   ██    █   ███                 ║",
    "║        █ █  █  █    █    █ █  █      █     █     █   █   █                   ║",
    "║        █  █ █  █ ███  ███   ██       ████ ███ ███    █   ████                ║",
    "║                                                                              ║",
    "║        Version 3.3           von Ulvenar Torbek           04.04.92           ║",
    "║                                                                              ║",
    "║                                                                              ║",
    "║              N - Alte Filme durch neu aufgenommene ersetzen.                 ║",
    "║                                                                              ║",
    "║              B - Sortierte Liste auf dem Bildschirm ausgeben.                ║",
    "║                                                                              ║",
    "║              D - Die Kassoliste auf dem Drucker ausgeben.                    ║",
    "║                                                                              ║",
    "║              E - Eingabedatei ändern.    =>  kasso.dat  <=                   ║",
    "║                                                                              ║",
    "║     Q - Ende mit speichern              <Alt> X - Abbruch ohne speichern     ║",
    "║                                                                              ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
    "",
};

std::string padded(const char* row) {
  std::string text = row;
  std::size_t glyphs = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: ä is C3 A4 and adds
  // one glyph. More than 80 glyphs would wrap the unsigned subtraction below, so a row must fit
  // the screen.
  for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;
  return text + std::string(80 - glyphs, ' ');
}

struct MainMenuTest : ::testing::Test {
  testing::World world;
  Context& ctx = world.ctx;
  void SetUp() override { StartUp(ctx); }
};

TEST_F(MainMenuTest, DrawsTheMenuWithItsColours) {
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(world.screen.rowText(row), padded(kMenu[row - 1])) << row;
  EXPECT_EQ(world.screen.cell(2, 1).attribute, 7);
  EXPECT_EQ(world.screen.cell(5, 10).attribute, 2);
  EXPECT_EQ(world.screen.cell(11, 10).attribute, 14);
  EXPECT_EQ(world.screen.cell(14, 16).attribute, 7);
  EXPECT_EQ(world.screen.cell(20, 47).attribute, 7);  // the last blank before the name
  EXPECT_EQ(world.screen.cell(20, 48).attribute, 2);  // k of kasso.dat
  EXPECT_EQ(world.screen.cell(20, 56).attribute, 2);
  EXPECT_EQ(world.screen.cell(20, 57).attribute, 7);
  EXPECT_EQ(world.screen.colour(), 7);
  EXPECT_FALSE(world.screen.cursorVisible());
}

TEST_F(MainMenuTest, FileNameArrowsAndLongNames) {
  // With no name the two blanks on either side of it meet, which leaves four between the arrows.
  world.state.catalogueFile = "";
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(
      world.screen.rowText(20),
      padded("║              E - Eingabedatei ändern.    =>    <=                            ║"));

  // The name starts at column 48, index 47, so 33 characters end exactly at column 80 and the
  // closing arrow goes to the start of row 21.
  world.state.catalogueFile = std::string(33, 'a');
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(world.screen.rowBytes(20).substr(47, 33), std::string(33, 'a'));
  EXPECT_EQ(world.screen.rowBytes(21).substr(0, 4), "  <=");

  // One character more no longer fits: the whole name moves to row 21, where its 34 characters and
  // the four of the arrow make the 38 compared.
  world.state.catalogueFile = std::string(34, 'b');
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(world.screen.rowBytes(21).substr(0, 38), std::string(34, 'b') + "  <=");
}

TEST_F(MainMenuTest, OnlyLowerCaseCommandsAndAltXLeaveTheKeyLoop) {
  world.keys.add("Q N B D E - <Up> <F1> <A-y> <Enter> q");
  EXPECT_EQ(MainMenu(ctx), ScreenId::QuitAndSave);
  EXPECT_EQ(world.state.lastKey, "q");
  world.keys.add("n");
  EXPECT_EQ(MainMenu(ctx), ScreenId::ReplaceFilm);
  world.keys.add("x <A-x>");
  EXPECT_EQ(MainMenu(ctx), ScreenId::AbortWithoutSave);
  // The length is given because the key's text begins with a NUL byte, at which a plain C string
  // would end.
  EXPECT_EQ(world.state.lastKey, std::string("\0-", 2));
}

TEST_F(MainMenuTest, ExitsLeaveTheFarewellScreen) {
  for (const char* key : {"q", "<A-x>"}) {
    testing::World run;
    run.keys.add(key);
    EXPECT_EQ(runProgram(run.ctx), 0) << key;
    EXPECT_EQ(run.screen.rowText(3), padded("  Auf Wiedersehen..."));
    for (int row : {1, 2, 4, 24, 25}) EXPECT_EQ(run.screen.rowText(row), std::string(80, ' '));
    EXPECT_EQ(run.screen.cursorRow(), 4);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
  }
}

}  // namespace
}  // namespace kasso
