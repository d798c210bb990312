// The replace command's fields typed into the real binary in tmux.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "base/failure.h"
#include "support/e2e_support.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::onTheDemoCatalogue;
using testing::paneRow;
using testing::TmuxSession;

const std::string kPrompt = "Geben Sie die Nummer des Filmes ein, der überschrieben werden soll: ";
const std::string kPromptAsShown = kPrompt.substr(0, kPrompt.size() - 1);  // trailing blank trimmed

TEST(FieldInputEndToEnd, EditingAcrossTheRowEndRedoAndCtrlC) {
  TmuxSession kasso(testing::recordingTtyModes(onTheDemoCatalogue()));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("n");
  ASSERT_TRUE(kasso.waitForRow(3, "    " + kPromptAsShown));
  EXPECT_EQ(kasso.cursor(), std::make_pair(3, 73));

  // Eight characters fill the row; the ninth goes on at (4, 1).
  kasso.sendText("123456789");
  ASSERT_TRUE(kasso.waitForRow(4, "9  " + std::string(74, '-')));
  EXPECT_EQ(kasso.cursor(), std::make_pair(4, 2));
  kasso.sendKeys("BSpace BSpace");
  ASSERT_TRUE(kasso.waitForRow(3, "    " + kPrompt + "1234567"));
  EXPECT_EQ(paneRow(kasso.capture(), 4), "   " + std::string(74, '-'));
  EXPECT_EQ(kasso.cursor(), std::make_pair(3, 80));

  // Ins inserts at Home; End ends the insert mode.
  kasso.sendKeys("Home IC");
  kasso.sendText("x");
  ASSERT_TRUE(kasso.waitForRow(3, "    " + kPrompt + "x1234567"));
  EXPECT_EQ(kasso.cursor(), std::make_pair(3, 74));

  // A comma: the message below the line, the prompt again below it.
  kasso.sendKeys("End");
  kasso.sendText(",");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(kasso.waitForRow(6, kPromptAsShown));
  std::string screen = kasso.capture();
  EXPECT_EQ(paneRow(screen, 4), ",  " + std::string(74, '-'));
  EXPECT_EQ(paneRow(screen, 5), "Korrigieren Sie die Eingabe");
  EXPECT_EQ(kasso.cursor(), std::make_pair(6, 69));

  kasso.sendText("42");
  kasso.sendKeys("Left C-c");
  EXPECT_EQ(kasso.waitForExit(), 130);
  // The shell continues below the screen, which moves it up one row.
  EXPECT_EQ(paneRow(kasso.capture(), 5), kPrompt + "42*Break*");
  EXPECT_TRUE(testing::ttyModesRestored(kasso));
}

TEST(FieldInputEndToEnd, ReplacedFilmIsListedAtItsPlaceAndSaved) {
  TmuxSession kasso(onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("n");
  ASSERT_TRUE(kasso.waitFor("soll:"));
  kasso.sendText("7");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(kasso.waitForRow(7, "       Sie übereschreiben: Bahnhof Zoo bei Nacht"));
  EXPECT_EQ(kasso.cursor(), std::make_pair(15, 16));
  kasso.sendText("Mondnacht");
  kasso.sendKeys("Enter");
  kasso.sendText("99");
  kasso.sendKeys("Enter");
  kasso.sendText("1:39");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(testing::waitForMenu(kasso));

  // The eighteenth film now: on the second page of the list.
  kasso.sendKeys("b");
  ASSERT_TRUE(kasso.waitFor("Abendrot"));
  EXPECT_EQ(kasso.capture().find("Bahnhof"), std::string::npos);
  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Mondnacht"));
  kasso.sendKeys("Enter");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);

  const std::string saved = fileBytes(kasso.directory() + "/kasso.dat");
  EXPECT_EQ(saved.find("Bahnhof"), std::string::npos);
  EXPECT_NE(saved.find("Kinder des Windes,84,1:24,10\r\nMondnacht,99,1:39,7\r\nMord im Nachtzug"),
            std::string::npos)
      << saved;
}

