#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// A length as a field or the user writes it: whole minutes ("104") or hours and minutes
/// ("1:44", the minutes 00 to 59), in ASCII digits without blanks or signs; nothing when the
/// text is neither, or a number of more than nine digits.
std::optional<std::int64_t> readMinutes(std::string_view text);
std::optional<std::int64_t> readHoursMinutes(std::string_view text);
std::optional<std::int64_t> readTime(std::string_view text);

/// Minutes as hours and minutes: "1:44", "0:05", "4:00".
std::string timeText(std::int64_t minutes);

/// A film's length in minutes: its real time where that reads as h:mm, else its minutes where
/// they are a whole number; nothing when neither is.
std::optional<std::int64_t> filmLength(const FilmRow& film);

/// The order of recording numbers: numbers (ASCII digits alone) by their value, then every
/// other text byte by byte; numbers of one value ("7", "007") by their text.
bool numberBefore(std::string_view a, std::string_view b);

/// The films that share a number, and the minutes they take.
struct Recording {
  std::string number;        ///< code page 437
  int films = 0;             ///< every film with the number, the unknown ones too
  std::int64_t minutes = 0;  ///< of the films whose length is known
  std::vector<int> unknown;  ///< the rows of the films whose length is not
};

/// The recordings that the films (the rows before the first end marker) are on, in the order
/// of their numbers.
std::vector<Recording> recordings(const FilmTable& table);

}  // namespace kasso
