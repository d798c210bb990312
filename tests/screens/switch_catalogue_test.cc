/*
 * Drives the change to another catalogue file against a fake file system. The fixture starts with
 * kasso.dat loaded, and scripted keys answer the name prompt. A switch saves the current table,
 * blanks the film details and reads the new file; what a failure leaves behind depends on the step
 * it came from. The field lastLoadFailed carries over between runs and decides whether the next
 * answer, or quitting, saves again. run() goes through the failure trap, so a failure shows its
 * screen and comes back as the next screen to go to.
 */
#include "screens/switch_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "base/cp437.h"
#include "screens/main_menu.h"
#include "support/fakes.h"

namespace kasso {
namespace {

const std::string kPrompt = "Name der neuen Eingabedatei: (z.B. kasso.dat) ? ";
// A record is title, minutes, real time and number, ended by CRLF. The text must be just what a
// save writes, since the saved file is compared with it. Three films here and one in kOne tell
// which file was loaded.
const std::string kThree = "Abendrot,94,1:34,12\r\nBrandung,101,1:41,3\r\nCasablanca,99,1:39,8\r\n";
const std::string kOne = "Zugvogel,77,1:17,40\r\n";

// Keys that type an ASCII text and press Enter.
std::string answer(std::string_view text) {
  std::string keys;
  // Blanks separate the keys, so "b.dat" becomes "b . d a t <Enter>" and a blank in a name has to
  // be spelled out.
  for (char c : text) keys += (c == ' ' ? std::string("<Space>") : std::string(1, c)) + " ";
  return keys + "<Enter>";
}

struct SwitchTest : ::testing::Test {
  testing::World world;
  FilmTable& table = world.table;
  ProgramState& state = world.state;
  testing::FakeFileSystem& files = world.files;

  void SetUp() override {
    // The files must be there before StartUp, which loads kasso.dat.
    files.files["kasso.dat"] = kThree;
    files.files["b.dat"] = kOne;
    StartUp(world.ctx);
    // Set after the start, so that later 3 means untouched and 0 means reset by the switch.
    state.pageNumber = 3;
  }
  // The switch as the program runs it: a failure goes through the trap.
  ScreenId run(std::string_view keys) {
    world.keys.add(keys);
    return runGuarded(ScreenId::SwitchCatalogue, world.ctx);
  }
  // Reads the rows without regard to the end marker, so the marker's own title "zz" can be part of
  // the result.
  std::vector<std::string> titles(int count) const {
    std::vector<std::string> out;
    for (int row = 0; row < count; ++row) out.push_back(table[row].title);
    return out;
  }
  // A blanked field holds a single blank, which is not the same as an empty field.
  void expectBlankDetailsFrom(int first) const {
    for (int row = first; row < FilmTable::kRows; ++row) {
      EXPECT_EQ(table[row].minutes, " ") << row;
      EXPECT_EQ(table[row].realTime, " ") << row;
      EXPECT_EQ(table[row].number, " ") << row;
    }
  }
  void expectEndMarkersFrom(int first) const {
    for (int row = first; row < FilmTable::kRows; ++row) EXPECT_TRUE(table[row].isEndMarker());
  }
  // After the switch from kasso.dat, saved as it was, to b.dat and its one film.
  void expectSwitchedToB() {
    // Compares the whole list, so an additional save on a retried switch would fail here.
    EXPECT_EQ(files.saved, std::vector<std::string>{"kasso.dat"});
    EXPECT_EQ(files.files["kasso.dat"], kThree);
    EXPECT_EQ(state.catalogueFile, "b.dat");
    EXPECT_EQ(state.previousFile, "kasso.dat");
    EXPECT_EQ(state.lastLoadFailed, "nein");
    EXPECT_EQ(table[0], (FilmRow{"Zugvogel", "77", "1:17", "40"}));
    expectEndMarkersFrom(1);
  }
};

TEST_F(SwitchTest, AsksBelowNothingButItsGreenRule) {
  world.screen.locate(12, 1);
  world.screen.printText("old");
  world.keys.add("n e u");
  EXPECT_THROW(SwitchCatalogue(world.ctx), testing::ScriptEnded);
  // 10 blanks, 48 characters of prompt, 3 typed letters and 19 blanks make up the 80 columns.
  EXPECT_EQ(world.screen.rowBytes(3), std::string(10, ' ') + kPrompt + "neu" +
                                          std::string(80 - 10 - kPrompt.size() - 3, ' '));
  EXPECT_EQ(world.screen.rowBytes(4),
            std::string(9, ' ') + std::string(62, '-') + std::string(9, ' '));
  EXPECT_EQ(world.screen.rowBytes(12), std::string(80, ' '));
  EXPECT_EQ(world.screen.cell(4, 10).attribute, 2);
  EXPECT_EQ(world.screen.cell(4, 71).attribute, 2);
  EXPECT_EQ(world.screen.cell(3, 11).attribute, 7);
  EXPECT_EQ(world.screen.cell(3, 59).code, 'n');  // typing starts in column 59
}

TEST_F(SwitchTest, AnEmptyAnswerChangesNothing) {
  const FilmTable before = table;
  const ProgramState stateBefore = state;
  EXPECT_EQ(run("<Enter>"), ScreenId::MainMenu);
  EXPECT_TRUE(files.saved.empty());
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Reading);
  EXPECT_EQ(state.catalogueFile, stateBefore.catalogueFile);
  EXPECT_EQ(state.previousFile, stateBefore.previousFile);
  EXPECT_EQ(state.lastLoadFailed, stateBefore.lastLoadFailed);
  EXPECT_EQ(state.pageNumber, 3);
  for (int row = 0; row < FilmTable::kRows; ++row) EXPECT_EQ(table[row], before[row]) << row;
}

TEST_F(SwitchTest, ASuccessfulSwitchSavesLoadsAndBlanksTheRowsBehind) {
  EXPECT_EQ(run(answer("b.dat")), ScreenId::MainMenu);
  expectSwitchedToB();
  EXPECT_EQ(state.pageNumber, 0);
  expectBlankDetailsFrom(1);  // never the details of the films that were there
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Reading);
}

