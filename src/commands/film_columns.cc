#include "commands/film_columns.h"

#include "console/cp437.h"
#include "screens/list_screen.h"

namespace kasso {
namespace {

// The widths of the list screen's title, minutes and real time columns.
constexpr std::size_t kTitleColumns = kListMinutesColumn - kListTitleColumn;
constexpr std::size_t kMinutesColumns = kListRealTimeColumn - kListMinutesColumn;
constexpr std::size_t kRealTimeColumns = kListNumberColumn - kListRealTimeColumn;

// A code page 437 text padded to its column; one blank after a text wider than it.
std::string column(const std::string& text, std::size_t width) {
  const std::size_t blanks = text.size() <= width ? width - text.size() : 1;
  return fromCp437(text) + std::string(blanks, ' ');
}

}  // namespace

std::string filmColumns(const FilmRow& film) {
  return column(film.title, kTitleColumns) + column(film.minutes, kMinutesColumns) +
         column(film.realTime, kRealTimeColumns) + fromCp437(film.number) + "\n";
}

}  // namespace kasso
