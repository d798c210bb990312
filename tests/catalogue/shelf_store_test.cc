#include "catalogue/shelf_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fake_file_system.h"

namespace kasso {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kHeader = "number,length,place,lent to,lent on,due,note\n";

Shelf shelfWith(const char* number, std::int64_t length) {
  Shelf shelf;
  shelf.tape(number).length = length;
  return shelf;
}

TEST(ShelfStore, AMissingFileIsAShelfWithNothingKnownAndALargeOneIsRefusedUnread) {
  testing::FakeFileSystem files;
  const LoadedShelf missing = loadShelf(files, "kasso.tapes");
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.loaded());
  EXPECT_TRUE(missing.reading.shelf.tapes.empty());

  files.files["kasso.tapes"] = kHeader + std::string(kShelfFileBytes, '\n');
  const LoadedShelf large = loadShelf(files, "kasso.tapes");
  EXPECT_TRUE(large.exists && large.tooLarge && !large.loaded());
  std::size_t asked = 0;
  for (std::size_t size : files.readSizes) asked += size;
  EXPECT_LE(asked, kShelfFileBytes + 4096);

  files.refused["kasso.tapes"] = 75;
  const LoadedShelf refused = loadShelf(files, "kasso.tapes");
  EXPECT_TRUE(refused.exists);
  EXPECT_EQ(refused.failure.number(), 75);
}

TEST(ShelfStore, KeepsTheOtherVersionAsABackupWhenTheFileChangedOrWasMisread) {
  struct Case {
    const char* name;
    Files before;   ///< as the load found them
    Files between;  ///< written by another program before the save
    Files after;
    std::string backup;
  };
  const std::string saved = kHeader + "5,3:00,,,,,\n";
  const std::string other = kHeader + "6,1:00,,,,,\n";
  const std::string misread = kHeader + "5,E-180,,,,,\n";
  const Case cases[] = {
      {"NoFile", {}, {}, {{"kasso.tapes", saved}}, ""},
      {"Unchanged", {{"kasso.tapes", other}}, {}, {{"kasso.tapes", saved}}, ""},
      {"WrittenMeanwhile",
       {},
       {{"kasso.tapes", other}},
       {{"kasso.tapes", saved}, {"kasso.tapes.~1~", other}},
       "kasso.tapes.~1~"},
      {"ChangedMeanwhile",
       {{"kasso.tapes", kHeader}, {"kasso.tapes.~1~", "old"}},
       {{"kasso.tapes", other}},
       {{"kasso.tapes", saved}, {"kasso.tapes.~1~", "old"}, {"kasso.tapes.~2~", other}},
       "kasso.tapes.~2~"},
      {"SavedOverAMisreading",
       {{"kasso.tapes", misread}},
       {},
       {{"kasso.tapes", saved}, {"kasso.tapes.~1~", misread}},
       "kasso.tapes.~1~"},
  };
  for (const Case& c : cases) {
    testing::FakeFileSystem files;
    files.files = c.before;
    const LoadedShelf loaded = loadShelf(files, "kasso.tapes");
    for (const auto& [name, bytes] : c.between) files.files[name] = bytes;
    const SavedShelf result = saveShelf(files, "kasso.tapes", shelfWith("5", 180), loaded);
    EXPECT_FALSE(result.failure) << c.name;
    EXPECT_EQ(result.backup, c.backup) << c.name;
    EXPECT_EQ(files.files, c.after) << c.name;
  }
}

TEST(ShelfStore, AFailedSaveLeavesTheFileAsItWas) {
  testing::FakeFileSystem files;
  files.files["kasso.tapes"] = kHeader;
  const LoadedShelf loaded = loadShelf(files, "kasso.tapes");
  files.commitFault = 61;
  EXPECT_EQ(saveShelf(files, "kasso.tapes", shelfWith("5", 180), loaded).failure.number(), 61);
  EXPECT_EQ(files.files, (Files{{"kasso.tapes", kHeader}}));
}

}  // namespace
}  // namespace kasso
