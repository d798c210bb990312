#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/command_line.h"

namespace kasso {

/// How many single-letter edits (an insertion, a deletion, a change, or two neighbours
/// swapped) make one word of the other.
std::size_t editDistance(std::string_view a, std::string_view b);

/// The command a mistyped word most likely meant: the one that other programs call by that
/// word (delete, rm, search, update, set), else the nearest within two edits (the first in the
/// table on a tie), or nothing.
std::optional<std::string_view> nearestCommand(std::string_view word,
                                               std::span<const CommandEntry> commands);

}  // namespace kasso
