#pragma once

#include <span>
#include <string>

#include "printout/page_input.h"

namespace kasso {

/// The section of the tapes: for each catalogue, its tapes in the order of their numbers, each
/// with its films, the minutes they take, and a bar of its fill with the minutes left.
std::string tapesSection(std::span<const PageCatalogue> catalogues, const PageSetting& setting);

}  // namespace kasso
