/*
 * Lists the films' row indices in a chosen order and leaves the table itself untouched.
 * sortedFilms() starts from the table's order, and each sort is stable, so ties keep that order.
 */
#include "catalogue/film_sort.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "base/cp437.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

// A title as wide characters: the code points of its glyphs, as the C library collates them
// whatever the locale's character set.
std::wstring wideTitle(const std::string& title) {
  std::wstring wide;
  // The cast to an unsigned byte keeps codes above 0x7F from turning negative where char is
  // signed.
  for (char byte : title) wide += static_cast<wchar_t>(cp437Glyph(static_cast<std::uint8_t>(byte)));
  return wide;
}

void byTitle(const FilmTable& table, std::vector<int>& rows) {
  // Built once, not in each comparison. Indexing by row works because `rows` holds exactly 0 to
  // size - 1 on entry.
  std::vector<std::wstring> titles(rows.size());
  for (int row : rows) titles[static_cast<std::size_t>(row)] = wideTitle(table[row].title);
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return std::wcscoll(titles[static_cast<std::size_t>(a)].c_str(),
                        titles[static_cast<std::size_t>(b)].c_str()) < 0;
  });
}

void byLength(const FilmTable& table, std::vector<int>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const std::optional<std::int64_t> first = filmLength(table[a]), second = filmLength(table[b]);
    // A known length goes before an unknown one. Two unknown ones compare false both ways and so
    // count as equal, as the sort requires: 104, unknown, 90 becomes 90, 104, unknown.
    if (!first || !second) return first.has_value() && !second;
    return *first < *second;
  });
}

}  // namespace

std::vector<int> sortedFilms(const FilmTable& table, FilmSort by) {
  std::vector<int> rows(static_cast<std::size_t>(table.filmCount()));
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = static_cast<int>(row);
  switch (by) {
    case FilmSort::Table:
      break;
    case FilmSort::Title:
      byTitle(table, rows);
      break;
    case FilmSort::Number:
      std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return numberBefore(table[a].number, table[b].number);
      });
      break;
    case FilmSort::Length:
      byLength(table, rows);
      break;
  }
  return rows;
}

}  // namespace kasso
