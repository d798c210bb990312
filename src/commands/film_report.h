#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "catalogue/film_table.h"

namespace kasso {

/// A film as the messages name it: "Der dritte Mann" (104, 1:44, number 31).
std::string filmName(const FilmRow& film);

/// Whether the title (UTF-8) is the end marker, having said so on err after `prefix`.
bool namesEndMarker(std::string_view title, const std::string& prefix, std::ostream& err);

/// "Brazil" and "Dune" share number 7: says so on err after `prefix` when another film has
/// the number of the film in `row`.
void reportSharedNumber(const FilmTable& table, int row, const std::string& prefix,
                        std::ostream& err);

/// Minutes that read as a time (1:57) beside a real time that reads as minutes (117) were
/// probably given in each other's place: says so on err after `prefix`. The film is kept as
/// given, its fields being texts.
void reportSwapped(const FilmRow& film, const std::string& prefix, std::ostream& err);

}  // namespace kasso
