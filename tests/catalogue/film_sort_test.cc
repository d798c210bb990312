#include "catalogue/film_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"

namespace kasso {
namespace {

FilmTable tableInCp437(const std::vector<FilmRow>& films) {
  std::vector<FilmRow> rows;
  for (const FilmRow& film : films)
    rows.push_back({toCp437(film.title), film.minutes, film.realTime, film.number});
  return tableOf(rows);
}

std::vector<std::string> titlesIn(const FilmTable& table, FilmSort by) {
  std::vector<std::string> titles;
  for (int row : sortedFilms(table, by)) titles.push_back(fromCp437(table[row].title));
  return titles;
}

TEST(FilmSort, SortsTheFilmsByNumberLengthOrTitleAndKeepsTheTableOrderOfEquals) {
  const FilmTable table = tableInCp437({
      {"Zorro", "95", "", "10"},
      {"Ärger", "", "1:25", "2"},
      {"alien", "117", "2:01", "x"},
      {"Brazil", "132", "nie", "007"},
      {"Casablanca", "lang", "", "7"},
      {"Dune", "95", "", "2"},
  });
  struct Case {
    FilmSort by;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {FilmSort::Table, {"Zorro", "Ärger", "alien", "Brazil", "Casablanca", "Dune"}},
      // Numbers by value ("007" and "7" by their text), then other texts.
      {FilmSort::Number, {"Ärger", "Dune", "Brazil", "Casablanca", "Zorro", "alien"}},
      // The real time where it reads as h:mm, else the minutes; unknown lengths last.
      {FilmSort::Length, {"Ärger", "Zorro", "Dune", "alien", "Brazil", "Casablanca"}},
      // The C locale collates by code point: capitals, small letters, then umlauts.
      {FilmSort::Title, {"Brazil", "Casablanca", "Dune", "Zorro", "alien", "Ärger"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titlesIn(table, c.by), c.titles) << static_cast<int>(c.by);
}

TEST(FilmSort, ListsOnlyTheFilmsBeforeTheEndMarker) {
  FilmTable table = tableInCp437({{"Dune", "1", "1", "1"}, {"Alien", "1", "1", "1"}});
  table[3] = FilmRow{"Brazil", "1", "1", "1"};  // after the end marker in row 2
  EXPECT_EQ(titlesIn(table, FilmSort::Title), (std::vector<std::string>{"Alien", "Dune"}));
}

}  // namespace
}  // namespace kasso
