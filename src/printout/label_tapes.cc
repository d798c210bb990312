/*
 * Gathers what the labels show of each tape: labelTapes groups the films by tape in one pass, then
 * joins them to the tapes in the order shelvedTapes gives.
 */
#include "printout/label_tapes.h"

#include <algorithm>
#include <map>

#include "base/cp437.h"
#include "catalogue/shelved_tapes.h"

namespace kasso {

std::vector<LabelTape> labelTapes(const FilmTable& table, const Shelf& shelf) {
  // Keyed by the raw number, since the tapes below look their films up by it unconverted.
  std::map<std::string, std::vector<LabelFilm>> films;
  for (int row = 0; row < table.filmCount(); ++row) {
    const FilmRow& film = table[row];
    films[film.number].push_back(
        {labelText(fromCp437(film.title)), labelText(fromCp437(film.realTime))});
  }
  std::vector<LabelTape> tapes;
  for (const ShelvedTape& shelved : shelvedTapes(table, shelf)) {
    const Recording& recording = shelved.recording;
    // A blank tape finds no films and gets an empty list. The place is not converted, being UTF-8
    // already.
    tapes.push_back({recording.number, labelText(fromCp437(recording.number)),
                     std::move(films[recording.number]), recording.minutes,
                     static_cast<int>(recording.unknown.size()), shelved.length(),
                     labelText(shelved.tape.place)});
  }
  return tapes;
}

const LabelTape* tapeNumbered(const std::vector<LabelTape>& tapes, std::string_view number) {
  const auto found = std::find_if(tapes.begin(), tapes.end(),
                                  [&](const LabelTape& tape) { return tape.recording == number; });
  // Points into `tapes`, so it holds only while that vector is unchanged.
  return found == tapes.end() ? nullptr : &*found;
}

}  // namespace kasso
