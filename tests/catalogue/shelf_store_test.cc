/*
 * Runs loadShelf and saveShelf against an in-memory file system and compares the stored files byte
 * for byte. A save takes the changed shelf together with the LoadedShelf it came from, so it can
 * tell what this program changed and whether the file was written since. The tests therefore load
 * first, then alter the fake's files or set a fault, and only then save. They pin down when the
 * change is merged into the newer version, when a version is kept as a numbered backup, and what a
 * failed save leaves behind.
 */
#include "catalogue/shelf_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fake_file_system.h"

namespace kasso {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kHeader = "number,length,place,lent to,lent on,due,note\n";

// Builds a shelf of one tape without loading anything. The length is in seconds: 180 is written to
// the file as 3:00.
Shelf shelfWith(const char* number, std::int64_t length) {
  Shelf shelf;
  shelf.tape(number).length = length;
  return shelf;
}

// A missing file still counts as loaded, with no tapes, so a first save can start from it. A file
// that is too large or refused counts as existing, which keeps it apart from the missing one.
TEST(ShelfStore, AMissingFileIsAShelfWithNothingKnownAndALargeOneIsRefusedUnread) {
  testing::FakeFileSystem files;
  const LoadedShelf missing = loadShelf(files, "kasso.tapes");
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.loaded());
  EXPECT_TRUE(missing.reading.shelf.tapes.empty());

  // The line ends alone reach kShelfFileBytes, so with the header the file is over it by the
  // header's length.
  files.files["kasso.tapes"] = kHeader + std::string(kShelfFileBytes, '\n');
  const LoadedShelf large = loadShelf(files, "kasso.tapes");
  EXPECT_TRUE(large.exists && large.tooLarge && !large.loaded());
  // Sums the sizes of the reads asked for, so a loader that takes in the whole file before judging
  // its size is caught even when it then refuses it.
  std::size_t asked = 0;
  for (std::size_t size : files.readSizes) asked += size;
  EXPECT_LE(asked, kShelfFileBytes + 4096);

  files.refused["kasso.tapes"] = 75;
  const LoadedShelf refused = loadShelf(files, "kasso.tapes");
  EXPECT_TRUE(refused.exists);
  EXPECT_EQ(refused.failure.number(), 75);
}

// The change of each case: tape 5 gets a length of 3:00.
TEST(ShelfStore, MakesTheChangeOnAVersionWrittenMeanwhileOrKeepsThatVersionAsABackup) {
  struct Case {
    const char* name;
    Files before;   ///< as the load found them
    Files between;  ///< written by another program before the save; "" removes a file
    Files after;
    // The name expected in SavedShelf, empty when no version had to be set aside. Numbers already
    // taken are left alone: with kasso.tapes.~1~ present the next backup is ~2~.
    std::string backup;
    bool merged = false;  ///< the change made on the version written meanwhile
  };
  const std::string five = kHeader + "5,1:00,,,,,\n";
  const std::string six = kHeader + "6,1:00,,,,,\n";
  const std::string both = kHeader + "5,1:00,,,,,\n6,1:00,,,,,\n";
  const std::string misread = kHeader + "5,E-180,,,,,\n";
  const Case cases[] = {
      {"NoFile", {}, {}, {{"kasso.tapes", kHeader + "5,3:00,,,,,\n"}}, ""},
      {"Unchanged",
       {{"kasso.tapes", six}},
       {},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n6,1:00,,,,,\n"}},
       ""},
      {"WrittenMeanwhile",
       {},
       {{"kasso.tapes", six}},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n6,1:00,,,,,\n"}},
       "",
       true},
      {"AnotherTapeChangedMeanwhile",
       {{"kasso.tapes", both}},
       {{"kasso.tapes", kHeader + "5,1:00,,,,,\n6,2:00,,,,,\n7,,Keller,,,,\n"}},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n6,2:00,,,,,\n7,,Keller,,,,\n"}},
       "",
       true},
      // Tape 5 keeps this save's line, tape 6 stays out as the other version took it out.
      {"TheSameTapeChangedMeanwhile",
       {{"kasso.tapes", both}, {"kasso.tapes.~1~", "old"}},
       {{"kasso.tapes", kHeader + "5,2:00,,,,,\n"}},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n"},
        {"kasso.tapes.~1~", "old"},
        {"kasso.tapes.~2~", kHeader + "5,2:00,,,,,\n"}},
       "kasso.tapes.~2~",
       true},
      {"RemovedMeanwhile",
       {{"kasso.tapes", five}},
       {{"kasso.tapes", ""}},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n"}},
       ""},
      {"MisreadMeanwhile",
       {{"kasso.tapes", five}},
       {{"kasso.tapes", misread}},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n"}, {"kasso.tapes.~1~", misread}},
       "kasso.tapes.~1~"},
      {"SavedOverAMisreading",
       {{"kasso.tapes", misread}},
       {},
       {{"kasso.tapes", kHeader + "5,3:00,,,,,\n"}, {"kasso.tapes.~1~", misread}},
       "kasso.tapes.~1~"},
  };
  for (const Case& c : cases) {
    testing::FakeFileSystem files;
    files.files = c.before;
    const LoadedShelf loaded = loadShelf(files, "kasso.tapes");
    // Applied after the load, so that loaded holds an outdated picture of the file by the time
    // saveShelf runs.
    for (const auto& [name, bytes] : c.between) {
      if (bytes.empty()) {
        files.files.erase(name);
      } else {
        files.files[name] = bytes;
      }
    }
    // The change is made on a copy, since saveShelf needs the shelf as it was loaded to find that
    // only tape 5 differs.
    Shelf changed = loaded.reading.shelf;
    changed.tape("5").length = 180;
    const SavedShelf result = saveShelf(files, "kasso.tapes", changed, loaded);
    EXPECT_FALSE(result.failure) << c.name;
    EXPECT_EQ(result.backup, c.backup) << c.name;
    // True where the version found at the save could be read as a shelf and differs from the
    // loaded one. A file removed or misread meanwhile gives false, as there is nothing to merge
    // into.
    EXPECT_EQ(result.merged, c.merged) << c.name;
    EXPECT_EQ(files.files, c.after) << c.name;
  }
}

TEST(ShelfStore, AFailedSaveLeavesTheFileAsItWas) {
  testing::FakeFileSystem files;
  files.files["kasso.tapes"] = kHeader;
  const LoadedShelf loaded = loadShelf(files, "kasso.tapes");
  // Set after the load so that only the commit fails; its number has to come back in the result,
  // and the file must still hold the bare header with no backup beside it.
  files.commitFault = 61;
  EXPECT_EQ(saveShelf(files, "kasso.tapes", shelfWith("5", 180), loaded).failure.number(), 61);
  EXPECT_EQ(files.files, (Files{{"kasso.tapes", kHeader}}));
}

}  // namespace
}  // namespace kasso
