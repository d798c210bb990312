#include "printout/label_tapes.h"

#include <algorithm>
#include <map>

#include "base/cp437.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

struct NumberOrder {
  bool operator()(const std::string& a, const std::string& b) const { return numberBefore(a, b); }
};

}  // namespace

std::vector<LabelTape> labelTapes(const FilmTable& table) {
  std::map<std::string, LabelTape, NumberOrder> byNumber;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    const FilmRow& film = table[row];
    LabelTape& tape = byNumber[film.number];
    tape.films.push_back({labelText(fromCp437(film.title)), labelText(fromCp437(film.realTime))});
    if (const std::optional<std::int64_t> length = filmLength(film)) {
      tape.minutes += *length;
    } else {
      ++tape.unknownFilms;
    }
  }
  std::vector<LabelTape> tapes;
  for (auto& [number, tape] : byNumber) {
    tape.recording = number;
    tape.number = labelText(fromCp437(number));
    tapes.push_back(std::move(tape));
  }
  return tapes;
}

const LabelTape* tapeNumbered(const std::vector<LabelTape>& tapes, std::string_view number) {
  const auto found = std::find_if(tapes.begin(), tapes.end(),
                                  [&](const LabelTape& tape) { return tape.recording == number; });
  return found == tapes.end() ? nullptr : &*found;
}

}  // namespace kasso
