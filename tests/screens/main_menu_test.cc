/*
 * Checks the main menu and the way into and out of the program around it: the drawn frame, the
 * keys that lead elsewhere, and the loading and saving of kasso.dat. Some tests call StartUp,
 * MainMenu or QuitAndSave alone, others run the whole of runProgram; StartUp comes first where the
 * menu is called directly, because it loads the file whose name the menu shows. Files, keys and
 * screen are fakes held in testing::World, and a wait with no keys left ends in
 * testing::ScriptEnded.
 */
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// Screen row r is entry r - 1. The text is UTF-8, as rowText returns it, and short entries are
// filled up by padded.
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
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ä" counts as one glyph,
  // not two. A row over 80 glyphs would make the unsigned 80 - glyphs wrap round.
  for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;
  return text + std::string(80 - glyphs, ' ');
}

struct MainMenuTest : ::testing::Test {
  testing::World world;
  Context& ctx = world.ctx;
  void SetUp() override {
    // An empty file is enough for the load to succeed; without the entry StartUp would fail before
    // a test began.
    world.files.files["kasso.dat"] = "";
    StartUp(ctx);
  }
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
  world.state.catalogueFile = "";
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(
      world.screen.rowText(20),
      padded("║              E - Eingabedatei ändern.    =>    <=                            ║"));

  // The name starts at column 48, so 33 characters end exactly at column 80 and the closing arrow
  // continues on row 21, over the frame.
  world.state.catalogueFile = std::string(33, 'a');
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(world.screen.rowBytes(20).substr(47, 33), std::string(33, 'a'));
  EXPECT_EQ(world.screen.rowBytes(21).substr(0, 4), "  <=");

  // One character more no longer fits, so the whole name moves to column 1 of row 21 with the
  // arrow behind it: 34 + 4 = 38 bytes.
  world.state.catalogueFile = std::string(34, 'b');
  EXPECT_THROW(MainMenu(ctx), testing::ScriptEnded);
  EXPECT_EQ(world.screen.rowBytes(21).substr(0, 38), std::string(34, 'b') + "  <=");
}

// Only a command's small letter (and Alt+X) leaves the key loop, for that command's screen.
TEST_F(MainMenuTest, EachCommandKeyLeadsToItsScreen) {
  struct Case {
    const char* keys;
    ScreenId next;
    std::string lastKey;
  };
  // Keys to be ignored come before the one that counts. A capital Q taken as a command would give
  // the same screen, and it is lastKey that tells the two apart. The Alt+X text needs its length
  // given, as a plain literal would end at the zero byte.
  const Case cases[] = {
      {"Q N B D E X - <Up> <F1> <A-y> <Enter> q", ScreenId::QuitAndSave, "q"},
      {"N n", ScreenId::ReplaceFilm, "n"},
      {"B b", ScreenId::ListScreen, "b"},
      {"D d", ScreenId::PrintJob, "d"},
      {"E e", ScreenId::SwitchCatalogue, "e"},
      {"x <A-x>", ScreenId::AbortWithoutSave, std::string("\0-", 2)},
  };
  for (const Case& c : cases) {
    world.keys.add(c.keys);
    EXPECT_EQ(MainMenu(ctx), c.next) << c.keys;
    EXPECT_EQ(world.state.lastKey, c.lastKey) << c.keys;
  }
}

TEST_F(MainMenuTest, ExitsLeaveTheFarewellScreen) {
  for (const char* key : {"q", "<A-x>"}) {
    testing::World run;
    run.files.files["kasso.dat"] = "";
    run.keys.add(key);
    EXPECT_EQ(runProgram(run.ctx), 0) << key;
    EXPECT_EQ(run.screen.rowText(3), padded("  Auf Wiedersehen..."));
    for (int row : {1, 2, 4, 24, 25}) EXPECT_EQ(run.screen.rowText(row), std::string(80, ' '));
    EXPECT_EQ(run.screen.cursorRow(), 4);
    EXPECT_EQ(run.screen.cursorColumn(), 1);
  }
}

// Starts with the file in place but nothing loaded, so each test chooses between StartUp and the
// whole program. The second title is quoted because it contains the separating comma.
struct CatalogueAtStartAndEnd : ::testing::Test {
  testing::World world;
  const std::string demo = "Abendrot,94,1:34,12\r\n\"Dick, Doof\",88,1:28,7\r\n";
  void SetUp() override { world.files.files["kasso.dat"] = demo; }
};

TEST_F(CatalogueAtStartAndEnd, StartUpLoadsKassoDat) {
  EXPECT_EQ(StartUp(world.ctx), ScreenId::MainMenu);
  EXPECT_EQ(world.table.filmCount(), 2);
  EXPECT_EQ(world.table[1].title, "Dick, Doof");
  EXPECT_EQ(world.state.failureContext, "datei");
  // The channel stays open for reading after the load, so the exits have to close it.
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Reading);
}

TEST_F(CatalogueAtStartAndEnd, QuitWritesTheTableBackAndClosesTheFile) {
  world.keys.add("q");
  EXPECT_EQ(runProgram(world.ctx), 0);
  // Equality byte for byte means the quotes and the CR LF line ends are written back as they were
  // read.
  EXPECT_EQ(world.files.files["kasso.dat"], demo);
  EXPECT_EQ(world.files.saved, (std::vector<std::string>{"kasso.dat"}));
  EXPECT_EQ(world.files.openFiles, 0);
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Closed);
}

TEST_F(CatalogueAtStartAndEnd, AbortAndQuitAfterAFailedLoadWriteNothing) {
  world.keys.add("<A-x>");
  EXPECT_EQ(runProgram(world.ctx), 0);
  EXPECT_TRUE(world.files.saved.empty());
  EXPECT_EQ(world.files.openFiles, 0);

  StartUp(world.ctx);
  // Set by hand to stand for a failed load: the save is skipped, yet the channel is still closed.
  world.state.lastLoadFailed = "ja";
  EXPECT_EQ(QuitAndSave(world.ctx), ScreenId::End);
  EXPECT_TRUE(world.files.saved.empty());
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Closed);
}

TEST_F(CatalogueAtStartAndEnd, FailuresAtStartAndEndGoToTheFileFailureScreen) {
  // A failed load at start-up: the file failure screen on an empty screen, no menu.
  world.files.files.clear();
  EXPECT_THROW(runProgram(world.ctx), testing::ScriptEnded);
  EXPECT_EQ(world.screen.rowText(10),
            padded("                           Datei existiert nicht !!!"));
  EXPECT_EQ(world.screen.rowText(1), std::string(80, ' '));
  // The trap puts previousFile back as the name, and at start-up that is still empty.
  EXPECT_EQ(world.state.catalogueFile, "");
  EXPECT_EQ(world.state.lastLoadFailed, "ja");

  // A failed save on q keeps the old file, and the program goes on.
  testing::World run;
  run.files.files["kasso.dat"] = demo;
  // Writing fails in this run. The q is used up in the menu, so the failure screen finds no key
  // and its wait ends the script.
  run.files.writeFault = testing::FakeFileSystem::Fault{10, 61};
  run.keys.add("q");
  EXPECT_THROW(runProgram(run.ctx), testing::ScriptEnded);
  // Over the menu's frame.
  EXPECT_EQ(run.screen.rowText(10),
            "║" + std::string(26, ' ') + "Datei existiert nicht !!!" + std::string(27, ' ') + "║");
  EXPECT_EQ(run.files.files["kasso.dat"], demo);
  EXPECT_EQ(run.files.openFiles, 0);
}

}  // namespace
}  // namespace kasso
