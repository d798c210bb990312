#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/date.h"
#include "catalogue/film_table.h"
#include "catalogue/shelf_file.h"

namespace kasso {

/// A catalogue and the shelf beside it.
struct ShelvedCatalogue {
  const FilmTable& table;
  const Shelf& shelf;
};

/// A tape of one of the catalogues counted: the catalogue's index and the tape's number.
struct TapeOf {
  std::size_t catalogue = 0;
  std::string number;  ///< code page 437
  friend bool operator==(const TapeOf&, const TapeOf&) = default;
};

/// A title that stands on more than one tape, and those tapes.
struct TitleOnTapes {
  std::string title;          ///< code page 437
  std::vector<TapeOf> tapes;  ///< by catalogue, then in the order of the numbers
  friend bool operator==(const TitleOnTapes&, const TitleOnTapes&) = default;
};

/// What a collection of catalogues and their shelves hold, summed over all of them.
struct CollectionStats {
  int films = 0;
  int tapes = 0;             ///< with films or blank on a shelf; a number counts once per catalogue
  int tapesWithFilms = 0;    ///< the others are blank
  std::int64_t minutes = 0;  ///< the running time of the films of known length
  int filmsOfUnknownLength = 0;
  int measuredTapes = 0;            ///< the tapes whose length the shelf knows
  std::int64_t measuredLength = 0;  ///< their lengths
  std::int64_t measuredUsed = 0;    ///< the minutes of the films on them
  int lentTapes = 0;
  int overdueTapes = 0;  ///< lent and due before today
  /// Every title on more than one tape, in the order of the titles.
  std::vector<TitleOnTapes> titlesOnSeveralTapes;

  int blankTapes() const { return tapes - tapesWithFilms; }
  /// The percentage of the measured tapes' length that their films fill, rounded down; 0 with
  /// none measured.
  std::int64_t fillPercent() const {
    return measuredLength > 0 ? measuredUsed * 100 / measuredLength : 0;
  }
};

CollectionStats collectionStats(std::span<const ShelvedCatalogue> catalogues, const Date& today);

}  // namespace kasso
