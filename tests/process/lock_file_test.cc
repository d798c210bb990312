// What the lock does with a file it finds under its name: it waits in the kernel for one that a
// process holds, takes the user's own empty one that a crash left, and names any other (another
// user's, a catalogue, a link to someone's file) without changing, keeping or removing it. As
// the real binary, with two users where the test runs as root.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "base/failure.h"
#include "catalogue/catalogue_save.h"
#include "platform/files/posix_file_system.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

namespace stdfs = std::filesystem;
using testing::fileBytes;
using testing::runShell;
using testing::shellQuote;

const std::string kOld = "Alt,1,1,1\r\n";

// Two users of one group, "alice" and "bob" of the trials: nobody and daemon in users.
constexpr uid_t kAlice = 65534;
constexpr uid_t kBob = 1;
constexpr gid_t kGroup = 100;

struct LockFileTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-lockfile"};
  const std::string dir = scratch.path;
  testing::ScratchDirectory everyone{"kasso-lockfile-binary"};

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // A shell command in the directory, as the user (root: as it is): what it said on both
  // streams and its exit status.
  std::string run(std::string command, std::optional<uid_t> user = std::nullopt) const {
    if (user)
      command = "setpriv --reuid=" + std::to_string(*user) + " --regid=" + std::to_string(kGroup) +
                " --groups=" + std::to_string(kGroup) + " sh -c " + shellQuote(command);
    return runShell("cd " + shellQuote(dir) + " && { " + command + "; } 2>&1; echo \"exit $?\"");
  }
  std::string kasso(const std::string& words, std::optional<uid_t> user = std::nullopt) const {
    return run(shellQuote(user ? binaryForEveryone() : KASSO_BINARY) + " " + words, user);
  }
  // The build tree may lie where another user cannot reach it (a checkout in a private
  // directory), so another user starts a copy in a directory every user may enter.
  std::string binaryForEveryone() const {
    const std::string copy = everyone.path + "/kasso";
    if (!std::filesystem::exists(copy)) {
      std::filesystem::copy_file(KASSO_BINARY, copy);
      chmod(everyone.path.c_str(), 0755);
      chmod(copy.c_str(), 0755);
    }
    return copy;
  }
  mode_t modeOf(const std::string& name) const {
    struct stat status {};
    lstat(path(name).c_str(), &status);
    return status.st_mode & 07777;
  }
};

TEST_F(LockFileTest, AFileUnderTheLockNameIsTakenOnlyWhenItIsTheUsersOwnEmptyOne) {
  struct Case {
    const char* what;
    std::string lockFile;  // the bytes of the file found as .k.dat.lock
    std::string said;
  };
  const Case cases[] = {
      {"an empty one a crash left", "", "exit 0\n"},
      {"a catalogue named like a lock file", "Film,1,1,1\r\n",
       "kasso: .k.dat.lock is not empty, so it is no lock of kasso's; give it another name; "
       "nothing was written to k.dat\nexit 1\n"},
  };
  for (const Case& c : cases) {
    write("k.dat", kOld);
    write(".k.dat.lock", c.lockFile);
    EXPECT_EQ(kasso("add Neu 2 2 2 k.dat"), c.said) << c.what;
    if (c.lockFile.empty()) {
      EXPECT_EQ(fileBytes(path("k.dat")), kOld + "Neu,2,2,2\r\n") << c.what;
      EXPECT_FALSE(stdfs::exists(path(".k.dat.lock"))) << c.what;  // let go, removed
    } else {
      EXPECT_EQ(fileBytes(path("k.dat")), kOld) << c.what;
      EXPECT_EQ(fileBytes(path(".k.dat.lock")), c.lockFile) << c.what;
    }
  }
}

TEST_F(LockFileTest, ALockFileReplacedWhileHeldIsNotRemovedAtTheRelease) {
  write("k.dat", kOld);
  PosixFileSystem files;
  {
    const Locked locked = files.lock(path("k.dat"), std::chrono::milliseconds(0));
    ASSERT_TRUE(locked.lock);
    write("other", "Film,1,1,1\r\n");
    stdfs::rename(path("other"), path(".k.dat.lock"));
  }
  EXPECT_EQ(fileBytes(path(".k.dat.lock")), "Film,1,1,1\r\n");
}

// The lines of /proc/locks that wait ("->") for a lock on the file.
int waitersOn(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return 0;
  const std::string inode = ":" + std::to_string(status.st_ino) + " ";
  std::istringstream locks(fileBytes("/proc/locks"));
  int waiting = 0;
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) ++waiting;
  return waiting;
}

