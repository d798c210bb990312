#include "app/command_suggestion.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kasso {

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Rows of the distances between the prefixes of a and b: two before, one before, this one.
  std::vector<std::size_t> previous2(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], previous2[j - 2] + 1);
    }
    previous2.swap(previous);
    previous.swap(row);
  }
  return previous[b.size()];
}

std::optional<std::string_view> nearestCommand(std::string_view word,
                                               std::span<const CommandEntry> commands) {
  // The words people type for a command, as other programs name it; only as they stand, since
  // a short word is within two edits of too many others.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kOtherNames = {{
      {"delete", "remove"},
      {"rm", "remove"},
      {"search", "find"},
      {"update", "change"},
      {"set", "change"},
  }};
  for (const auto& [other, command] : kOtherNames) {
    if (word == other) return command;
  }
  constexpr std::size_t kMostEdits = 2;
  std::optional<std::string_view> nearest;
  std::size_t nearestEdits = kMostEdits + 1;
  for (const CommandEntry& entry : commands) {
    const std::size_t edits = editDistance(word, entry.name);
    if (edits < nearestEdits) nearest = entry.name, nearestEdits = edits;
  }
  return nearest;
}

}  // namespace kasso