TEST_F(SwitchTest, TheNameIsTakenAsTyped) {
  // b.dat exists as well, with one film, so three films show that the capital letter was kept.
  files.files["B.dat"] = kThree;
  EXPECT_EQ(run(answer("B.dat")), ScreenId::MainMenu);
  EXPECT_EQ(state.catalogueFile, "B.dat");
  EXPECT_EQ(table.filmCount(), 3);
}

TEST_F(SwitchTest, ASwitchToTheCurrentNameSavesAndReadsBack) {
  // Changed in memory alone: reading back 102 instead of 101 shows that the save comes before the
  // load.
  table[1].minutes = "102";
  EXPECT_EQ(run(answer("kasso.dat")), ScreenId::MainMenu);
  EXPECT_EQ(files.saved, std::vector<std::string>{"kasso.dat"});
  EXPECT_EQ(state.catalogueFile, "kasso.dat");
  EXPECT_EQ(state.previousFile, "kasso.dat");
  EXPECT_EQ(table[1], (FilmRow{"Brandung", "102", "1:41", "3"}));
  EXPECT_EQ(table.filmCount(), 3);
  EXPECT_EQ(state.pageNumber, 0);
}

TEST_F(SwitchTest, AFileThatCannotBeOpenedBringsThePromptBackWithTheSaveOff) {
  EXPECT_EQ(run(answer("fehlt.dat") + " x"), ScreenId::SwitchCatalogue);
  EXPECT_EQ(files.saved, std::vector<std::string>{"kasso.dat"});
  EXPECT_EQ(state.catalogueFile, "kasso.dat");  // the file just saved
  EXPECT_EQ(state.previousFile, "kasso.dat");
  // This value keeps the next answer from writing the table, now without its details, over
  // kasso.dat.
  EXPECT_EQ(state.lastLoadFailed, "ja");
  EXPECT_EQ(state.pageNumber, 0);
  // The old titles and their end marker are still there although the details are blank, since the
  // new file was never opened.
  EXPECT_EQ(titles(4), (std::vector<std::string>{"Abendrot", "Brandung", "Casablanca", "zz"}));
  expectBlankDetailsFrom(0);
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Closed);
  // The failure screen stands below the prompt and its rule.
  EXPECT_EQ(world.screen.rowBytes(3).substr(10, kPrompt.size() + 9), kPrompt + "fehlt.dat");
  EXPECT_EQ(world.screen.rowBytes(4).substr(9, 62), std::string(62, '-'));
  EXPECT_EQ(world.screen.rowBytes(10).substr(27, 25), "Datei existiert nicht !!!");

  // The next answer saves nothing and loads the other file.
  EXPECT_EQ(run(answer("b.dat")), ScreenId::MainMenu);
  expectSwitchedToB();
}

