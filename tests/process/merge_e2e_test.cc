// One catalogue on two machines, as a user keeps it: in a git repository cloned twice with
// kasso as git's merge driver, in a folder that a sync service left a conflict copy in, and
// under a menu while another program rewrites the file in place.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::runShell;
using testing::shellQuote;
using testing::TmuxSession;

// Already quoted, so it can be pasted into shell commands as it stands; the path in kDemo stays
// bare because it goes to file calls.
const std::string kKasso = shellQuote(KASSO_BINARY);
const std::string kDemo = KASSO_SOURCE_DIR "/demo/kasso.dat";

bool holds(const std::string& catalogue, const std::string& record) {
  return catalogue.find(record) != std::string::npos;
}

// Replaces the film with the number by the title in a menu on the directory's kasso.dat, and
// quits; what the menu said at its end goes to `told`.
void replaceInMenu(const std::string& directory, const std::string& number,
                   const std::string& title, const std::string& told = "/dev/null") {
  TmuxSession::Options options;
  options.directory = directory;
  options.command = kKasso + " 2> " + shellQuote(told);
  TmuxSession menu(options);
  // A failed ASSERT here returns from this helper only; the calling test runs on to its own
  // checks.
  ASSERT_TRUE(testing::waitForMenu(menu));
  menu.sendKeys("n");
  ASSERT_TRUE(menu.waitFor("Geben Sie die Nummer"));
  menu.sendText(number);
  menu.sendKeys("Enter");
  ASSERT_TRUE(menu.waitFor("Filmtitel"));
  for (const std::string& field : {title, std::string("90"), std::string("1:30")}) {
    menu.sendText(field);
    menu.sendKeys("Enter");
  }
  // The menu must be back before q is sent, or the key could still land in the last field. The
  // wait for the exit then lets the caller commit a finished file.
  ASSERT_TRUE(testing::waitForMenu(menu));
  menu.sendKeys("q");
  EXPECT_EQ(menu.waitForExit(), 0);
}

// A repository with the demo catalogue and kasso as its merge driver, and two clones of it.
class TwoClones : public ::testing::Test {
 protected:
  // The first commit is the common ancestor for the merges in the tests, so catalogue, attributes
  // and both tapes must be in it before origin is cloned.
  void SetUp() override {
    git("init -q -b main " + first, ".");
    std::filesystem::copy_file(kDemo, first + "/kasso.dat");
    // The driver is set in .git/config, which a clone does not copy, so the second clone needs the
    // same command again; .gitattributes is committed and travels along. Git fills in %O with the
    // ancestor, %A with ours, which also takes the result, and %B with theirs.
    git("config merge.kasso.driver " + shellQuote(KASSO_BINARY " merge %O %A %B"), first);
    // -text keeps git from converting the \r\n line ends of kasso.dat.
    runShell("printf 'kasso.dat merge=kasso -text\\nkasso.tapes merge=kasso\\n' > " +
             shellQuote(first + "/.gitattributes"));
    kasso("tape 12 --place Keller", first);
    kasso("tape 31 --place Keller", first);
    commit(first, "the catalogue and its shelf");
    // Bare, because git refuses a push to a branch that is checked out.
    git("clone -q --bare " + shellQuote(first) + " " + shellQuote(origin), ".");
    git("remote add origin " + shellQuote(origin), first);
    // origin/main exists only after the fetch, and the upstream set from it lets a plain git push
    // find its target.
    git("fetch -q origin", first);
    git("branch -q -u origin/main", first);
    git("clone -q " + shellQuote(origin) + " " + shellQuote(second), ".");
    git("config merge.kasso.driver " + shellQuote(KASSO_BINARY " merge %O %A %B"), second);
  }

  // Runs git in the directory without the user's or the system's settings; its output, both
  // streams, and its exit status on the last line.
  std::string git(const std::string& arguments, const std::string& directory) const {
    return runShell("cd " + shellQuote(directory) +
                    " && GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 "
                    "GIT_AUTHOR_NAME=kasso GIT_AUTHOR_EMAIL=kasso@example.invalid "
                    "GIT_COMMITTER_NAME=kasso GIT_COMMITTER_EMAIL=kasso@example.invalid git " +
                    arguments + " 2>&1; echo \"status $?\"");
  }
  // With nothing to commit git exits with 1, so an earlier step that left the files unchanged is
  // caught here.
  void commit(const std::string& directory, const std::string& message) const {
    ASSERT_EQ(git("add -A", directory), "status 0\n");
    ASSERT_EQ(git("commit -q -m " + shellQuote(message), directory), "status 0\n");
  }
  std::string kasso(const std::string& words, const std::string& directory) const {
    return runShell("cd " + shellQuote(directory) + " && " + kKasso + " " + words +
                    " 2>&1; echo \"status $?\"");
  }

