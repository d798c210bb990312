#pragma once

#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// The orders a list of the films can be in.
enum class FilmSort {
  Table,   ///< the table's own order
  Title,   ///< the titles in the order of the locale's collation (LC_COLLATE), as sort(1) has it
  Number,  ///< the numbers of the recordings, as the tapes are ordered
  Length,  ///< the films' lengths, shortest first; those of unknown length last
};

/// The rows of the films (those before the first end marker) in that order; films that the
/// order does not tell apart keep the table's order.
std::vector<int> sortedFilms(const FilmTable& table, FilmSort by);

}  // namespace kasso
