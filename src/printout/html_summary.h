#pragma once

#include <span>
#include <string>

#include "catalogue/collection_stats.h"
#include "printout/page_input.h"

namespace kasso {

/// The section of the summary: what the catalogues hold together, as the statistics count it.
std::string summarySection(const CollectionStats& stats, std::span<const PageCatalogue> catalogues);

}  // namespace kasso
