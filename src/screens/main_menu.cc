/*
 * Runs the program's start, its command menu and its two ways out. Each screen works on the shared
 * Context and returns the id of the next one instead of calling it; the one exception is
 * QuitAndSave, which ends through AbortWithoutSave. StartUp stores the catalogue name in the
 * state, from where the menu shows it and the save uses it.
 */
#include "screens/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_save.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "screens/failure_trap.h"
#include "screens/placed_line.h"

namespace kasso {
namespace {

// The banner KASSO and LISTE in block letters, drawn from column 10 of rows 5 to 9.
constexpr std::array<std::string_view, 5> kBanner = {
    "█  █  ██   ███  ███  ██       █    ███  ███ █████ ████",
    "█ █  █  █ █    █    █  █      █     █  █      █   █",
    "██   ████  ██   ██  █  █      █     █   ██    █   ███",
    "█ █  █  █    █    █ █  █      █     █     █   █   █",
    "█  █ █  █ ███  ███   ██       ████ ███ ███    █   ████",
};

// The banner in code page 437, converted once for every drawing of the menu.
const std::array<std::string, 5>& bannerLines() {
  static const std::array<std::string, 5> lines = [] {
    std::array<std::string, 5> converted;
    for (std::size_t row = 0; row < kBanner.size(); ++row) converted[row] = toCp437(kBanner[row]);
    return converted;
  }();
  return lines;
}

void drawFrame(Screen& screen) {
  // These bytes are code page 437 already and skip toCp437; every row of the frame is 80
  // characters, 1 + 78 + 1.
  const std::string sideRow = "\xBA" + std::string(78, ' ') + "\xBA";
  screen.locate(2, 1);
  screen.setColour(7);
  const std::string rule(78, '\xCD');
  screen.printText("\xC9" + rule + "\xBB");
  for (int i = 0; i < 21; ++i) screen.printLine(sideRow);
  screen.printText("\xC8" + rule + "\xBC");
}

void drawMenu(Context& ctx) {
  Screen& screen = ctx.screen;
  screen.clearScreen();
  drawFrame(screen);
  screen.setColour(2);
  for (int row = 5; row <= 9; ++row) {
    screen.locate(row, 10);
    // Rows 5 to 9 give indexes 0 to 4, so the loop bounds must match the size of kBanner.
    screen.printLine(bannerLines()[static_cast<std::size_t>(row - 5)]);
  }
  screen.locate(11, 10);
  screen.setColour(14);
  screen.printLine("Version 3.3           von Ulvenar Torbek           04.04.92");
  static constexpr PlacedLine kCommands[] = {
      {14, 16, "N - Alte Filme durch neu aufgenommene ersetzen."},
      {16, 16, "B - Sortierte Liste auf dem Bildschirm ausgeben."},
      {18, 16, "D - Die Kassoliste auf dem Drucker ausgeben."},
  };
  printLines(screen, kCommands);
  // Stands apart from kCommands because the file name follows on the same row in another colour.
  screen.locate(20, 16);
  screen.printText(toCp437("E - Eingabedatei ändern.    =>  "));
  screen.setColour(2);
  screen.printText(ctx.state.catalogueFile);
  screen.setColour(7);
  screen.printLine("  <=");
  screen.locate(22, 7);
  screen.printLine("Q - Ende mit speichern              <Alt> X - Abbruch ohne speichern");
}

}  // namespace

ScreenId StartUp(Context& ctx) {
  ctx.screen.clearScreen();
  resetAll(ctx.table, ctx.state);
  // Set after resetAll, so that these values hold whatever the reset did to the state.
  ctx.state.lastLoadFailed = state_text::kNo;
  ctx.state.catalogueFile = ctx.startCatalogue;
  // Armed before the load, so that a failure there already finds the trap in place.
  armFailureTrap(ctx);
  loadLocked(ctx.catalogue, ctx.state.catalogueFile, ctx.table, ctx.state);
  return ScreenId::MainMenu;
}

ScreenId MainMenu(Context& ctx) {
  drawMenu(ctx);
  for (;;) {
    std::string key = ctx.keyboard.pollKey();
    ctx.state.lastKey = key;
    if (key == "n") return ScreenId::ReplaceFilm;
    if (key == "b") return ScreenId::ListScreen;
    if (key == "d") return ScreenId::PrintJob;
    if (key == "e") return ScreenId::SwitchCatalogue;
    if (key == "q") return ScreenId::QuitAndSave;
    // Alt+X is known by the scan code of its key text alone.
    if (scanCodeOf(key) == scan::kAltX) return ScreenId::AbortWithoutSave;
    // An empty key means none was waiting; an unknown key leads straight to the next poll, without
    // a redraw.
    if (key.empty()) ctx.keyboard.idle();
  }
}

ScreenId QuitAndSave(Context& ctx) {
  // The save must come first, as AbortWithoutSave closes the catalogue it works on.
  if (ctx.state.maySave()) saveLocked(ctx.catalogue, ctx.state.catalogueFile, ctx.table, ctx.state);
  return AbortWithoutSave(ctx);
}

ScreenId AbortWithoutSave(Context& ctx) {
  closeCatalogue(ctx.catalogue);
  ctx.screen.clearScreen();
  ctx.screen.locate(3, 3);
  ctx.screen.printLine("Auf Wiedersehen...");
  return ScreenId::End;
}

}  // namespace kasso
