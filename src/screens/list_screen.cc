#include "screens/list_screen.h"

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "console/keys.h"
#include "printout/film_columns.h"
#include "screens/placed_line.h"

namespace kasso {
namespace {

constexpr int kPageRows = 10;
constexpr int kLastPageStart = FilmTable::kRows - kPageRows;

constexpr PlacedLine kHeading[] = {
    {1, 4, "Filmtitel:"},
    {1, 44, "Minuten:"},
    {1, 56, "Echtzeit:"},
    {1, 70, "Nummer:"},
};

void drawHeading(Screen& screen) {
  printLines(screen, kHeading);
  screen.setColour(2);
  for (int column = 2; column <= 78; ++column) {
    screen.locate(2, column);
    screen.printText("=");
  }
  screen.setColour(7);
}

// Each field goes through printLine at its own column, so a long field either runs on under
// the later ones or is moved to the row below by the fit rule.
void drawRow(Screen& screen, int row, const FilmRow& film) {
  screen.locate(row, kListTitleColumn);
  screen.printLine(film.isEndMarker() ? "   " : film.title);
  screen.locate(row, kListMinutesColumn);
  screen.printLine(film.minutes);
  screen.locate(row, kListRealTimeColumn);
  screen.printLine(film.realTime);
  screen.locate(row, kListNumberColumn);
  screen.printLine(film.number);
}

// Down needs a row after the page, and that row must not be the end marker.
bool canPageDown(const FilmTable& table, int pageStart) {
  return pageStart < kLastPageStart && !table[pageStart + kPageRows].isEndMarker();
}

void showPage(Context& ctx, int pageStart) {
  ctx.screen.clearScreen();
  drawHeading(ctx.screen);
  for (int k = 0; k < kPageRows; ++k) drawRow(ctx.screen, 4 + 2 * k, ctx.table[pageStart + k]);
}

}  // namespace

ScreenId ListScreen(Context& ctx) {
  int pageStart = 0;
  showPage(ctx, pageStart);
  for (;;) {
    std::string key = ctx.keyboard.pollKey();
    ctx.state.lastKey = key;
    if (key == "\r" || key == "\x1B") return ScreenId::MainMenu;
    // Up and Down are known by the scan code of their key text alone.
    const std::uint8_t scanCode = scanCodeOf(key);
    if (scanCode == scan::kUp && pageStart > 0) {
      pageStart -= kPageRows;
      showPage(ctx, pageStart);
    } else if (scanCode == scan::kDown && canPageDown(ctx.table, pageStart)) {
      pageStart += kPageRows;
      showPage(ctx, pageStart);
    }
    if (key.empty()) ctx.keyboard.idle();
  }
}

}  // namespace kasso
