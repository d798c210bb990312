#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/shelf_file.h"

namespace kasso {

/// A tape whose line both versions of a shelf changed, each in another way: what each has of
/// it, nothing where it took the line out.
struct ShelfConflict {
  std::string number;
  std::optional<Tape> ours;
  std::optional<Tape> theirs;
  friend bool operator==(const ShelfConflict&, const ShelfConflict&) = default;
};

/// Two versions of a shelf merged: the shelf, and the tapes it kept ours's line of.
struct ShelfMerge {
  Shelf shelf;
  std::vector<ShelfConflict> conflicts;
};

/// Merges two versions of a shelf against their common base line by tape: a tape's line as the
/// version that changed it has it; where both changed it in different ways, as ours has it,
/// and a conflict.
ShelfMerge mergeShelves(const Shelf& base, const Shelf& ours, const Shelf& theirs);

}  // namespace kasso
