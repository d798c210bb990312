/*
 * Joins the films' recordings with the shelf's tapes in one walk over two sorted lists. Both must
 * be sorted by numberBefore with each number once, or a tape would come out twice or without its
 * other half.
 */
#include "catalogue/shelved_tapes.h"

namespace kasso {

std::vector<ShelvedTape> shelvedTapes(const FilmTable& table, const Shelf& shelf) {
  std::vector<ShelvedTape> all;
  const std::vector<Recording> onFilms = recordings(table);
  auto film = onFilms.begin();
  auto known = shelf.tapes.begin();
  // Both are in the order of the numbers: merge them.
  while (film != onFilms.end() || known != shelf.tapes.end()) {
    ShelvedTape tape;
    // A tie goes to the film, which takes the shelf's tape along. Films on 3 and 5 with shelf
    // tapes 3 and 4 give 3 from both, 4 from the shelf, 5 from the films.
    const bool filmFirst = known == shelf.tapes.end() ||
                           (film != onFilms.end() && !numberBefore(known->number, film->number));
    if (filmFirst) {
      tape.recording = *film++;
      if (known != shelf.tapes.end() && known->number == tape.recording.number) {
        tape.tape = *known++;
      } else {
        tape.tape.number = tape.recording.number;
      }
    } else {
      tape.tape = *known++;
      tape.recording.number = tape.tape.number;
    }
    all.push_back(std::move(tape));
  }
  return all;
}

}  // namespace kasso
