#include "printout/film_columns.h"

#include "base/cp437.h"

namespace kasso {
namespace {

// A code page 437 text padded to its column; one blank after a text wider than it.
std::string column(const std::string& text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  const std::size_t blanks = text.size() <= columns ? columns - text.size() : 1;
  return fromCp437(text) + std::string(blanks, ' ');
}

}  // namespace

std::string filmColumns(const FilmRow& film) {
  return column(film.title, kTitleWidth) + column(film.minutes, kMinutesWidth) +
         column(film.realTime, kRealTimeWidth) + fromCp437(film.number) + "\n";
}

}  // namespace kasso