// A child process that takes the lock of the catalogue and holds it until it is let go.
class Holder {
 public:
  explicit Holder(const std::string& name) {
    if (pipe(go_) != 0 || pipe(ready_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      PosixFileSystem files;
      const Locked locked = files.lock(name, std::chrono::milliseconds(0));
      char byte = locked.lock ? 'y' : 'n';
      if (::write(ready_[1], &byte, 1) != 1 || read(go_[0], &byte, 1) != 1) _exit(1);
      _exit(0);
    }
    char taken = 0;
    holds_ = pid_ > 0 && read(ready_[0], &taken, 1) == 1 && taken == 'y';
  }
  ~Holder() {
    letGo();
    for (int fd : {go_[0], go_[1], ready_[0], ready_[1]})
      if (fd >= 0) close(fd);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool holds() const { return holds_; }
  pid_t pid() const { return pid_; }
  void letGo() {
    if (pid_ <= 0) return;
    const char go = 1;
    EXPECT_EQ(::write(go_[1], &go, 1), 1);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int go_[2] = {-1, -1};
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holds_ = false;
};

TEST_F(LockFileTest, AWaiterWaitsInTheKernelAndTakesTheLockWhenItIsLetGo) {
  write("k.dat", kOld);
  Holder holder(path("k.dat"));
  ASSERT_TRUE(holder.holds());
  const pid_t waiter = fork();
  if (waiter == 0) {
    execl(KASSO_BINARY, KASSO_BINARY, "add", "Neu", "2", "2", "2", path("k.dat").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // A waiter that tried now and then would never be seen waiting; this one is, within its 5 s.
  EXPECT_TRUE(testing::waitUntil([&] { return waitersOn(path(".k.dat.lock")) == 1; }));
  holder.letGo();
  int status = 0;
  waitpid(waiter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(fileBytes(path("k.dat")), kOld + "Neu,2,2,2\r\n");
  EXPECT_EQ(testing::entriesIn(dir), 1);
}

TEST_F(LockFileTest, AWaitEndsAtItsLimitNamingTheHolder) {
  write("k.dat", kOld);
  Holder holder(path("k.dat"));
  ASSERT_TRUE(holder.holds());
  PosixFileSystem files;
  const Locked locked = files.lock(path("k.dat"), std::chrono::milliseconds(50));
  EXPECT_FALSE(locked.lock);
  EXPECT_TRUE(locked.held);
  EXPECT_EQ(locked.holder, holder.pid());
}

// Runs body as alice in a child; its exit status.
int asAlice(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(1, &kGroup) != 0 || setgid(kGroup) != 0 || setuid(kAlice) != 0) _exit(250);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(LockFileTest, AnotherUsersFileUnderTheLockNameIsNamedAndLeftAsItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "two users need root to play them";
  ASSERT_EQ(chown(dir.c_str(), 0, kGroup), 0);
  ASSERT_EQ(chmod(dir.c_str(), 02775 | S_ISVTX), 0);  // a sticky group directory
  write("k.dat", kOld);
  write("notes", "alice's notes\n");
  for (const char* name : {"k.dat", "notes"}) {
    ASSERT_EQ(chown(path(name).c_str(), kAlice, kGroup), 0);
    ASSERT_EQ(chmod(path(name).c_str(), 0660), 0);
  }

  // Bob links alice's notes, which his group may write, as the lock of her catalogue.
  EXPECT_EQ(run("ln notes .k.dat.lock && echo linked", kBob), "linked\nexit 0\n");
  EXPECT_EQ(kasso("add Neu 2 2 2 k.dat", kAlice),
            "kasso: .k.dat.lock has other names too (hard links), so it cannot be the catalogue's "
            "lock; remove this name; nothing was written to k.dat\nexit 1\n");
  EXPECT_EQ(modeOf("notes"), 0660u);
  EXPECT_EQ(fileBytes(path("notes")), "alice's notes\n");
  EXPECT_EQ(fileBytes(path("k.dat")), kOld);

  // Bob leaves a lock file that only he may open.
  ASSERT_EQ(unlink(path(".k.dat.lock").c_str()), 0);
  EXPECT_EQ(run("touch .k.dat.lock && chmod 0600 .k.dat.lock && echo left", kBob),
            "left\nexit 0\n");
  EXPECT_EQ(kasso("add Neu 2 2 2 k.dat", kAlice),
            "kasso: .k.dat.lock belongs to daemon and kasso may not open it; remove it or ask "
            "daemon; nothing was written to k.dat\nexit 1\n");
  // Her menu loads and saves the catalogue without the lock, and says so.
  EXPECT_EQ(
      asAlice([&] {
        PosixFileSystem files;
        CatalogueChannel channel(files);
        FilmTable table;
        ProgramState state;
        try {
          loadLocked(channel, path("k.dat"), table, state);
          saveLocked(channel, path("k.dat"), table, state);
        } catch (const Failure& failure) {
          return failure.number;
        }
        return state.strayLocks.size() == 1 && state.strayLocks[0].stray.owner == "daemon" ? 0 : 1;
      }),
      0);
  EXPECT_EQ(modeOf(".k.dat.lock"), 0600u);
  EXPECT_EQ(fileBytes(path("k.dat")), kOld);

  // Readable to her, it is known that no kasso holds it.
  ASSERT_EQ(chmod(path(".k.dat.lock").c_str(), 0644), 0);
  EXPECT_EQ(kasso("add Neu 2 2 2 k.dat", kAlice),
            "kasso: .k.dat.lock belongs to daemon and no kasso holds it; remove it or ask "
            "daemon; nothing was written to k.dat\nexit 1\n");
  EXPECT_EQ(modeOf(".k.dat.lock"), 0644u);
}

}  // namespace
}  // namespace kasso
