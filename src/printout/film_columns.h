#pragma once

#include <string>

#include "catalogue/film_table.h"

namespace kasso {

/// The columns of a film's title, minutes and real time, on the list screen and on paper alike.
/// A longer text is written whole with one blank after it, and the rest of its line moves right.
inline constexpr int kTitleWidth = 41, kMinutesWidth = 11, kRealTimeWidth = 15;

/// The columns where a film's title, minutes, real time and number begin on the list screen.
inline constexpr int kListTitleColumn = 4, kListMinutesColumn = kListTitleColumn + kTitleWidth,
                     kListRealTimeColumn = kListMinutesColumn + kMinutesWidth,
                     kListNumberColumn = kListRealTimeColumn + kRealTimeWidth;

/// One film as a line of the list screen's columns: title, minutes, real time, number, in
/// UTF-8. A text that fills its column is followed directly by the next, as on the screen; a
/// wider one is written whole and followed by one blank.
std::string filmColumns(const FilmRow& film);

}  // namespace kasso