  // Declared before the paths, which are built from it: members are initialised in the order of
  // their declaration.
  testing::ScratchDirectory scratch{"kasso-git"};
  const std::string first = scratch.path + "/first";
  const std::string second = scratch.path + "/second";
  const std::string origin = scratch.path + "/origin.git";
};

TEST_F(TwoClones, GitPullMergesEveryChangeOfBothWithoutAConflict) {
  kasso("add Zugabe 99 1:39 77", first);
  kasso("tape 31 --length 3:00", first);
  commit(first, "a film added, a tape's length");
  ASSERT_EQ(git("push -q", first), "status 0\n");

  kasso("remove 'Bahnhof Zoo bei Nacht'", second);
  replaceInMenu(second, "3", "Zwischenfall");
  kasso("tape 12 --place Regal", second);  // the line next to tape 31's
  commit(second, "a film removed, another replaced, a tape moved");
  // --no-rebase asks for a merge of the two histories and --no-edit keeps git from opening an
  // editor. The exact text also shows that the driver reported no conflict.
  EXPECT_EQ(git("pull -q --no-rebase --no-edit", second),
            "Auto-merging kasso.dat\nAuto-merging kasso.tapes\nstatus 0\n");

  const std::string merged = fileBytes(second + "/kasso.dat");
  EXPECT_TRUE(holds(merged, "Zugabe,99,1:39,77\r\n")) << merged;
  EXPECT_TRUE(holds(merged, "Zwischenfall,90,1:30,3\r\n")) << merged;
  EXPECT_FALSE(holds(merged, "Bahnhof Zoo")) << merged;
  EXPECT_FALSE(holds(merged, "Am Ende des Sommers")) << merged;
  EXPECT_FALSE(holds(merged, "<<<<<<<")) << merged;
  // One film came, one went and one was replaced, which leaves the demo's 30.
  EXPECT_EQ(kasso("check", second),
            "kasso.dat: 30 films, no problems\nkasso.tapes: 2 tapes, no problems\nstatus 0\n");
  // Git's own line merge takes changes to neighbouring lines for a conflict. Here row 12 has the
  // second clone's place, and row 31 the first clone's length beside its old place.
  EXPECT_EQ(fileBytes(second + "/kasso.tapes"),
            "number,length,place,lent to,lent on,due,note\n12,,Regal,,,,\n31,3:00,Keller,,,,\n");
  EXPECT_EQ(git("status --porcelain", second), "status 0\n");
}

// One side replaces film 3 by a remove and an add, the other in the menu; the report treats both
// as replacements of one film.
TEST_F(TwoClones, AFilmReplacedDifferentlyOnBothStopsGitWithAWholeCatalogue) {
  kasso("remove 'Am Ende des Sommers'", first);
  kasso("add 'Am Ende des Winters' 101 1:41 3", first);
  commit(first, "film 3 replaced");
  ASSERT_EQ(git("push -q", first), "status 0\n");
  replaceInMenu(second, "3", "Zwischenfall");
  commit(second, "film 3 replaced otherwise");

  // The pull runs in the second clone, so ours is its Zwischenfall and theirs the film that was
  // pushed.
  const std::string pulled = git("pull -q --no-rebase --no-edit", second);
  EXPECT_TRUE(holds(pulled,
                    "\"Am Ende des Sommers\" (3): ours replaced it by \"Zwischenfall\", "
                    "theirs replaced it by \"Am Ende des Winters\": \"Zwischenfall\" and "
                    "\"Am Ende des Winters\" kept\n"))
      << pulled;
  EXPECT_TRUE(pulled.ends_with("status 1\n")) << pulled;
  // UU means changed on both sides and unresolved, though both films are already in the file and
  // kasso can list it.
  EXPECT_TRUE(holds(git("status --porcelain", second), "UU kasso.dat\n"));
  const std::string listed = kasso("list", second);
  EXPECT_TRUE(holds(listed, "Zwischenfall")) << listed;
  EXPECT_TRUE(holds(listed, "Am Ende des Winters")) << listed;
  EXPECT_TRUE(listed.ends_with("status 0\n")) << listed;
}

