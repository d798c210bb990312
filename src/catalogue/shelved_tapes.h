#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/date.h"
#include "catalogue/film_table.h"
#include "catalogue/recordings.h"
#include "catalogue/shelf_file.h"

namespace kasso {

/// A tape as the catalogue and its shelf know it together.
struct ShelvedTape {
  Recording recording;  ///< its films, none for a blank tape; recording.number is the tape's
  Tape tape;            ///< what the shelf knows of it: nothing but its number when not on it

  bool blank() const { return recording.films == 0; }
  bool lent() const { return tape.lent(); }
  /// Its own length where the shelf has one, else the fallback.
  std::optional<std::int64_t> length(std::optional<std::int64_t> fallback = std::nullopt) const {
    return tape.length ? tape.length : fallback;
  }
  /// Lent, and due before today.
  bool overdue(const Date& today) const { return lent() && tape.due && *tape.due < today; }
};

/// Every tape: those the films are on and the blank ones of the shelf, in the order of their
/// numbers.
std::vector<ShelvedTape> shelvedTapes(const FilmTable& table, const Shelf& shelf);

}  // namespace kasso
