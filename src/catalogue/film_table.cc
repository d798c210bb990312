#include "catalogue/film_table.h"

namespace kasso {

int FilmTable::filmCount() const {
  for (int row = 0; row < kRows; ++row) {
    if (rows_[static_cast<std::size_t>(row)].isEndMarker()) return row;
  }
  return kRows;
}

void FilmTable::markAllEnded() {
  for (FilmRow& row : rows_) row.title = kEndMarker;
}

void FilmTable::blankDetails() {
  for (FilmRow& row : rows_) row.minutes = row.realTime = row.number = " ";
}

void resetAll(FilmTable& table, ProgramState& state) {
  for (int row = 0; row < FilmTable::kRows; ++row) table[row] = FilmRow{};
  state = ProgramState{};
}

}  // namespace kasso
