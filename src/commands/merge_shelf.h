#pragma once

#include <string>

#include "commands/command.h"

namespace kasso {

/// Whether the file `name` is a shelf file (its first line is the shelf's header), which a
/// merge merges as one.
bool isShelfFile(FileSystem& files, const std::string& name);

/// kasso merge BASE OURS THEIRS of three shelf files: both versions' changes line by tape in
/// OURS, under its lock; a tape both changed differently keeps ours's line, is named with
/// theirs's, and ends the merge with 1. A shelf file that kasso misreads is refused unless
/// `force`.
ExitStatus mergeShelfFiles(const CatalogueFile& base, const CatalogueFile& ours,
                           const CatalogueFile& theirs, CommandPorts& ports, bool force);

}  // namespace kasso
