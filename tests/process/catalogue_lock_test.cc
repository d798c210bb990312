// The commands that change a catalogue hold its lock from before their load through their
// save; another process that holds it makes them fail, naming it. Over the fake file system,
// and over the real one with real processes holding the lock.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/add.h"
#include "commands/import.h"
#include "platform/files/posix_file_system.h"
#include "support/command_ports.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

namespace stdfs = std::filesystem;
using Files = std::map<std::string, std::string>;

CommandArguments words(std::vector<std::string> operands, std::vector<std::string> options = {}) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  arguments.options.insert(options.begin(), options.end());
  return arguments;
}

const std::string kOld = "Alt,1,1,1\r\n";

// A command that changes the catalogue, with arguments that succeed when the lock is free, so a
// refusal in these tests comes from the lock alone.
struct Change {
  const char* what;
  ExitStatus (*run)(const CommandArguments&, CommandPorts&);
  CommandArguments arguments;
};

// The import reads films.csv, so each test that walks this table has to put that file into the
// fake file system.
const Change kChanges[] = {
    {"add", runAdd, words({"Neu", "2", "2", "2"})},
    {"import --force", runImport, words({"films.csv"}, {"--force"})},
};

TEST(CommandLock, IsHeldFromBeforeTheLoadThroughTheSave) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = kOld;
  // The whole log is compared, which fixes the lock ahead of the first read and the unlock after
  // the commit. A load ahead of the lock could read records that another holder is about to
  // replace.
  ASSERT_EQ(runAdd(testing::forCommand("add", words({"Neu", "2", "2", "2"})), fake.ports), 0);
  // One read for the load and its check, one for the save's comparison of the bytes.
  EXPECT_EQ(fake.files.log,
            (std::vector<std::string>{"lock kasso.dat", "read kasso.dat",    // the load
                                      "read kasso.dat", "commit kasso.dat",  // the save
                                      "unlock kasso.dat"}));
  EXPECT_EQ(fake.files.files["kasso.dat"], kOld + "Neu,2,2,2\r\n");
}

TEST(CommandLock, HeldElsewhereRefusesTheChangeNamingTheHolder) {
  for (const Change& change : kChanges) {
    testing::FakeCommandPorts fake;
    fake.files.files = {{"kasso.dat", kOld}, {"films.csv", "Neu,2,2,2\n"}};
    // An entry here makes the fake lock count as held by that process, and the message has to
    // repeat the number.
    fake.files.lockHolders["kasso.dat"] = 4242;
    EXPECT_EQ(change.run(testing::forCommand(change.run, change.arguments), fake.ports), 1)
        << change.what;
    EXPECT_EQ(fake.err.str(),
              "kasso: kasso.dat: another kasso (process 4242) is changing it; nothing was "
              "written\n")
        << change.what;
    EXPECT_EQ(fake.files.files.at("kasso.dat"), kOld) << change.what;
    // The bytes alone would not show a save that wrote the same content again, so the list of
    // saves has to be empty too.
    EXPECT_TRUE(fake.files.saved.empty()) << change.what;
  }
}

TEST(CommandLock, AWaiterTakesTheLockWhenItIsLetGoAndChangesWhatTheHolderSaved) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = kOld;
  fake.files.lockHolders["kasso.dat"] = 4242;
  // The other kasso saves and lets go while this one waits.
  fake.files.whileWaiting = [&](const std::string& name) {
    // The holder's film goes into the file before the lock is let go, in the order a real save
    // keeps.
    fake.files.files[name] += "Fremd,3,3,3\r\n";
    fake.files.log.push_back("released " + name);
    // With the holder erased, the waiting command can take the lock.
    fake.files.lockHolders.erase(name);
  };
  ASSERT_EQ(runAdd(testing::forCommand("add", words({"Neu", "2", "2", "2"})), fake.ports), 0)
      << fake.err.str();
  // The release and the lock are the first two entries, so nothing was read while waiting. A load
  // from before the wait would lack "Fremd" and lose it in the save.
  EXPECT_EQ(fake.files.log.front(), "released kasso.dat");
  EXPECT_EQ(fake.files.log.at(1), "lock kasso.dat");
  EXPECT_EQ(fake.files.files["kasso.dat"], kOld + "Fremd,3,3,3\r\nNeu,2,2,2\r\n");
}

