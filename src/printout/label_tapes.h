#pragma once

#include <string_view>
#include <vector>

#include "catalogue/film_table.h"
#include "printout/tape_label.h"

namespace kasso {

/// The tapes that the films (the rows before the first end marker) are on, in the order of
/// their numbers, each with its films in the catalogue's order; their texts in UTF-8 as a
/// label sets them.
std::vector<LabelTape> labelTapes(const FilmTable& table);

/// The tape of that number (code page 437), or nullptr when no film has it.
const LabelTape* tapeNumbered(const std::vector<LabelTape>& tapes, std::string_view number);

}  // namespace kasso