// Every key of the field editor as tmux names it and as the key text form names it.
const std::vector<std::pair<std::string, std::string>> kEditorKeys = {
    {"a", "a"},
    {"b", "b"},
    {"c", "c"},
    {"Home", "<Home>"},
    {"IC", "<Ins>"},
    {"x", "x"},
    {"C-r", "<C-r>"},
    {"y", "y"},
    {"C-k", "<C-k>"},
    {"C-r", "<C-r>"},
    {"z", "z"},
    {"C-n", "<C-n>"},
    {"BSpace", "<BS>"},
    {"C-h", "<C-h>"},
    {"Left", "<Left>"},
    {"C-]", "<x1d>"},
    {"DC", "<Del>"},
    {"Right", "<Right>"},
    {"C-\\", "<x1c>"},
    {"End", "<End>"},
    {"Tab", "<Tab>"},
    {"C-i", "<C-i>"},
    {"F1", "<F1>"},
    {"F12", "<F12>"},
    {"C-t", "<C-t>"},
    {"Up", "<Up>"},
    {"Down", "<Down>"},
    {"PPage", "<PgUp>"},
    {"NPage", "<PgDn>"},
    {"BTab", "<S-Tab>"},
    {"C-Home", "<C-Home>"},
    {"C-PPage", "<C-PgUp>"},
    {"C-NPage", "<C-PgDn>"},
    {"C-2", "<C-2>"},
    {"M-a", "<A-a>"},
    {"M-1", "<A-1>"},
    {"S-F1", "<S-F1>"},
    {"C-F1", "<C-F1>"},
    {"M-F1", "<A-F1>"},
    {"C-g", "<C-g>"},
    {"C-l", "<C-l>"},
    {"C-^", "<x1e>"},
    {"C-_", "<x1f>"},
    {"C-a", "<C-a>"},
    {"C-d", "<C-d>"},
    {"C-o", "<C-o>"},
    {"C-p", "<C-p>"},
    {"C-q", "<C-q>"},
    {"C-s", "<C-s>"},
    {"C-v", "<C-v>"},
    {"C-w", "<C-w>"},
    {"C-x", "<C-x>"},
    {"C-y", "<C-y>"},
    {"C-z", "<C-z>"},
    {"Space", "<Space>"},
    {"d", "d"},
    {"C-Left", "<C-Left>"},
    {"C-b", "<C-b>"},
    {"C-Right", "<C-Right>"},
    {"C-f", "<C-f>"},
    {"C-Left", "<C-Left>"},
    {"C-End", "<C-End>"},
    {"Left", "<Left>"},
    {"C-e", "<C-e>"},
    {"C-j", "<C-j>"},
    {",", ","},
    {"C-m", "<C-m>"},
    {"q", "q"},
    {"Escape", "<Esc>"},
    {"r", "r"},
    {"C-u", "<C-u>"},
    {"ä", "ä"},
    {"Enter", "<Enter>"},
    {"n", "n"},
    {"1", "1"},
    {"C-c", "<C-c>"},
};

// The screen that the keys so far give on the screen model, from the replace command on.
std::string modelScreen(const std::string& keys) {
  testing::World world;
  world.state.catalogueFile = "kasso.dat";
  world.keys.add(keys);
  try {
    for (ScreenId id = ScreenId::ReplaceFilm;;) id = runScreen(id, world.ctx);
  } catch (const testing::ScriptEnded&) {
  } catch (const BreakSignal&) {
  }
  std::string rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string text = world.screen.rowText(row);
    rows += text.erase(text.find_last_not_of(' ') + 1) + '\n';
  }
  return rows;
}

// Each key, sent by tmux through the terminal and the key decoder, must do to the real field
// what its scan code or character does on the screen model.
TEST(FieldInputEndToEnd, EveryEditorKeyArrivesFromTheTerminal) {
  TmuxSession kasso(onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("n");
  std::string keys;
  for (const auto& [tmuxName, keyText] : kEditorKeys) {
    kasso.sendKeys(testing::shellQuote(tmuxName));
    keys += keyText + " ";
    std::string expected = modelScreen(keys);
    // After a break the shell continues below the screen, which moves it up one row.
    if (keyText == "<C-c>") expected = expected.substr(expected.find('\n') + 1) + '\n';
    ASSERT_TRUE(kasso.waitForScreen(expected)) << "after " << tmuxName;
  }
  EXPECT_EQ(kasso.waitForExit(), 130);
}

}  // namespace
}  // namespace kasso
