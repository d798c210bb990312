/*
 * Runs loading, saving, locking and backing up of a catalogue through PosixFileSystem on real
 * files in a scratch directory, and checks the failure number, the bytes, the permission bits and
 * the directory entries that result. The fixture shares one channel, table and state between its
 * helpers, so a test typically fills the table, saves it and reads the file back. Cases that
 * depend on permissions run in a forked child that gives up root; only its exit status and its
 * changes to the files reach the parent.
 */
#include "platform/files/posix_file_system.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_save.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "support/fakes.h"
#include "support/files.h"

namespace kasso {
namespace {

using namespace std::string_literals;
namespace stdfs = std::filesystem;
using State = CatalogueChannel::State;

constexpr uid_t kNobody = 65534;

// Runs body in a child process and returns its exit status (1000 + the signal when a signal
// ended it). Unprivileged runs it as nobody when the tests run as root, who passes every
// permission check.
int inChild(bool unprivileged, const std::function<int()>& body) {
  // The child works on a copy of the memory, so what body does to the table or the channel is
  // lost, and a failed EXPECT in it would not count. It has to report through its return value.
  const pid_t child = fork();
  if (child == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Exit status 250 marks a failed switch, apart from the failure numbers the tests
    // expect.
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(250);
    // _exit runs no destructors, so the child does not tear down the fixture and the scratch
    // directory that the parent still uses. Only the low eight bits get through, which is enough
    // for numbers such as 53 or 76.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An exit status is at most 255, so a result above 1000 is always a signal; SIGKILL, for
  // example, gives 1009.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A file name and the failure that a load or save of it raises.
struct NameCase {
  // A std::string rather than a C string, because some cases hold a zero byte inside the name.
  std::string name;
  int number;
};

// The order of the members counts: dir is built from scratch, and channel is bound to files, so
// each must come after what it uses.
struct PosixCatalogueTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-test"};
  const std::string dir = scratch.path;
  PosixFileSystem files;
  CatalogueChannel channel{files};
  FilmTable table;
  ProgramState state;
  std::vector<std::string> restricted;

  void SetUp() override {
    chmod(dir.c_str(), 0755);  // nobody must reach the files of the unprivileged tests
  }
  // Runs before the members are destroyed, while scratch still exists. Names are opened in the
  // order they were restricted, so a directory restricted before a file inside it is passable
  // again when the file's turn comes.
  void TearDown() override {
    for (const std::string& name : restricted) chmod(name.c_str(), 0755);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // write returns. An existing file is emptied and rewritten in place, keeping its owner and
    // mode.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return testing::fileBytes(path(name)); }
  void restrict(const std::string& name, mode_t mode) {
    restricted.push_back(path(name));
    chmod(path(name).c_str(), mode);
  }
  // Lists hidden names too, so a leftover lock or temporary file shows up in a comparison. Links
  // to directories are listed but not entered.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : stdfs::recursive_directory_iterator(dir))
      names.insert(entry.path().string());
    return names;
  }
  // lstat describes a link itself and not its target, which the S_ISLNK checks rely on.
  mode_t modeOf(const std::string& name) const {
    struct stat status {};
    lstat(path(name).c_str(), &status);
    return status.st_mode;
  }

  int load(const std::string& name) {
    return testing::failureNumber([&] { loadCatalogue(channel, name, table, state); });
  }
  int save(const std::string& name) {
    return testing::failureNumber([&] { saveCatalogue(channel, name, table); });
  }
  void fillTable(int films) {
    // Ends the rows left by an earlier load first, so that after loading 50 records fillTable(2)
    // saves two and not 50. Row 0 is saved as "Neu 0,100,1:40,0" and CR LF.
    table.markAllEnded();
    for (int row = 0; row < films; ++row)
      table[row] = FilmRow{"Neu " + std::to_string(row), "100", "1:40", std::to_string(row)};
  }
};

TEST_F(PosixCatalogueTest, LoadOpensOnlyExistingRegularFiles) {
  write("file", "A,1,2,3\r\n");
  stdfs::create_directory(path("directory"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  // The s suffix keeps the part after the zero byte; without it the name would end at "nul" and be
  // just another missing file. The name of 300 letters exceeds Linux's limit of 255 bytes for one
  // path component.
  const NameCase cases[] = {
      {path("missing"), 53},
      {path("no directory/kasso.dat"), 76},
      {path("file/kasso.dat"), 76},
      {path("directory"), 75},
      {path("fifo"), 53},  // a FIFO without a writer would block a plain open
      {"/dev/zero", 53},   // an endless device would never reach its end
      {"", 53},
      {path("nul\0byte"s), 64},
      {path(std::string(300, 'n')), 64},
  };
  for (const NameCase& c : cases) {
    // Set anew for each case, so every one of these failures has to leave the table as it was.
    table[0].title = "kept";
    EXPECT_EQ(load(c.name), c.number) << c.name;
    EXPECT_EQ(table[0].title, "kept") << c.name;
    EXPECT_EQ(channel.state(), State::Closed) << c.name;
  }
}

TEST_F(PosixCatalogueTest, LoadRefusesFilesTheUserMayNotRead) {
  write("unreadable", "A,1,2,3\r\n");
  restrict("unreadable", 0);
  stdfs::create_directory(path("locked"));
  write("locked/kasso.dat", "A,1,2,3\r\n");
  // Closed only after the file inside has been written, since without root the test itself could
  // not create it afterwards.
  restrict("locked", 0);
  for (const char* name : {"unreadable", "locked/kasso.dat"})
    EXPECT_EQ(inChild(true, [&] { return load(path(name)); }), 75) << name;
}

TEST_F(PosixCatalogueTest, SaveRefusesNamesThatAreNoRegularFile) {
  write("file", "old");
  stdfs::create_directory(path("directory"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  fillTable(3);
  // Some numbers differ from those of a load: the FIFO gives 75 here and 53 there, and the empty
  // name 52 instead of 53.
  const NameCase cases[] = {
      {path("no directory/kasso.dat"), 76},
      {path("file/kasso.dat"), 76},
      {path("directory"), 75},
      {path("fifo"), 75},
      {"/dev/null", 75},
      {"", 52},
      {path("nul\0byte"s), 64},
      {path(std::string(300, 'n')), 64},
  };
  const std::set<std::string> before = entries();
  for (const NameCase& c : cases) {
    EXPECT_EQ(save(c.name), c.number) << c.name;
    EXPECT_EQ(channel.state(), State::Closed) << c.name;
    EXPECT_EQ(entries(), before) << c.name;  // nothing created, no temporary file left
  }
  EXPECT_EQ(read("file"), "old");
  // A save that renamed a new file over the FIFO would have turned it into a regular file.
  EXPECT_TRUE(S_ISFIFO(modeOf("fifo")));
}

TEST_F(PosixCatalogueTest, SaveInReadOnlyPlacesKeepsTheOldFile) {
  stdfs::create_directory(path("read-only directory"));
  write("read-only directory/kasso.dat", testing::catalogueRecords(5));
  restrict("read-only directory", 0555);
  stdfs::create_directory(path("open directory"));
  restrict("open directory", 0777);
  write("open directory/kasso.dat", testing::catalogueRecords(5));
  // The directory is open to all, so a rename over the file would succeed whatever the file's own
  // mode is. The refusal has to come from looking at the 0444 of the file.
  restrict("open directory/kasso.dat", 0444);
  fillTable(20);
  const std::set<std::string> before = entries();
  for (const char* name : {"read-only directory/kasso.dat", "open directory/kasso.dat"}) {
    EXPECT_EQ(inChild(true, [&] { return save(path(name)); }), 75) << name;
    EXPECT_EQ(read(name), testing::catalogueRecords(5)) << name;
  }
  EXPECT_EQ(entries(), before);
}

TEST_F(PosixCatalogueTest, SaveNeedsNoRightToListTheDirectory) {
  stdfs::create_directory(path("unlisted"));
  // Mode 0333 allows creating and reaching files but not reading the list of names, so the save
  // has to manage without scanning the directory.
  restrict("unlisted", 0333);
  fillTable(1);
  EXPECT_EQ(inChild(true, [&] { return save(path("unlisted/kasso.dat")); }), 0);
  EXPECT_EQ(read("unlisted/kasso.dat"), "Neu 0,100,1:40,0\r\n");
}

TEST_F(PosixCatalogueTest, DiskFullKeepsTheOldFileWhole) {
  write("kasso.dat", testing::catalogueRecords(5));
  fillTable(200);
  const int number = inChild(false, [&] {
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the save can report.
    ignoreFileSizeSignal();
    // The 200 records take at least 18 bytes each, 3600 in all, so the limit of 1000 is hit during
    // the write. It holds for the whole process, which is why this runs in a child, and it binds
    // root too.
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 251;
    return save(path("kasso.dat"));
  });
  EXPECT_EQ(number, 61);
  EXPECT_EQ(read("kasso.dat"), testing::catalogueRecords(5));
  EXPECT_EQ(entries(), std::set<std::string>{path("kasso.dat")});
}

TEST_F(PosixCatalogueTest, SaveReplacesTheFileAndKeepsItsPermissionBits) {
  write("kasso.dat", testing::catalogueRecords(50));
  chmod(path("kasso.dat").c_str(), 0640);
  ASSERT_EQ(load(path("kasso.dat")), 0);
  fillTable(2);
  EXPECT_EQ(save(path("kasso.dat")), 0);
  EXPECT_EQ(read("kasso.dat"), "Neu 0,100,1:40,0\r\nNeu 1,100,1:40,1\r\n");
  EXPECT_EQ(modeOf("kasso.dat") & 07777, 0640u);
  EXPECT_EQ(entries(), std::set<std::string>{path("kasso.dat")});

  // The mask turns the usual 0666 of a new file into 0640. It is put back right after the save,
  // since it applies to the whole process.
  const mode_t mask = umask(027);
  EXPECT_EQ(save(path("new.dat")), 0);
  umask(mask);
  EXPECT_EQ(modeOf("new.dat") & 07777, 0640u);
  EXPECT_EQ(read("new.dat"), read("kasso.dat"));
}

TEST_F(PosixCatalogueTest, SaveThroughASymlinkReplacesItsTargetAndKeepsTheLink) {
  stdfs::create_directory(path("real"));
  write("real/kasso.dat", testing::catalogueRecords(3));
  stdfs::create_symlink("real/kasso.dat", path("kasso.dat"));
  // The link's text is relative to the directory that holds the link, not to the working
  // directory. Its target does not exist yet, so the save has to create real/later.dat and leave
  // the link alone.
  stdfs::create_symlink("real/later.dat", path("dangling.dat"));
  fillTable(1);
  EXPECT_EQ(save(path("kasso.dat")), 0);
  EXPECT_TRUE(S_ISLNK(modeOf("kasso.dat")));
  EXPECT_EQ(stdfs::read_symlink(path("kasso.dat")), "real/kasso.dat");
  EXPECT_EQ(read("real/kasso.dat"), "Neu 0,100,1:40,0\r\n");

  EXPECT_EQ(save(path("dangling.dat")), 0);
  EXPECT_TRUE(S_ISLNK(modeOf("dangling.dat")));
  EXPECT_EQ(read("real/later.dat"), "Neu 0,100,1:40,0\r\n");
}

TEST_F(PosixCatalogueTest, SaveFollowsOnlyLinksOfTheUserOrOfRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to lchown it";
  // Each name is a link to "victim" through a chain of links with these owners.
  struct Case {
    const char* name;
    std::vector<uid_t> owners;  // of the first link, the second, ...
    int number;
  };
  const Case cases[] = {
      {"root's link", {0}, 0},
      {"nobody's link", {kNobody}, 75},
      {"root's link to nobody's", {0, kNobody}, 75},
  };
  for (const Case& c : cases) {
    // Written again for each case, because a save that is allowed replaces its content.
    write("victim", "Geheim,1,2,3\r\n");
    std::string link = c.name;
    for (std::size_t hop = 0; hop < c.owners.size(); ++hop) {
      // The last hop points to the victim, the others to the next link. With owners {0, kNobody},
      // root's link leads to a link with 0 appended to its name, which belongs to nobody and leads
      // to "victim".
      const std::string next =
          hop + 1 == c.owners.size() ? "victim" : std::string(c.name) + std::to_string(hop);
      stdfs::create_symlink(next, path(link));
      ASSERT_EQ(lchown(path(link).c_str(), c.owners[hop], c.owners[hop]), 0);
      link = next;
    }
    ASSERT_EQ(load(path(c.name)), 0) << c.name;  // reading through any link is harmless
    fillTable(1);
    const std::set<std::string> before = entries();
    EXPECT_EQ(save(path(c.name)), c.number) << c.name;
    EXPECT_EQ(read("victim"), c.number == 0 ? "Neu 0,100,1:40,0\r\n" : "Geheim,1,2,3\r\n")
        << c.name;
    EXPECT_TRUE(S_ISLNK(modeOf(c.name))) << c.name;
    EXPECT_EQ(entries(), before) << c.name;  // no temporary file left
  }
}

TEST_F(PosixCatalogueTest, ALinkPlantedWhileTheSaveWritesIsReplacedNotFollowed) {
  write("kasso.dat", "A,1,2,3\r\n");
  write("victim", "secret");
  ASSERT_EQ(load(path("kasso.dat")), 0);
  Opened<OutputFile> output = files.createForWriting(path("kasso.dat"));
  ASSERT_TRUE(output.file);
  // Swaps the file for a link between the opening of the output and its commit. The commit is
  // expected to give 75 and to leave both the link and its victim untouched.
  stdfs::remove(path("kasso.dat"));
  stdfs::create_symlink("victim", path("kasso.dat"));
  EXPECT_FALSE(output.file->write("new\r\n"));
  EXPECT_EQ(output.file->commit().number(), 75);
  // Destroys the output before the entries are compared, so anything it still had on disk must be
  // gone by then.
  output.file.reset();
  EXPECT_EQ(read("victim"), "secret");
  EXPECT_EQ(stdfs::read_symlink(path("kasso.dat")), "victim");
  EXPECT_EQ(entries(), (std::set<std::string>{path("kasso.dat"), path("victim")}));
}

TEST_F(PosixCatalogueTest, ABackupIsALinkUnderTheNextFreeNumberAndReplacesNone) {
  write("kasso.dat", "Fremd,1,2,3\r\n");
  write("kasso.dat.~1~", "eins");
  write("kasso.dat.~3~", "drei");
  write("kasso.dat.~x~", "x");
  // The new number is one above the highest taken, not the first gap: with 1 and 3 present it is 4
  // and not 2. The name with ~x~ does not count as a number.
  const Kept kept = files.keepBackup(path("kasso.dat"));
  EXPECT_FALSE(kept.failure);
  EXPECT_EQ(kept.name, path("kasso.dat.~4~"));
  EXPECT_EQ(read("kasso.dat.~4~"), "Fremd,1,2,3\r\n");
  EXPECT_EQ(stdfs::hard_link_count(path("kasso.dat")), 2u);  // no copy
  EXPECT_EQ(read("kasso.dat.~1~") + read("kasso.dat.~3~"), "einsdrei");

  // Where the directory cannot be listed, the numbers are tried from 1 on.
  stdfs::create_directory(path("unlisted"));
  write("unlisted/kasso.dat", "Fremd,1,2,3\r\n");
  write("unlisted/kasso.dat.~1~", "eins");
  restrict("unlisted", 0333);
  EXPECT_EQ(inChild(true,
                    [&] {
                      // Compared inside the child, because the returned name cannot leave it; the
                      // parent sees only 0 or 1. Number 1 is taken, so trying upwards ends at 2.
                      const Kept unlisted = files.keepBackup(path("unlisted/kasso.dat"));
                      return unlisted.name == path("unlisted/kasso.dat.~2~") ? 0 : 1;
                    }),
            0);
  EXPECT_EQ(read("unlisted/kasso.dat.~2~"), "Fremd,1,2,3\r\n");

  // Through a link, beside the file it names; a missing file keeps nothing.
  stdfs::create_directory(path("real"));
  write("real/films.dat", "Echt,1,2,3\r\n");
  stdfs::create_symlink("real/films.dat", path("link.dat"));
  EXPECT_EQ(files.keepBackup(path("link.dat")).name, path("real/films.dat.~1~"));
  EXPECT_EQ(read("real/films.dat.~1~"), "Echt,1,2,3\r\n");
  const Kept missing = files.keepBackup(path("missing.dat"));
  EXPECT_EQ(missing.name, "");
  EXPECT_FALSE(missing.failure);
}

TEST_F(PosixCatalogueTest, ALockedSaveOverAnotherVersionKeepsItAndLeavesNoFileOfItsOwn) {
  write("kasso.dat", testing::catalogueRecords(3));
  ASSERT_EQ(testing::failureNumber([&] { loadLocked(channel, path("kasso.dat"), table, state); }),
            0);
  write("other", "Fremd,1,2,3\r\n");
  // The rename puts a different file under the name that was loaded, as another program's save
  // would. The locked save still goes through, but first keeps that file as a numbered backup.
  stdfs::rename(path("other"), path("kasso.dat"));
  fillTable(1);
  state.edits.replacements.reset();  // the table changed otherwise
  EXPECT_EQ(testing::failureNumber([&] { saveLocked(channel, path("kasso.dat"), table, state); }),
            0);
  EXPECT_EQ(read("kasso.dat"), "Neu 0,100,1:40,0\r\n");
  EXPECT_EQ(read("kasso.dat.~1~"), "Fremd,1,2,3\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{path("kasso.dat"), path("kasso.dat.~1~")}));
}

TEST_F(PosixCatalogueTest, ALoadNeedsNoLockWhereNoneCanBeMadeAndAnyNameHasOne) {
  stdfs::create_directory(path("read-only"));
  write("read-only/kasso.dat", testing::catalogueRecords(2));
  restrict("read-only", 0555);
  EXPECT_EQ(inChild(true,
                    [&] {
                      // In a directory with mode 0555 nobody cannot create a lock file, and the
                      // load has to succeed all the same, with no time allowed for waiting.
                      return testing::failureNumber([&] {
                        loadLocked(channel, path("read-only/kasso.dat"), table, state,
                                   std::chrono::milliseconds(0));
                      });
                    }),
            0);
  EXPECT_EQ(entries().count(path("read-only/.kasso.dat.lock")), 0u);

  // The longest name has a lock too.
  const std::string longest(NAME_MAX, 'n');
  fillTable(1);
  EXPECT_EQ(testing::failureNumber([&] { saveLocked(channel, path(longest), table, state); }), 0);
  EXPECT_EQ(entries(),
            (std::set<std::string>{path("read-only"), path("read-only/kasso.dat"), path(longest)}));
}

TEST_F(PosixCatalogueTest, ALinkOfAnotherUserInADirectoryPartIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to lchown it";
  stdfs::create_directory(path("mine"));
  write("mine/kasso.dat", "Meins,1,2,3\r\n");
  stdfs::create_directory(path("shared"));
  stdfs::create_symlink(path("mine"), path("shared/sub"));
  ASSERT_EQ(lchown(path("shared/sub").c_str(), kNobody, kNobody), 0);
  stdfs::create_symlink("../mine", path("shared/own"));  // root's: followed
  fillTable(1);
  const std::set<std::string> before = entries();
  const std::string foreign = path("shared/sub/kasso.dat");
  EXPECT_EQ(save(foreign), 75);
  EXPECT_EQ(files.lock(foreign, std::chrono::milliseconds(0)).failure.number(), 75);
  EXPECT_EQ(files.keepBackup(foreign).failure.number(), 75);
  // Followed step by step, shared/sub/.. is the parent of "mine", which holds no "sub". The
  // expected 75, not the 76 of a missing directory, shows that the foreign link itself is refused.
  EXPECT_EQ(save(path("shared/sub/../sub/kasso.dat")), 75);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read("mine/kasso.dat"), "Meins,1,2,3\r\n");
  EXPECT_EQ(save(path("shared/own/kasso.dat")), 0);
  EXPECT_EQ(read("mine/kasso.dat"), "Neu 0,100,1:40,0\r\n");
}

TEST_F(PosixCatalogueTest, ASaveKeepsTheOwnerAndGroupWhereTheSaverMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root to make them";
  constexpr gid_t kGroup = 100;  // a group that nobody is not in
  stdfs::create_directory(path("shared"));
  restrict("shared", 0777);
  struct Case {
    const char* saver;
    uid_t owner;  // of the file before the save
    bool member;  // the saver, nobody, is made a member of the group (else it is root)
    uid_t ownerAfter;
  };
  // Root can hand the new file back to its old owner. An ordinary user cannot give a file away, so
  // in the second case it ends up owned by nobody, but a member may still set the group.
  const Case cases[] = {
      {"root saving another user's file", kNobody, false, kNobody},
      {"a member of the file's group", 0, true, kNobody},
  };
  for (const Case& c : cases) {
    write("shared/kasso.dat", "Alt,1,2,3\r\n");
    ASSERT_EQ(chown(path("shared/kasso.dat").c_str(), c.owner, kGroup), 0);
    chmod(path("shared/kasso.dat").c_str(), 0664);
    fillTable(1);
    // Forks by itself because inChild drops all supplementary groups, while this saver needs
    // kGroup to have write access through mode 0664.
    const pid_t child = fork();
    if (child == 0) {
      if (c.member && (setgroups(1, &kGroup) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(250);
      _exit(save(path("shared/kasso.dat")));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.saver;
    struct stat saved {};
    ASSERT_EQ(stat(path("shared/kasso.dat").c_str(), &saved), 0);
    EXPECT_EQ(read("shared/kasso.dat"), "Neu 0,100,1:40,0\r\n") << c.saver;
    EXPECT_EQ(saved.st_uid, c.ownerAfter) << c.saver;
    EXPECT_EQ(saved.st_gid, kGroup) << c.saver;
    EXPECT_EQ(saved.st_mode & 07777, 0664u) << c.saver;
  }
}

TEST_F(PosixCatalogueTest, MoreThan200RecordsAreAFailedLoad) {
  write("kasso.dat", testing::catalogueRecords(201));
  EXPECT_EQ(load(path("kasso.dat")), kTooManyRecords);
  // Unlike the failures that leave the table alone, this one comes after the first 200 records
  // have been stored, and the channel stays in Reading instead of Closed.
  EXPECT_EQ(table.filmCount(), 200);
  EXPECT_EQ(channel.state(), State::Reading);
  EXPECT_EQ(read("kasso.dat"), testing::catalogueRecords(201));
}

TEST_F(PosixCatalogueTest, NamesTypedWithUmlautsAreTheNamesTheShellShows) {
  EXPECT_EQ(linuxFileName("kasso.dat"), "kasso.dat");
  // toCp437 gives the name as it is typed in the program, where ä is the single byte 0x84; on disk
  // it has to be the two UTF-8 bytes C3 A4.
  EXPECT_EQ(linuxFileName(toCp437("Filme_äß.dat")), "Filme_äß.dat");
  fillTable(1);
  EXPECT_EQ(save(path(toCp437("Filme_ä.dat"))), 0);
  EXPECT_EQ(read("Filme_ä.dat"), "Neu 0,100,1:40,0\r\n");
  write("Zugvögel.dat", testing::catalogueRecords(2));
  EXPECT_EQ(load(path(toCp437("Zugvögel.dat"))), 0);
  EXPECT_EQ(table.filmCount(), 2);
}

TEST_F(PosixCatalogueTest, DemoCatalogueLoadsAndSavesBackByteIdentical) {
  const std::string demo = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  write("kasso.dat", demo);
  EXPECT_EQ(load(path("kasso.dat")), 0);
  // Makes sure that real records took part, since an empty catalogue would also come back
  // unchanged.
  EXPECT_GT(table.filmCount(), 20);
  EXPECT_EQ(save(path("kasso.dat")), 0);
  EXPECT_EQ(read("kasso.dat"), demo);
  EXPECT_EQ(entries(), std::set<std::string>{path("kasso.dat")});
}

}  // namespace
}  // namespace kasso
