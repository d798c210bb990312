/*
 * Keeps the films in title order as rows come and go. Inserting and replacing both put the film in
 * the last film row and let sinkByTitle() swap it upwards, which relies on the films above being
 * in order already.
 */
#include "catalogue/film_order.h"

#include <utility>

namespace kasso {

int sinkByTitle(FilmTable& table, int row) {
  while (row > 0 && titleBefore(table[row].title, table[row - 1].title)) {
    std::swap(table[row], table[row - 1]);
    --row;
  }
  return row;
}

int insertByTitle(FilmTable& table, FilmRow film) {
  const int films = table.filmCount();
  // Records read below the films (after a "zz" record) move down with their rows.
  if (table.savedRows() > films) table.setRecordsRead(table.savedRows() + 1);
  // Runs from the bottom up, so that each row is moved on before it is overwritten.
  for (int row = FilmTable::kRows - 1; row > films; --row) table[row] = std::move(table[row - 1]);
  table[films] = std::move(film);
  return sinkByTitle(table, films);
}

void removeFilm(FilmTable& table, int row) {
  // Counted before the shift, which changes filmCount(): 5 films with 7 records read give 7, then
  // 6.
  const int saved = table.savedRows();
  for (; row < FilmTable::kRows - 1; ++row) table[row] = std::move(table[row + 1]);
  table[row] = FilmRow{std::string(kEndMarker), "", "", ""};
  table.setRecordsRead(saved - 1);
}

int replaceFilm(FilmTable& table, int foundRow, FilmRow film) {
  const int films = table.filmCount();
  for (int row = foundRow; row < films - 1; ++row) table[row] = std::move(table[row + 1]);
  table[films - 1] = std::move(film);
  return sinkByTitle(table, films - 1);
}

}  // namespace kasso
