#include "screens/replace_film.h"

#include <string>
#include <utility>

#include "base/cp437.h"
#include "catalogue/film_order.h"
#include "console/field_input.h"
#include "screens/placed_line.h"
#include "screens/rule.h"

namespace kasso {
namespace {

constexpr int kRuleColumn = 4, kRuleWidth = 74;

// The first film with exactly this number, or -1. Rows from the end marker on are no films.
int findFilm(const FilmTable& table, const std::string& number) {
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (table[row].number == number) return row;
  }
  return -1;
}

// The new title. "zz" would turn the row into an end marker and drop every film below it,
// so it is refused like a line that cannot be taken.
std::string readTitle(Context& ctx) {
  for (;;) {
    std::string title = readField(ctx.screen, ctx.keyboard, "", QuestionMark::No);
    if (title != kEndMarker) return title;
    writeCorrectionMessage(ctx.screen);
  }
}

std::string askNumber(Context& ctx) {
  ctx.screen.clearScreen();
  drawRule(ctx.screen, 4, kRuleColumn, kRuleWidth);
  ctx.screen.locate(3, 5);
  return readField(ctx.screen, ctx.keyboard,
                   toCp437("Geben Sie die Nummer des Filmes ein, der überschrieben werden soll: "),
                   QuestionMark::No);
}

void showFound(Screen& screen, const FilmRow& film) {
  drawRule(screen, 5, kRuleColumn, kRuleWidth);
  screen.locate(7, 8);
  screen.printText(toCp437("Sie übereschreiben: "));
  screen.printLine(film.title);
  drawRule(screen, 9, kRuleColumn, kRuleWidth);
}

// Title, minutes and real time of the new film; false on an empty title.
bool askNewFilm(Context& ctx, FilmRow& film) {
  static constexpr PlacedLine kLabels[] = {
      {15, 5, "Filmtitel:"},
      {17, 5, "Minuten..:"},
      {19, 5, "Echtzeit.:"},
  };
  Screen& screen = ctx.screen;
  printLines(screen, kLabels);
  screen.locate(15, 16);
  film.title = readTitle(ctx);
  if (film.title.empty()) return false;
  screen.locate(17, 16);
  film.minutes = readField(screen, ctx.keyboard, "", QuestionMark::No);
  screen.locate(19, 16);
  film.realTime = readField(screen, ctx.keyboard, "", QuestionMark::No);
  return true;
}

}  // namespace

ScreenId ReplaceFilm(Context& ctx) {
  const std::string typedNumber = askNumber(ctx);
  if (typedNumber.empty()) return ScreenId::MainMenu;
  ctx.screen.locate(4, kRuleColumn);  // the rule under the question goes
  ctx.screen.printLine(std::string(kRuleWidth, ' '));

  const int foundRow = findFilm(ctx.table, typedNumber);
  if (foundRow < 0) return ScreenId::MainMenu;
  showFound(ctx.screen, ctx.table[foundRow]);

  FilmRow film;
  film.number = ctx.table[foundRow].number;  // the new film keeps the old number
  if (!askNewFilm(ctx, film)) return ScreenId::MainMenu;
  replaceFilm(ctx.table, foundRow, std::move(film));
  return ScreenId::MainMenu;
}

}  // namespace kasso