TEST(CommandLock, AStrayFileInTheLocksPlaceRefusesTheChangeSayingWhatToDo) {
  using Kind = StrayLockFile::Kind;
  // Each kind of stray has its own reason and advice; the owner is named only where the file is
  // another user's.
  const struct {
    StrayLockFile stray;
    const char* said;
  } strays[] = {
      {{".kasso.dat.lock", "bob", Kind::OtherUsers, false},
       ".kasso.dat.lock belongs to bob and kasso may not open it; remove it or ask bob"},
      {{".kasso.dat.lock", "me", Kind::NotRegular, true},
       ".kasso.dat.lock is no regular file, so it cannot be the catalogue's lock; remove it"},
      {{".kasso.dat.lock", "me", Kind::ReadOnly, true},
       ".kasso.dat.lock may not be written, so it cannot be the catalogue's lock; remove it"},
  };
  for (const Change& change : kChanges) {
    for (const auto& [stray, said] : strays) {
      testing::FakeCommandPorts fake;
      fake.files.files = {{"kasso.dat", kOld}, {"films.csv", "Neu,2,2,2\n"}};
      fake.files.strayLocks["kasso.dat"] = stray;
      EXPECT_EQ(change.run(testing::forCommand(change.run, change.arguments), fake.ports), 1)
          << change.what << ": " << said;
      // The message begins with the lock file's name, so the catalogue left unchanged is named at
      // the end.
      EXPECT_EQ(fake.err.str(),
                "kasso: " + std::string(said) + "; nothing was written to kasso.dat\n")
          << change.what;
      EXPECT_EQ(fake.files.files.at("kasso.dat"), kOld) << change.what << ": " << said;
    }
  }
}

TEST(CommandLock, ImportOverAFileKeepsItAsABackupAndSaysSo) {
  testing::FakeCommandPorts fake;
  fake.files.files = {{"kasso.dat", kOld}, {"films.csv", "Neu,2,2,2\n"}};
  ASSERT_EQ(runImport(testing::forCommand("import", words({"films.csv"}, {"--force"})), fake.ports),
            0);
  // The whole set of files is compared: the old bytes move to the backup, the source stays as it
  // was, and no other file appears. The imported line ends in LF and is saved with CRLF.
  EXPECT_EQ(fake.files.files, (Files{{"kasso.dat", "Neu,2,2,2\r\n"},
                                     {"kasso.dat.~1~", kOld},
                                     {"films.csv", "Neu,2,2,2\n"}}));
  EXPECT_EQ(fake.err.str(), "kasso: kasso.dat: the version it replaces is kept as kasso.dat.~1~\n");
}

