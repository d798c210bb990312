/*
 * Checks the three-way merge of shelves, tape by tape, against a common base. Shelves are built
 * from short texts, and each case compares both the merged shelf and the conflicts, so an empty
 * list demands that none are reported.
 */
#include "catalogue/shelf_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kasso {
namespace {

// "31:180" is tape 31 of 180 minutes, "31" tape 31 with nothing known.
Tape tape(const std::string& text) {
  Tape made;
  const std::size_t colon = text.find(':');
  // Without a colon substr takes the whole text, and the length stays unknown.
  made.number = text.substr(0, colon);
  if (colon != std::string::npos) made.length = std::stoll(text.substr(colon + 1));
  return made;
}

Shelf shelf(const std::vector<std::string>& texts) {
  Shelf made;
  // tape() adds the number and returns a reference, through which the whole tape is then assigned.
  for (const std::string& text : texts) made.tape(tape(text).number) = tape(text);
  return made;
}

TEST(ShelfMerge, TakesEachTapesLineFromTheVersionThatChangedIt) {
  struct Case {
    const char* what;
    std::vector<std::string> base, ours, theirs, merged;
    std::vector<ShelfConflict> conflicts;
  };
  // Taking out a tape that ours left alone, like 5, goes through silently; taking out one that
  // ours changed is a conflict, with nullopt for their side.
  const Case cases[] = {
      {"each changes a tape",
       {"1:60", "2:60"},
       {"1:90", "2:60"},
       {"1:60", "2:120"},
       {"1:90", "2:120"},
       {}},
      {"each adds a tape, theirs takes one out",
       {"1:60", "5"},
       {"1:60", "3:60", "5"},
       {"1:60", "4:60"},
       {"1:60", "3:60", "4:60"},
       {}},
      {"both make the same change", {"1:60"}, {"1:90"}, {"1:90"}, {"1:90"}, {}},
      {"both change one tape differently: ours kept, theirs named",
       {"1:60"},
       {"1:90"},
       {"1:120"},
       {"1:90"},
       {{"1", tape("1:90"), tape("1:120")}}},
      {"theirs takes out what ours changed: ours kept",
       {"1:60", "2:60"},
       {"1:90", "2:60"},
       {"2:60"},
       {"1:90", "2:60"},
       {{"1", tape("1:90"), std::nullopt}}},
  };
  for (const Case& c : cases) {
    const ShelfMerge merge = mergeShelves(shelf(c.base), shelf(c.ours), shelf(c.theirs));
    EXPECT_EQ(merge.shelf, shelf(c.merged)) << c.what;
    EXPECT_EQ(merge.conflicts, c.conflicts) << c.what;
  }
}

}  // namespace
}  // namespace kasso
