#pragma once

#include <string_view>
#include <vector>

#include "catalogue/film_table.h"
#include "catalogue/shelf_file.h"
#include "printout/tape_label.h"

namespace kasso {

/// Every tape as its labels show it, in the order of the numbers: those the films (the rows
/// before the first end marker) are on, each with its films in the catalogue's order, and the
/// blank tapes of the shelf; with the length and place the shelf knows. Texts in UTF-8 as a
/// label sets them.
std::vector<LabelTape> labelTapes(const FilmTable& table, const Shelf& shelf);

/// The tape of that number (code page 437), or nullptr when there is none.
const LabelTape* tapeNumbered(const std::vector<LabelTape>& tapes, std::string_view number);

}  // namespace kasso