// The real file system in a scratch directory, and a child process that can hold the lock.
struct PosixLockTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-lock"};
  // Built from scratch.path, so it has to stay declared after scratch: members are initialised in
  // the order of their declaration.
  const std::string name = scratch.path + "/kasso.dat";
  // -1 stands for a pipe end that was never opened; TearDown closes only the others.
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  pid_t holder = -1;

  // Names with a leading dot are listed too, so a lock file left behind would show. A set, because
  // a directory is read in no fixed order.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(scratch.path))
      names.insert(entry.path().filename().string());
    return names;
  }
  // A child takes the lock and holds it until let go; false when it could not take it.
  bool holdInChild() {
    // Two pipes, one for each direction: the child reports through fromChild whether it has the
    // lock, and toChild later tells it to let go.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    holder = fork();
    if (holder == 0) {
      PosixFileSystem files;
      const Locked locked = files.lock(name, std::chrono::milliseconds(0));
      const char taken = locked.lock ? 'y' : 'n';
      char go = 0;
      // The child stays in this read with the lock held until the parent sends a byte.
      if (write(fromChild[1], &taken, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(1);
      // _exit runs no destructors and leaves the test state copied by fork alone, so the lock ends
      // with the process and not through the destructor of locked.
      _exit(0);
    }
    char taken = 0;
    // This read waits for the child's report, so once the function returns true the lock is held
    // and the test needs no sleep.
    return read(fromChild[0], &taken, 1) == 1 && taken == 'y';
  }
  void letGo() {
    const char go = 1;
    EXPECT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // Waiting for the child's end matters: the next add has a lock wait of 0 and would be refused
    // if the child were still there.
    waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  void TearDown() override {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
      if (fd >= 0) close(fd);
  }
};

TEST_F(PosixLockTest, AnAddFailsWhileAnotherProcessHoldsTheLockThroughARename) {
  std::ofstream(name, std::ios::binary) << kOld;
  ASSERT_TRUE(holdInChild());
  // The holder saves: a new file takes the name. The lock is not on the file, so it holds.
  std::ofstream(name + ".new", std::ios::binary) << "Fremd,3,3,3\r\n";
  stdfs::rename(name + ".new", name);

  PosixFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  CommandPorts ports{files, out, err};
  // With no wait the add is refused at once instead of waiting for a child that lets go only later
  // in this test.
  ports.lockWait = std::chrono::milliseconds(0);
  EXPECT_EQ(runAdd(testing::forCommand("add", words({"Neu", "2", "2", "2", name})), ports), 1);
  EXPECT_EQ(err.str(), "kasso: " + name + ": another kasso (process " + std::to_string(holder) +
                           ") is changing it; nothing was written\n");
  // The add must leave what the holder saved: not the old record, and no "Neu".
  EXPECT_EQ(testing::fileBytes(name), "Fremd,3,3,3\r\n");

  letGo();
  // Emptied so that a failure of the second add prints its own message and not the first one's.
  err.str("");
  EXPECT_EQ(runAdd(testing::forCommand("add", words({"Neu", "2", "2", "2", name})), ports), 0)
      << err.str();
  EXPECT_EQ(testing::fileBytes(name), "Fremd,3,3,3\r\nNeu,2,2,2\r\n");
  EXPECT_EQ(entries(), std::set<std::string>{"kasso.dat"});  // no lock or temporary file left
}

TEST_F(PosixLockTest, TwentyAddsAtOnceKeepEveryFilmAndLeaveNoFileBehind) {
  // The adds run in the background, all on the default kasso.dat of the scratch directory. Each
  // prints only when something goes wrong, so empty output means that all succeeded, and the final
  // wait keeps the file from being read before the last has ended.
  const std::string adds =
      "cd " + testing::shellQuote(scratch.path) + " && for i in $(seq 1 20); do { " +
      testing::shellQuote(KASSO_BINARY) +
      " add \"Film $i\" 90 1:30 $i 2>&1 || echo \"add $i ended with $?\"; } & done; wait";
  EXPECT_EQ(testing::runShell(adds), "");
  std::set<std::string> records;
  std::istringstream saved(testing::fileBytes(name));
  // getline takes off the \n and leaves the \r, hence the "\r" in the expected records, such as
  // "Film 7,90,1:30,7\r". Sets are compared because the processes may finish in any order.
  for (std::string line; std::getline(saved, line);) records.insert(line);
  std::set<std::string> expected;
  for (int i = 1; i <= 20; ++i)
    expected.insert("Film " + std::to_string(i) + ",90,1:30," + std::to_string(i) + "\r");
  EXPECT_EQ(records, expected);
  EXPECT_EQ(entries(), std::set<std::string>{"kasso.dat"});
}

}  // namespace
}  // namespace kasso
