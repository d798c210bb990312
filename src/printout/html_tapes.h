#pragma once

#include <span>
#include <string>
#include <string_view>

#include "printout/page_input.h"

namespace kasso {

/// A tape's number as the page shows it (UTF-8), "(no number)" for the empty one.
std::string tapeNumberShown(std::string_view number);

/// The section of the tapes: for each catalogue, its tapes (those of its films and the blank
/// ones of its shelf) in the order of their numbers, each with its films, a bar of its fill
/// with the minutes left, and its place, loan and note from the shelf.
std::string tapesSection(std::span<const PageCatalogue> catalogues, const PageSetting& setting);

}  // namespace kasso
