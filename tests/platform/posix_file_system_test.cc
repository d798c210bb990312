/*
 * Loads, saves, locks and backs up catalogues on the real file system, mostly through the
 * fixture's channel and table, and compares failure numbers, file bytes and directory listings. A
 * typical test prepares files or links, takes a listing with entries(), acts, and then checks that
 * no temporary file, lock or unexpected backup remains. Later tests call the add and import
 * commands through runCommand, which builds its own file system object. Tests that give a link to
 * another user need root and are skipped without it.
 */
#include "platform/posix_catalogue_fixture.h"
#include "support/command_ports.h"

#include <sstream>

#include "commands/add.h"
#include "commands/import.h"

namespace kasso {
namespace {

TEST_F(PosixCatalogueTest, LoadOpensOnlyExistingRegularFiles) {
  write("file", "A,1,2,3\r\n");
  stdfs::create_directory(path("directory"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  // A missing file gives 53, but a missing directory, or a file in a directory's place, gives 76.
  // The s suffix keeps the bytes after the NUL in the name; 300 characters exceed the 255 bytes
  // Linux allows for one name.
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
    // Set anew for each name, so a refused load that had cleared or filled the table would show.
    table[0].title = "kept";
    EXPECT_EQ(load(c.name), c.number) << c.name;
    EXPECT_EQ(table[0].title, "kept") << c.name;
    EXPECT_EQ(channel.state(), State::Closed) << c.name;
  }
}

TEST_F(PosixCatalogueTest, SaveRefusesNamesThatAreNoRegularFile) {
  write("file", "old");
  stdfs::create_directory(path("directory"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  fillTable(3);
  // A missing file is not among these, since a save creates it. The FIFO and the device give 75
  // here where a load gives 53, and the empty name gives 52.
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
  EXPECT_TRUE(S_ISFIFO(modeOf("fifo")));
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

  // A new file has no earlier permissions to keep and follows the umask: 0666 without the bits of
  // 027 is 0640. The mask belongs to the whole process, so it is put back before the checks.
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
  // This target does not exist yet; the save must create it behind the link instead of putting a
  // file in the link's place.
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
    // Written anew for each case, because a save that is let through replaces its content.
    write("victim", "Geheim,1,2,3\r\n");
    std::string link = c.name;
    for (std::size_t hop = 0; hop < c.owners.size(); ++hop) {
      // For the owners {0, kNobody} the first link leads to a second, named like the case with 0
      // appended, and that one to victim. The last hop always names victim itself.
      const std::string next =
          hop + 1 == c.owners.size() ? "victim" : std::string(c.name) + std::to_string(hop);
      stdfs::create_symlink(next, path(link));
      // lchown changes the owner of the link; chown would follow it and change the target.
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
  // The name was a regular file when the output was opened, so only a check made later can notice
  // the link. The commit reports it with 75.
  stdfs::remove(path("kasso.dat"));
  stdfs::create_symlink("victim", path("kasso.dat"));
  EXPECT_FALSE(output.file->write("new\r\n"));
  EXPECT_EQ(output.file->commit().number(), 75);
  // Destroys the uncommitted output before the listing, which must then hold nothing but the link
  // and its target.
  output.file.reset();
  EXPECT_EQ(read("victim"), "secret");
  EXPECT_EQ(stdfs::read_symlink(path("kasso.dat")), "victim");
  EXPECT_EQ(entries(), (std::set<std::string>{path("kasso.dat"), path("victim")}));
}

TEST_F(PosixCatalogueTest, ALockedSaveOverAnotherVersionKeepsItAndLeavesNoFileOfItsOwn) {
  write("kasso.dat", testing::catalogueRecords(3));
  ASSERT_EQ(testing::failureNumber([&] { loadLocked(channel, path("kasso.dat"), table, state); }),
            0);
  write("other", "Fremd,1,2,3\r\n");
  stdfs::rename(path("other"), path("kasso.dat"));
  fillTable(1);  // film 0 replaced, which the other version took out: both sides' films kept
  EXPECT_EQ(testing::failureNumber([&] { saveLocked(channel, path("kasso.dat"), table, state); }),
            0);
  // Films 1 and 2 of the load are gone from both the table and the new file, so they stay out.
  // Fremd comes from the file and Neu 0 from the table, and the backup holds the file as the save
  // found it.
  EXPECT_EQ(read("kasso.dat"), "Fremd,1,2,3\r\nNeu 0,100,1:40,0\r\n");
  EXPECT_EQ(read("kasso.dat.~1~"), "Fremd,1,2,3\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{path("kasso.dat"), path("kasso.dat.~1~")}));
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
  // Followed by the kernel, shared/sub/.. would be the test directory, which has no sub. The
  // result 75 instead of 76 shows that the first link is already refused.
  EXPECT_EQ(save(path("shared/sub/../sub/kasso.dat")), 75);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read("mine/kasso.dat"), "Meins,1,2,3\r\n");
  EXPECT_EQ(save(path("shared/own/kasso.dat")), 0);
  EXPECT_EQ(read("mine/kasso.dat"), "Neu 0,100,1:40,0\r\n");
}

TEST_F(PosixCatalogueTest, MoreThan200RecordsAreAFailedLoad) {
  write("kasso.dat", testing::catalogueRecords(201));
  EXPECT_EQ(load(path("kasso.dat")), kTooManyRecords);
  EXPECT_EQ(table.filmCount(), 200);
  // Unlike a refused open, this failure comes in the middle of reading: the first 200 records are
  // in the table and the channel is not closed.
  EXPECT_EQ(channel.state(), State::Reading);
  EXPECT_EQ(read("kasso.dat"), testing::catalogueRecords(201));
}

TEST_F(PosixCatalogueTest, NamesTypedWithUmlautsAreTheNamesTheShellShows) {
  EXPECT_EQ(linuxFileName("kasso.dat"), "kasso.dat");
  EXPECT_EQ(linuxFileName(toCp437("Filme_äß.dat")), "Filme_äß.dat");
  fillTable(1);
  // The save gets the name in code page 437, with ä as one byte; the file is then found under its
  // UTF-8 name.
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
  // Without this, a load that yielded few or no films would be harder to tell from a fault in the
  // save.
  EXPECT_GT(table.filmCount(), 20);
  EXPECT_EQ(save(path("kasso.dat")), 0);
  EXPECT_EQ(read("kasso.dat"), demo);
  EXPECT_EQ(entries(), std::set<std::string>{path("kasso.dat")});
}

}  // namespace
}  // namespace kasso

namespace kasso {
namespace {

// A command over the real file system in the test's directory: its exit status and what it
// said on err.
struct Said {
  int status;
  std::string err;
};
// Each call builds its own file system object and streams, so calls share nothing but the files on
// disk. What the command writes to out is not returned.
Said runCommand(ExitStatus (*run)(const CommandArguments&, CommandPorts&),
                std::vector<std::string> operands,
                std::set<std::string, std::less<>> options = {}) {
  PosixFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  CommandPorts ports{files, out, err};
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  arguments.options = std::move(options);
  const int status = run(testing::forCommand(run, arguments), ports);
  return {status, err.str()};
}

TEST_F(PosixCatalogueTest, ACatalogueWithOtherNamesIsWrittenInPlaceSoEveryNameSeesTheSave) {
  stdfs::create_directory(path("a"));
  stdfs::create_directory(path("b"));
  write("a/k.dat", "Alt,1,1,1\r\n");
  stdfs::create_hard_link(path("a/k.dat"), path("b/k.dat"));
  // Renaming a new file over a/k.dat would leave b/k.dat with the old bytes and a link count of 1,
  // so the checks below tell the two ways of saving apart.
  EXPECT_EQ(runCommand(runAdd, {"Neu", "2", "2", "2", path("a/k.dat")}).status, 0);
  EXPECT_EQ(read("b/k.dat"), "Alt,1,1,1\r\nNeu,2,2,2\r\n");
  EXPECT_EQ(stdfs::hard_link_count(path("a/k.dat")), 2u);
  // The copy kept while the bytes were written goes again, with the lock and the new file.
  EXPECT_EQ(entries(),
            (std::set<std::string>{path("a"), path("a/k.dat"), path("b"), path("b/k.dat")}));

  // What import replaces is kept as a copy: a link would see the new content too.
  write("films.csv", "Import,3,3,3\n");
  const Said imported = runCommand(runImport, {path("films.csv"), path("b/k.dat")}, {"--force"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "kasso: " + path("b/k.dat") + ": the version it replaces is kept as " +
                              path("b/k.dat.~1~") + "\n");
  EXPECT_EQ(read("a/k.dat"), "Import,3,3,3\r\n");
  EXPECT_EQ(read("b/k.dat.~1~"), "Alt,1,1,1\r\nNeu,2,2,2\r\n");
  EXPECT_EQ(stdfs::hard_link_count(path("a/k.dat")), 2u);

  // Both names have one lock: the catalogue's own, beside their lock files.
  const Locked first = files.lock(path("a/k.dat"), std::chrono::milliseconds(0));
  ASSERT_TRUE(first.lock);
  const Locked second = files.lock(path("b/k.dat"), std::chrono::milliseconds(0));
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.held);
}

TEST_F(PosixCatalogueTest, ABackupThatIsStillALinkOfTheCatalogueIsNoOtherName) {
  // As a save that failed after its backup leaves them.
  write("k.dat", "Alt,1,1,1\r\n");
  stdfs::create_hard_link(path("k.dat"), path("k.dat.~1~"));
  // The link count is 2 here as well, but writing in place would change the backup too. The save
  // must replace the file, which leaves the old bytes to the backup and each name with a file of
  // its own.
  EXPECT_EQ(runCommand(runAdd, {"Neu", "2", "2", "2", path("k.dat")}).status, 0);
  EXPECT_EQ(read("k.dat"), "Alt,1,1,1\r\nNeu,2,2,2\r\n");
  EXPECT_EQ(read("k.dat.~1~"), "Alt,1,1,1\r\n");
  EXPECT_EQ(stdfs::hard_link_count(path("k.dat")), 1u);
}

TEST_F(PosixCatalogueTest, TheBackupOfTheLongestNamesIsShortenedToFit) {
  const std::string umlauts(127, '\x84');  // ä: two bytes each in the Linux name
  // 251 bytes and the four of the suffix make exactly 255, so the first name stays whole and the
  // second loses four. The third has 127 * 2 + 1 = 255 bytes; a cut at 251 would split an ä, so
  // 125 of them remain, 250 bytes.
  for (const std::string& name : {std::string(251, 'n'), std::string(255, 'n'), umlauts + "x"}) {
    const std::string linux = linuxFileName(name);
    write(linux, "Alt,1,1,1\r\n");
    write("films.csv", "Neu,2,2,2\n");
    const Said imported =
        runCommand(runImport, {path("films.csv"), path(fromCp437(name))}, {"--force"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The name, cut at a character, and the backup's number make at most 255 bytes.
    std::string backup = linux.substr(0, 251) + ".~1~";
    if (linux.size() <= 251) backup = linux + ".~1~";
    if (name == umlauts + "x") backup = linuxFileName(umlauts.substr(0, 125)) + ".~1~";
    EXPECT_EQ(read(backup), "Alt,1,1,1\r\n") << backup.size();
    EXPECT_EQ(imported.err, "kasso: " + path(fromCp437(name)) +
                                ": the version it replaces is kept as " + path(backup) + "\n");
    EXPECT_EQ(read(linux), "Neu,2,2,2\r\n");
    // The first two names share one backup name, 251 times n and the suffix, so number 1 must be
    // free again for the next round.
    stdfs::remove(path(linux));
    stdfs::remove(path(backup));
  }
}

}  // namespace
}  // namespace kasso
