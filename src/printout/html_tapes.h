#pragma once

#include <span>
#include <string>

#include "printout/page_input.h"

namespace kasso {

/// The section of the tapes: for each catalogue, its tapes (those of its films and the blank
/// ones of its shelf) in the order of their numbers, each with its films, a bar of its fill
/// with the minutes left, and its place, loan and note from the shelf.
std::string tapesSection(std::span<const PageCatalogue> catalogues, const PageSetting& setting);

}  // namespace kasso
