// The menu's save over a file that another program wrote while the menu ran. The fake file
// system plays the other writer at the moment the save asks for the lock, which is when a
// second kasso's save would have finished.

#include "catalogue/catalogue_save.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "commands/command.h"
#include "commands/merge_notice.h"
#include "screens/main_menu.h"
#include "support/fakes.h"

namespace kasso {
namespace {

using Files = std::map<std::string, std::string>;

// Each film's last three fields repeat one digit, which makes rows easy to tell apart in the
// expected files: D,4,4,2 is the new film's own 4s under the number 2 that it takes over from B.
const std::string kLoaded = "A,1,1,1\r\nB,2,2,2\r\nC,3,3,3\r\n";
// n: number 2 (B) becomes D, at its place by title.
const std::string kReplaceTwo = "n 2 <Enter> D <Enter> 4 <Enter> 4 <Enter> ";

// The notices a run of the menu would print at its end.
std::vector<std::string> notices(const ProgramState& state) {
  std::vector<std::string> texts;
  // changedSaves is walked in order, so the texts can be compared with a case's list as a whole.
  // One save may give several lines: the summary first, then a line for a film that both sides
  // changed.
  for (const ChangedSave& save : state.changedSaves) {
    for (std::string& line : changedSaveNotice(save.name, save.outcome, save.outcome.backup))
      texts.push_back(std::move(line));
  }
  return texts;
}

// Runs the menu on kasso.dat with the keys and then q; `elsewhere` changes the files when the
// save asks for the lock.
void runMenu(testing::World& world, const std::string& keys,
             const std::function<void(Files&)>& elsewhere) {
  // The catalogue must be in place before runProgram, whose start loads it; this is the version
  // that the later save compares the file with.
  world.files.files["kasso.dat"] = kLoaded;
  int locks = 0;
  world.files.beforeLock = [&](const std::string&) {
    // The first lock belongs to the load at the start and the second to the save after q. Changing
    // the files at the first one would hand the change to the load, and the save would then find
    // nothing new.
    if (++locks == 2) elsewhere(world.files.files);
  };
  world.keys.add(keys + "q");
  // ASSERT_EQ needs a function returning void, and on failure it leaves runMenu alone: the calling
  // test goes on to its own checks.
  ASSERT_EQ(runProgram(world.ctx), 0);
}

// What the first line of a notice adds when the save kept the file it replaced as backup N.
std::string keptAs(int number) {
  // keptAs(1) names kasso.dat.~1~ and keptAs(2) names kasso.dat.~2~, the number expected when the
  // first is already taken.
  const std::string backup = "kasso.dat.~" + std::to_string(number) + "~";
  return "; the version it replaced is kept as " + backup + " ('kasso merge --union " + backup +
         " kasso.dat' puts back every film of it that kasso.dat lacks)";
}

// The save has three versions to weigh: what was loaded, the table with the user's replacements,
// and what the file holds now. Each case fixes the keys for the second and the change for the
// third, then states the files and notices that must come out.
TEST(MenuSave, MergesWhatAnotherProgramWroteMeanwhile) {
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(Files&)> elsewhere;
    Files after;  // every file afterwards
    std::vector<std::string> notices;
  };
  // The loaded file with B replaced by D. D stands after C because rows are ordered by title, not
  // by number.
  const std::string mine = "A,1,1,1\r\nC,3,3,3\r\nD,4,4,2\r\n";
  const std::string other = "A,1,1,1\r\nB,9,9,2\r\nC,3,3,3\r\n";  // B replaced elsewhere
  // B is gone and X and Y are new, so a merge with the user's D has a removal, two additions and a
  // film changed on both sides to settle.
  const std::string removedAndAdded = "A,1,1,1\r\nC,3,3,3\r\nX,6,6,6\r\nY,7,7,7\r\n";
  // Where films were removed elsewhere and the user replaced one, the expected files include the
  // other version as a backup; a mere addition leaves none, since the merge loses nothing of it. A
  // film replaced elsewhere counts as one added and one removed, and both replacements stay, here
  // D and B under number 2. Replacing the same film twice counts once: B becomes D, then E, and
  // only E,5,5,2 is saved.
  const Case cases[] = {
      {"nothing", kReplaceTwo, [](Files&) {}, {{"kasso.dat", mine}}, {}},
      {"a film added",
       kReplaceTwo,
       [](Files& files) { files["kasso.dat"] = "A,1,1,1\r\nAb,5,5,5\r\nB,2,2,2\r\nC,3,3,3\r\n"; },
       {{"kasso.dat", "A,1,1,1\r\nAb,5,5,5\r\nC,3,3,3\r\nD,4,4,2\r\n"}},
       {"kasso.dat had changed since it was loaded: 1 film added elsewhere kept, your 1 "
        "replacement applied"}},
      {"a film replaced twice, another removed and two added elsewhere",
       kReplaceTwo + "n 2 <Enter> E <Enter> 5 <Enter> 5 <Enter> ",
       [](Files& files) { files["kasso.dat"] = "B,2,2,2\r\nC,3,3,3\r\nX,6,6,6\r\nY,7,7,7\r\n"; },
       {{"kasso.dat", "C,3,3,3\r\nE,5,5,2\r\nX,6,6,6\r\nY,7,7,7\r\n"},
        {"kasso.dat.~1~", "B,2,2,2\r\nC,3,3,3\r\nX,6,6,6\r\nY,7,7,7\r\n"}},
       {"kasso.dat had changed since it was loaded: 2 films added elsewhere kept, 1 film "
        "removed elsewhere left out, your 1 replacement applied" +
        keptAs(1)}},
      {"the replaced film taken out elsewhere, and films added",
       kReplaceTwo,
       [&](Files& files) { files["kasso.dat"] = removedAndAdded; },
       {{"kasso.dat", "A,1,1,1\r\nC,3,3,3\r\nD,4,4,2\r\nX,6,6,6\r\nY,7,7,7\r\n"},
        {"kasso.dat.~1~", removedAndAdded}},
       {"kasso.dat had changed since it was loaded: 2 films added elsewhere kept, 1 film "
        "removed elsewhere left out, your 1 replacement applied" +
            keptAs(1),
        "kasso.dat: \"B\" (2): you replaced it by \"D\", another program took it out: \"D\" "
        "kept"}},
      {"the replaced film replaced elsewhere too",
       kReplaceTwo,
       [&](Files& files) { files["kasso.dat"] = other; },
       {{"kasso.dat", "A,1,1,1\r\nB,9,9,2\r\nC,3,3,3\r\nD,4,4,2\r\n"}, {"kasso.dat.~1~", other}},
       {"kasso.dat had changed since it was loaded: 1 film added elsewhere kept, 1 film removed "
        "elsewhere left out, your 1 replacement applied" +
            keptAs(1),
        "kasso.dat: \"B\" (2): you replaced it by \"D\", another program replaced it by \"B\": "
        "\"D\" and \"B\" kept"}},
      {"half the file, with an older backup",
       kReplaceTwo,
       [&](Files& files) {
         // With just A left, B and C both count as removed elsewhere. C stays out, while D is
         // saved because the user's replacement outlives the removal of B.
         files["kasso.dat"] = "A,1,1,1\r\n";
         // An older backup must not be overwritten: its bytes stay as they are and the new backup
         // takes the next number, 2.
         files["kasso.dat.~1~"] = "alt";
       },
       {{"kasso.dat", "A,1,1,1\r\nD,4,4,2\r\n"},
        {"kasso.dat.~1~", "alt"},
        {"kasso.dat.~2~", "A,1,1,1\r\n"}},
       {"kasso.dat had changed since it was loaded: 2 films removed elsewhere left out, your 1 "
        "replacement applied" +
            keptAs(2),
        "kasso.dat: \"B\" (2): you replaced it by \"D\", another program took it out: \"D\" "
        "kept"}},
      {"no catalogue any more",
       kReplaceTwo + "b <Down> <Enter> ",  // a look at the list changes nothing
       [](Files& files) { files["kasso.dat"] = testing::catalogueRecords(201); },
       {{"kasso.dat", mine}, {"kasso.dat.~1~", testing::catalogueRecords(201)}},
       {"kasso.dat had changed since it was loaded: the other version is kept as kasso.dat.~1~"}},
      {"nothing replaced: the other version stays as it is",
       "",
       [](Files& files) { files["kasso.dat"] = "A , 1,1,1\r\n"; },  // a save would drop blanks
       {{"kasso.dat", "A , 1,1,1\r\n"}},
       {"kasso.dat had changed since it was loaded: 2 films removed elsewhere left out, you "
        "replaced no film, so it is left as it is"}},
      {"removed",
       kReplaceTwo,
       [](Files& files) { files.erase("kasso.dat"); },
       {{"kasso.dat", mine}},
       {"kasso.dat had been removed since it was loaded; it is saved anew"}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that files, locks and recorded saves of one case can't reach
    // the next.
    testing::World world;
    runMenu(world, c.keys, c.elsewhere);
    // The whole map is compared, so a backup too many or a file left behind fails the case just as
    // wrong contents do.
    EXPECT_EQ(world.files.files, c.after) << c.what;
    EXPECT_EQ(notices(world.state), c.notices) << c.what;
  }
}

// The log is compared entry by entry. The unlock after the first read shows that the lock is free
// while the user works in the menu, and the second read inside the save's lock shows that the file
// is looked at again before the commit, with no gap in which another save could slip in.
TEST(MenuSave, HoldsTheLockAroundItsLoadAndItsSaveOnly) {
  testing::World world;
  runMenu(world, kReplaceTwo, [](Files&) {});
  EXPECT_EQ(world.files.log, (std::vector<std::string>{
                                 "lock kasso.dat", "read kasso.dat", "unlock kasso.dat",  // start
                                 "lock kasso.dat", "read kasso.dat", "commit kasso.dat",  // q
                                 "unlock kasso.dat"}));
}

// Both halves use one world: a start that fails on the lock must not prevent a second one from
// succeeding once the lock is free.
TEST(MenuSave, ALockHeldElsewhereFailsTheLoadAndTheSaveWritingNothing) {
  testing::World world;
  world.files.files["kasso.dat"] = kLoaded;
  world.files.lockHolders["kasso.dat"] = 4242;
  EXPECT_EQ(testing::failureNumber([&] { StartUp(world.ctx); }), failure::kPermissionDenied);
  EXPECT_EQ(world.state.failureContext, "datei");

  world.files.lockHolders.clear();
  StartUp(world.ctx);
  world.files.lockHolders["kasso.dat"] = 4242;
  // A change made straight in the table gives the save something to write; an unchanged table
  // would leave the file alone even without the lock.
  world.table[0].title = "Neu";
  EXPECT_EQ(testing::failureNumber([&] { QuitAndSave(world.ctx); }), failure::kPermissionDenied);
  // Neither the catalogue nor a backup may have been written, since the map holds the loaded file
  // and nothing else.
  EXPECT_EQ(world.files.files, (Files{{"kasso.dat", kLoaded}}));
}

TEST(MenuSave, AStrayFileInTheLocksPlaceLetsTheMenuLoadAndSaveAndIsToldOnce) {
  testing::World world;
  const StrayLockFile stray{".kasso.dat.lock", "bob", StrayLockFile::Kind::OtherUsers, true};
  world.files.strayLocks["kasso.dat"] = stray;
  runMenu(world, kReplaceTwo, [](Files&) {});
  EXPECT_EQ(world.files.files, (Files{{"kasso.dat", "A,1,1,1\r\nC,3,3,3\r\nD,4,4,2\r\n"}}));
  // The load and the save both ask for the lock and both meet the stray file, yet one entry is
  // expected, so the user reads the advice once.
  ASSERT_EQ(world.state.strayLocks.size(), 1u);
  EXPECT_EQ(world.state.strayLocks[0].name, "kasso.dat");
  EXPECT_EQ(strayLockText(world.state.strayLocks[0].stray),
            ".kasso.dat.lock belongs to bob and no kasso holds it; remove it or ask bob");
}

TEST(MenuSave, ASaveTriedAgainAfterAFailureKeepsNoSecondBackup) {
  testing::World world;
  world.files.files["kasso.dat"] = kLoaded;
  StartUp(world.ctx);
  world.table[0].title = "Neu";  // A replaced, while another program replaced it by Fremd
  world.files.files["kasso.dat"] = "Fremd,1,1,1\r\n";
  // Both attempts run with the same table and state, as when a user tries the save again after an
  // error.
  const auto save = [&] { saveLocked(world.catalogue, "kasso.dat", world.table, world.state); };
  // The backup's 13 bytes are written, the merge's 24 are not.
  world.files.writeFault = testing::FakeFileSystem::Fault{20, failure::kDiskFull};
  // The limit of 20 bytes lies between the two writes, so the failure comes at the point where the
  // backup exists and the merge does not.
  EXPECT_EQ(testing::failureNumber(save), failure::kDiskFull);
  // The failed write must leave the other program's version whole.
  EXPECT_EQ(world.files.files.at("kasso.dat"), "Fremd,1,1,1\r\n");
  world.files.writeFault.reset();
  EXPECT_EQ(testing::failureNumber(save), 0);
  // A was replaced on both sides, so Fremd and Neu both stay; B and C were removed elsewhere and
  // are left out. A retry that made a fresh backup would add kasso.dat.~2~ to the map and fail
  // here.
  EXPECT_EQ(world.files.files, (Files{{"kasso.dat", "Fremd,1,1,1\r\nNeu,1,1,1\r\n"},
                                      {"kasso.dat.~1~", "Fremd,1,1,1\r\n"}}));
}

}  // namespace
}  // namespace kasso
