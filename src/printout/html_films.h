#pragma once

#include <span>
#include <string>

#include "printout/page_input.h"

namespace kasso {

/// The section of the films: one table row per film (title, minutes, real time, tape, and its
/// catalogue when there are several), in each table's order, catalogue after catalogue. A
/// title that also stands on another tape says on which.
std::string filmsSection(std::span<const PageCatalogue> catalogues);

/// How many films the catalogues hold together.
int filmsIn(std::span<const PageCatalogue> catalogues);

}  // namespace kasso
