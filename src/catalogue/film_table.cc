/*
 * Finds where the films end and builds, marks or clears whole tables. The film count is not stored
 * but searched for on each call, so changing a title to or from the end marker changes it at once.
 */
#include "catalogue/film_table.h"

#include <algorithm>

namespace kasso {

int FilmTable::filmCount() const {
  for (int row = 0; row < kRows; ++row) {
    if (rows_[static_cast<std::size_t>(row)].isEndMarker()) return row;
  }
  return kRows;
}

int FilmTable::savedRows() const {
  // With 3 films, a "zz" record and 2 more records, 6 rows are saved, not 3.
  return std::max(filmCount(), recordsRead_);
}

void FilmTable::markAllEnded() {
  for (FilmRow& row : rows_) row.title = kEndMarker;
  recordsRead_ = 0;
}

// One assignment per field: the chained form draws a false -Wrestrict from GCC 12 at -O3.
void FilmTable::blankDetails() {
  for (FilmRow& row : rows_) {
    row.minutes.assign(1, ' ');
    row.realTime.assign(1, ' ');
    row.number.assign(1, ' ');
  }
}

bool titleBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

FilmTable tableOf(std::span<const FilmRow> records) {
  FilmTable table;
  // Must come first: empty titles are no end markers, and this call also sets the count of records
  // read back to 0.
  table.markAllEnded();
  for (std::size_t row = 0; row < records.size(); ++row)
    table[static_cast<int>(row)] = records[row];
  table.setRecordsRead(static_cast<int>(records.size()));
  return table;
}

void resetAll(FilmTable& table, ProgramState& state) {
  table = FilmTable{};
  state = ProgramState{};
}

}  // namespace kasso
