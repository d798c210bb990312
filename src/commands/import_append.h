#pragma once

#include <string_view>

#include "catalogue/csv.h"
#include "commands/command.h"

namespace kasso {

/// kasso import --append CSV [FILE]: the CSV's films put into the catalogue `target`, each at
/// its place by title, under its lock; a film equal in all four fields to a record there is
/// skipped, one whose title another film has is added and named. Nothing is written when the
/// CSV is refused or the films would not fit in 200. With dryRun, one line a CSV row on
/// standard output says what would become of it, and nothing is written.
ExitStatus appendImported(const ImportedFilms& imported, std::string_view csvGiven,
                          const CatalogueFile& target, bool force, bool dryRun,
                          CommandPorts& ports);

}  // namespace kasso