TEST(SyncConflictCopy, TheUnionPutsItsFilmsBackAndLeavesItAsItIs) {
  testing::ScratchDirectory directory{"kasso-sync"};
  const std::string copy = directory.path + "/kasso.sync-conflict-20270103-101500-ABCDEFG.dat";
  std::filesystem::copy_file(kDemo, directory.path + "/kasso.dat");
  std::filesystem::copy_file(kDemo, copy);
  const std::string in = "cd " + shellQuote(directory.path) + " && " + kKasso;
  runShell(in + " add Laptopfilm 80 1:20 50 kasso.sync-conflict-20270103-101500-ABCDEFG.dat");
  runShell(in + " remove 'Das Haus am Deich' 2>/dev/null");
  runShell(in + " add Desktopfilm 81 1:21 51");
  const std::string before = fileBytes(copy);
  // The two are Laptopfilm, new in the copy, and Das Haus am Deich, removed from kasso.dat only.
  // With no common ancestor a union cannot tell a removal from an addition, so the removed film
  // returns.
  EXPECT_EQ(runShell(in + " merge --union kasso.sync-conflict-20270103-101500-ABCDEFG.dat 2>&1"),
            "kasso merge: kasso.dat: 2 films of kasso.sync-conflict-20270103-101500-ABCDEFG.dat "
            "put in (a film that one of them had taken out is back: remove it if it should go)\n");
  const std::string merged = fileBytes(directory.path + "/kasso.dat");
  for (const char* film : {"Laptopfilm", "Desktopfilm", "Das Haus am Deich"})
    EXPECT_TRUE(holds(merged, film)) << film;
  EXPECT_EQ(fileBytes(copy), before);
}

// Another program, not a kasso, rewrites the catalogue in place and pauses half-way; the
// menu quits in the pause. The other program's version goes on into the backup, which is a
// link to the file it writes, and the union brings back what the save left out.
TEST(MenuSaveOverAHalfWrittenFile, KeepsTheFileBeingWrittenAsABackupAndSaysHowToGetItBack) {
  testing::ScratchDirectory directory{"kasso-half"};
  const std::string name = directory.path + "/kasso.dat";
  const std::string told = directory.path + "/told";
  std::filesystem::copy_file(kDemo, name);
  const std::string demo = fileBytes(kDemo);
  std::size_t tenth = 0;
  // Each round steps past one line end, so tenth is the offset where the eleventh record starts,
  // and the first part written ends on a whole record.
  for (int line = 0; line < 10; ++line) tenth = demo.find('\n', tenth) + 1;
  const std::string whole = demo + "Neuer Film,95,1:35,60\r\n";

  TmuxSession::Options options;
  options.directory = directory.path;
  options.command = kKasso + " 2> " + shellQuote(told);
  TmuxSession menu(options);
  ASSERT_TRUE(testing::waitForMenu(menu));
  menu.sendKeys("n");
  ASSERT_TRUE(menu.waitFor("Geben Sie die Nummer"));
  menu.sendText("3");  // "Am Ende des Sommers", on the second line
  menu.sendKeys("Enter");
  ASSERT_TRUE(menu.waitFor("Filmtitel"));
  for (const char* field : {"Zwischenfall", "90", "1:30"}) {
    menu.sendText(field);
    menu.sendKeys("Enter");
  }
  ASSERT_TRUE(testing::waitForMenu(menu));

  // O_TRUNC empties the same file instead of making a new one, and the descriptor stays with that
  // file whatever name it later has.
  const int writer = ::open(name.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, whole.data(), tenth), static_cast<ssize_t>(tenth));
  menu.sendKeys("q");
  EXPECT_EQ(menu.waitForExit(), 0);
  const std::string rest = whole.substr(tenth);
  EXPECT_EQ(::write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(writer);

  // A copy made at the save would hold ten records only; the link shares the bytes written after
  // it.
  EXPECT_EQ(fileBytes(name + ".~1~"), whole);
  const std::string saved = fileBytes(name);
  EXPECT_TRUE(holds(saved, "Zwischenfall,90,1:30,3\r\n")) << saved;
  // Ten records were on disk at the save, and the replacement swaps one of them without changing
  // the count.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 10) << saved;
  EXPECT_EQ(fileBytes(told),
            "kasso: kasso.dat had changed since it was loaded: 20 films removed elsewhere left "
            "out, your 1 replacement applied; the version it replaced is kept as kasso.dat.~1~ "
            "('kasso merge --union kasso.dat.~1~ kasso.dat' puts back every film of it that "
            "kasso.dat lacks)\n");

  // The backup has 31 films and the saved file holds nine of them, so 31 - 9 = 22 go in: the 20
  // left out, the replaced Am Ende des Sommers, and Neuer Film.
  EXPECT_EQ(runShell("cd " + shellQuote(directory.path) + " && " + kKasso +
                     " merge --union kasso.dat.~1~ kasso.dat 2>&1"),
            "kasso merge: kasso.dat: 22 films of kasso.dat.~1~ put in (a film that one of them "
            "had taken out is back: remove it if it should go)\n");
  const std::string back = fileBytes(name);
  // Walks the text record by record. It ends in a line end, so find succeeds for the last record
  // too; npos + 1 would wrap to 0 and start over.
  for (std::size_t start = 0; start < whole.size();) {
    const std::size_t end = whole.find('\n', start) + 1;
    EXPECT_TRUE(holds(back, whole.substr(start, end - start))) << whole.substr(start, end - start);
    start = end;
  }
  EXPECT_TRUE(holds(back, "Zwischenfall,90,1:30,3\r\n"));
}

}  // namespace
}  // namespace kasso
