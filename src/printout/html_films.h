#pragma once

#include <span>
#include <string>

#include "catalogue/collection_stats.h"
#include "printout/page_input.h"

namespace kasso {

/// The section of the films: one table row per film (title, minutes, real time, tape, and its
/// catalogue when there are several), in each table's order, catalogue after catalogue. A
/// title of `several` also says on which other tapes it stands.
std::string filmsSection(std::span<const PageCatalogue> catalogues, int films,
                         const std::vector<TitleOnTapes>& several);

}  // namespace kasso
