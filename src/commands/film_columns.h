#pragma once

#include <string>

#include "catalogue/film_table.h"

namespace kasso {

/// One film as a line of the list screen's columns: title, minutes, real time, number, in
/// UTF-8. A text that fills its column is followed directly by the next, as on the screen; a
/// wider one is written whole and followed by one blank.
std::string filmColumns(const FilmRow& film);

}  // namespace kasso
