/*
 * Pins the edit distance on word pairs and, against the real command table, the command a mistyped
 * word is matched to.
 */
#include "app/command_suggestion.h"

#include <gtest/gtest.h>

namespace kasso {
namespace {

TEST(CommandSuggestion, CountsEditsWithASwapOfNeighboursAsOne) {
  struct Case {
    std::string_view a, b;
    std::size_t edits;
  };
  // Swapped letters are not edited again: "ca" to "abc" costs 3, though a swap and an insertion
  // between them would make 2.
  const Case cases[] = {
      {"export", "export", 0}, {"exprot", "export", 1},  {"chekc", "check", 1},
      {"expor", "export", 1},  {"ad", "add", 1},         {"xeprot", "export", 2},
      {"", "add", 3},          {"kitten", "sitting", 3}, {"ca", "abc", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.edits) << c.b << " " << c.a;
  }
}

TEST(CommandSuggestion, TakesTheNearestCommandWithinTwoEdits) {
  EXPECT_EQ(nearestCommand("exprot", commandTable()), "export");
  EXPECT_EQ(nearestCommand("fnd", commandTable()), "find");
  // Three letters beyond "export", one past the limit.
  EXPECT_EQ(nearestCommand("exporting", commandTable()), std::nullopt);
  EXPECT_EQ(nearestCommand("kasso.dat", commandTable()), std::nullopt);
}

}  // namespace
}  // namespace kasso