TEST_F(SwitchTest, ALoadFailingWhileReadingKeepsWhatItRead) {
  files.files["kurz.dat"] = "Eins,90,1:30,1\r\n\r\n";  // the blank line starts a fifth row
  EXPECT_EQ(run(answer("kurz.dat") + " x"), ScreenId::SwitchCatalogue);
  EXPECT_EQ(state.catalogueFile, "kasso.dat");
  EXPECT_EQ(state.previousFile, "kasso.dat");
  EXPECT_EQ(state.lastLoadFailed, "ja");
  EXPECT_EQ(state.pageNumber, 0);
  EXPECT_EQ(table[0], (FilmRow{"Eins", "90", "1:30", "1"}));
  EXPECT_EQ(table[1], (FilmRow{"", " ", " ", " "}));  // its title was read, then the file ended
  // Once the file is open, the rows not read become end markers; after a failed open the old
  // titles stay instead.
  expectEndMarkersFrom(2);
  expectBlankDetailsFrom(2);
  EXPECT_EQ(world.catalogue.state(), CatalogueChannel::State::Reading);

  // Enter on the prompt: the menu under the old name, and q writes nothing.
  EXPECT_EQ(run("<Enter>"), ScreenId::MainMenu);
  // lastLoadFailed is still "ja", so quitting must not write the two rows read from kurz.dat over
  // kasso.dat.
  EXPECT_EQ(QuitAndSave(world.ctx), ScreenId::End);
  EXPECT_EQ(files.saved, std::vector<std::string>{"kasso.dat"});
  EXPECT_EQ(files.files["kasso.dat"], kThree);
}

TEST_F(SwitchTest, AFailedSaveInTheFileContextChangesNothingAndTheNextAnswerSavesAgain) {
  // A name that this switch would not set itself, so a change to previousFile before the save
  // succeeds would show.
  state.previousFile = "alt.dat";
  files.writeFault = testing::FakeFileSystem::Fault{20, 61};
  const FilmTable before = table;
  EXPECT_EQ(run(answer("b.dat") + " x"), ScreenId::SwitchCatalogue);
  EXPECT_EQ(world.screen.rowBytes(10).substr(27, 25), "Datei existiert nicht !!!");
  EXPECT_EQ(files.files["kasso.dat"], kThree);  // the old file is whole
  EXPECT_EQ(state.catalogueFile, "kasso.dat");
  EXPECT_EQ(state.previousFile, "alt.dat");
  EXPECT_EQ(state.lastLoadFailed, "nein");
  EXPECT_EQ(state.pageNumber, 3);
  for (int row = 0; row < FilmTable::kRows; ++row) EXPECT_EQ(table[row], before[row]) << row;

  // Once the disk takes the bytes, the same answer saves the table and switches.
  files.writeFault.reset();
  // The failed save left lastLoadFailed at "nein", so this answer saves again. The failed attempt
  // does not count in the list of saved files.
  EXPECT_EQ(run(answer("b.dat")), ScreenId::MainMenu);
  expectSwitchedToB();
}

TEST_F(SwitchTest, AFailedSaveAfterAPrintedPageShowsThePrinterScreen) {
  // The failure screen follows this context and not the operation that failed, so a failed save
  // shows the printer screen here.
  state.failureContext = "drucker";
  files.commitFault = 25;
  const FilmTable before = table;
  EXPECT_EQ(run(answer("b.dat") + " <Esc>"), ScreenId::MainMenu);
  EXPECT_EQ(world.screen.rowBytes(10).substr(24, 32), "Der Drucker ist nicht bereit !!!");
  EXPECT_EQ(files.files["kasso.dat"], kThree);
  EXPECT_EQ(state.catalogueFile, "kasso.dat");
  EXPECT_EQ(state.previousFile, "");
  EXPECT_EQ(state.lastLoadFailed, "nein");
  EXPECT_EQ(state.pageNumber, 3);
  for (int row = 0; row < FilmTable::kRows; ++row) EXPECT_EQ(table[row], before[row]) << row;

  // commitFault is still set, so the save fails again; this time n leads to the print job, where
  // Esc led to the menu.
  EXPECT_EQ(run(answer("b.dat") + " n"), ScreenId::PrintJob);
}

TEST_F(SwitchTest, AfterAFailedFirstLoadNothingIsSavedAndTheNameIsEmpty) {
  testing::World fresh;
  fresh.files.files["b.dat"] = kOne;
  // The x leaves the failure screen of the missing file and Enter the name prompt, which brings up
  // the menu.
  fresh.keys.add("x <Enter>");
  EXPECT_THROW(runProgram(fresh.ctx), testing::ScriptEnded);  // waits in the menu
  EXPECT_EQ(fresh.state.catalogueFile, "");
  // The 54 are UTF-8 bytes: the frame character takes three and ä two, so they cover 51 columns,
  // up to the arrows with no name between them.
  EXPECT_EQ(fresh.screen.rowText(20).substr(0, 54),
            "║              E - Eingabedatei ändern.    =>    <=");

  fresh.keys.add(answer("b.dat"));
  EXPECT_EQ(runGuarded(ScreenId::SwitchCatalogue, fresh.ctx), ScreenId::MainMenu);
  EXPECT_TRUE(fresh.files.saved.empty());
  EXPECT_EQ(fresh.state.catalogueFile, "b.dat");
  EXPECT_EQ(fresh.state.previousFile, "");
  EXPECT_EQ(fresh.table.filmCount(), 1);
}

}  // namespace
}  // namespace kasso
