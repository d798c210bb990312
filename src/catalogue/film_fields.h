#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// The most characters a film's field may have where a film comes from outside (a command's
/// operands, an imported file).
inline constexpr std::size_t kLongestField = 255;

/// The name of the film's field at index 0 to 3 (title, minutes, real time, number), as the
/// messages about a field name it, translated.
std::string fieldName(std::size_t index);

/// Why the first four fields (title, minutes, real time, number; their bytes UTF-8 when utf8,
/// else code page 437) cannot become the texts of a film: one message a field that cannot, "the
/// minutes holds a line end". The texts in code page 437 go to `film`; a missing field is empty.
std::vector<std::string> fieldProblems(std::span<const std::string> fields, bool utf8,
                                       FilmRow& film);

/// Why a title cannot be a film's, or "" when it can: it is empty or blanks alone, or the end
/// marker "zz". The same for the bytes as typed and in code page 437.
std::string titleProblem(std::string_view title);

}  // namespace kasso
