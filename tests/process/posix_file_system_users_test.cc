/*
 * Checks loading, saving and backing up a catalogue for a user without the rights, past a file
 * size limit, and with files that belong to someone else. Such attempts run in a child process,
 * because dropped rights and a lowered limit are not meant to reach the tests that follow. The
 * test lays out files, modes and table before the fork; of the child only its exit status and its
 * changes to the files come back, and the parent checks them with its own rights.
 */
#include "platform/posix_catalogue_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kasso {
namespace {

// Runs body in a child process and returns its exit status (1000 + the signal when a signal
// ended it). Unprivileged runs it as nobody when the tests run as root, who passes every
// permission check.
int inChild(bool unprivileged, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // Groups go first, then gid, then uid, because nobody may no longer change the first two.
    // Root's extra groups could otherwise still open files to the child. 250 marks a failed step.
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(250);
    // _exit skips the exit handlers and buffered output inherited from the parent. It carries only
    // 8 bits, so body must return 0 to 255.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(PosixCatalogueTest, LoadRefusesFilesTheUserMayNotRead) {
  write("unreadable", "A,1,2,3\r\n");
  restrict("unreadable", 0);
  stdfs::create_directory(path("locked"));
  write("locked/kasso.dat", "A,1,2,3\r\n");
  // Here the directory's mode 0 bars the way, whatever the file's own mode is.
  restrict("locked", 0);
  for (const char* name : {"unreadable", "locked/kasso.dat"})
    EXPECT_EQ(inChild(true, [&] { return load(path(name)); }), 75) << name;
}

TEST_F(PosixCatalogueTest, SaveInReadOnlyPlacesKeepsTheOldFile) {
  stdfs::create_directory(path("read-only directory"));
  write("read-only directory/kasso.dat", testing::catalogueRecords(5));
  restrict("read-only directory", 0555);
  stdfs::create_directory(path("open directory"));
  restrict("open directory", 0777);
  write("open directory/kasso.dat", testing::catalogueRecords(5));
  // The directory would allow a rename over this file, so the save has to heed the file's own mode
  // to refuse.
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
  // 0333 lets files be made and opened by name, but not listed.
  restrict("unlisted", 0333);
  fillTable(1);
  EXPECT_EQ(inChild(true, [&] { return save(path("unlisted/kasso.dat")); }), 0);
  EXPECT_EQ(read("unlisted/kasso.dat"), "Neu 0,100,1:40,0\r\n");
}

TEST_F(PosixCatalogueTest, DiskFullKeepsTheOldFileWhole) {
  write("kasso.dat", testing::catalogueRecords(5));
  fillTable(200);
  const int number = inChild(false, [&] {
    ignoreFileSizeSignal();
    // With the signal ignored, a write past this limit fails with an error instead of ending the
    // child. A record like Neu 0,100,1:40,0 with its \r\n takes 18 bytes, so 200 come to about
    // 3600, well over 1000.
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 251;
    return save(path("kasso.dat"));
  });
  EXPECT_EQ(number, 61);
  EXPECT_EQ(read("kasso.dat"), testing::catalogueRecords(5));
  // No part-written file may stay behind.
  EXPECT_EQ(entries(), std::set<std::string>{path("kasso.dat")});
}

TEST_F(PosixCatalogueTest, ABackupIsALinkUnderTheNextFreeNumberAndReplacesNone) {
  write("kasso.dat", "Fremd,1,2,3\r\n");
  write("kasso.dat.~1~", "eins");
  write("kasso.dat.~3~", "drei");
  write("kasso.dat.~x~", "x");
  const Kept kept = files.keepBackup(path("kasso.dat"));
  EXPECT_FALSE(kept.failure);
  // One above the highest number, 3 + 1 = 4: the gap at 2 stays empty and ~x~ counts as no number.
  EXPECT_EQ(kept.name, path("kasso.dat.~4~"));
  EXPECT_EQ(read("kasso.dat.~4~"), "Fremd,1,2,3\r\n");
  EXPECT_EQ(stdfs::hard_link_count(path("kasso.dat")), 2u);  // no copy
  EXPECT_EQ(read("kasso.dat.~1~") + read("kasso.dat.~3~"), "einsdrei");

  // Where the directory cannot be listed, the numbers are tried from 1 on.
  stdfs::create_directory(path("unlisted"));
  write("unlisted/kasso.dat", "Fremd,1,2,3\r\n");
  write("unlisted/kasso.dat.~1~", "eins");
  restrict("unlisted", 0333);
  // Only a number gets out of the child, so the names are compared inside it.
  EXPECT_EQ(inChild(true,
                    [&] {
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

TEST_F(PosixCatalogueTest, ALoadNeedsNoLockWhereNoneCanBeMadeAndAnyNameHasOne) {
  stdfs::create_directory(path("read-only"));
  write("read-only/kasso.dat", testing::catalogueRecords(2));
  restrict("read-only", 0555);
  EXPECT_EQ(inChild(true,
                    [&] {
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
  // Root may hand the new file to nobody again. A member may set a group it belongs to but cannot
  // give a file to root, so the owner becomes nobody.
  const Case cases[] = {
      {"root saving another user's file", kNobody, false, kNobody},
      {"a member of the file's group", 0, true, kNobody},
  };
  for (const Case& c : cases) {
    write("shared/kasso.dat", "Alt,1,2,3\r\n");
    ASSERT_EQ(chown(path("shared/kasso.dat").c_str(), c.owner, kGroup), 0);
    chmod(path("shared/kasso.dat").c_str(), 0664);
    fillTable(1);
    // An unprivileged inChild would drop every extra group, but this saver needs kGroup to be
    // allowed to set it.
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

}  // namespace
}  // namespace kasso
