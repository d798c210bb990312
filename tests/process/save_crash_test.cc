// A save killed at any moment leaves the catalogue with its old bytes or its new ones, never a
// mix and never missing. A child process saves through the real PosixFileSystem; a decorator
// stops it before every call on the file (and a seccomp trap stops it at the rename inside the
// commit) until the test lets it go on or kills it with SIGKILL. Pipes do the handshake, so
// every stop is reached exactly and nothing depends on timing.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_save.h"
#include "platform/files/posix_file_system.h"
#include "support/files.h"

namespace kasso {
namespace {

namespace stdfs = std::filesystem;

/// Where a save can be stopped.
enum class Stop : char {
  Create = 'c',     ///< before the temporary file exists
  Write = 'w',      ///< before a write call; the first one finds the temporary file empty
  Commit = 'm',     ///< all bytes written, before the sync
  Rename = 'r',     ///< synced and closed, at the rename itself
  Committed = 'd',  ///< renamed, before the save returns
};

class StoppingOutputFile : public OutputFile {
 public:
  StoppingOutputFile(std::unique_ptr<OutputFile> file, std::function<void(Stop)> onStop)
      : file_(std::move(file)), onStop_(std::move(onStop)) {}

  FileFailure write(std::string_view bytes) override {
    onStop_(Stop::Write);
    return file_->write(bytes);
  }
  FileFailure commit() override {
    onStop_(Stop::Commit);
    const FileFailure failure = file_->commit();
    if (!failure) onStop_(Stop::Committed);
    return failure;
  }

 private:
  std::unique_ptr<OutputFile> file_;
  std::function<void(Stop)> onStop_;
};

/// The real file system, with a call of onStop before each step of a save.
class StoppingFileSystem : public FileSystem {
 public:
  explicit StoppingFileSystem(std::function<void(Stop)> onStop) : onStop_(std::move(onStop)) {}

  Opened<InputFile> openForReading(const std::string& name) override {
    return files_.openForReading(name);
  }
  Opened<OutputFile> createForWriting(const std::string& name) override {
    onStop_(Stop::Create);
    Opened<OutputFile> opened = files_.createForWriting(name);
    if (opened.file)
      opened.file = std::make_unique<StoppingOutputFile>(std::move(opened.file), onStop_);
    return opened;
  }

 private:
  PosixFileSystem files_;
  std::function<void(Stop)> onStop_;
};

// The child's ends of the handshake, global for the SIGSYS handler.
int gReportFd = -1;
int gResumeFd = -1;

// Tells the parent where the child stands and waits for its word. Async-signal-safe.
void stopHere(Stop stop) {
  const char report = static_cast<char>(stop);
  char resume = 0;
  if (write(gReportFd, &report, 1) != 1 || read(gResumeFd, &resume, 1) != 1) _exit(240);
}

extern "C" void onRenameTrapped(int) {
  stopHere(Stop::Rename);
  _exit(241);  // the trapped rename cannot go on; the parent kills the child here
}

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kAuditArch = 0;
#endif

// From now on every call of this process to one of the system calls gets the seccomp action
// instead of running.
bool filterCalls(const std::vector<unsigned>& calls, unsigned action) {
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (unsigned call : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Every rename of this process raises SIGSYS instead of running.
bool trapRenames() {
  std::vector<unsigned> calls = {SYS_renameat, SYS_renameat2};
#ifdef SYS_rename
  calls.push_back(SYS_rename);
#endif
  struct sigaction action {};
  action.sa_handler = onRenameTrapped;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGSYS, &action, nullptr) == 0 && filterCalls(calls, SECCOMP_RET_TRAP);
}

// Hard links fail as on a file system that has none.
bool refuseHardLinks() {
  std::vector<unsigned> calls = {SYS_linkat};
#ifdef SYS_link
  calls.push_back(SYS_link);
#endif
  return filterCalls(calls, SECCOMP_RET_ERRNO | EPERM);
}

std::string longRecords(int count, const std::string& word) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    bytes += word + " film " + n + " with a long title that fills many write calls" + ",1" + n +
             ",2:" + n + ",Shelf " + n + " box " + n + " " + std::string(40, 'x') + "\r\n";
  }
  return bytes;
}

struct SaveRun {
  std::vector<Stop> stops;  ///< the stops reached; the child was killed at the last one
  bool killed = false;
  int exitStatus = -1;  ///< when the child ended by itself: 0 or the failure number
};

constexpr std::size_t kNever = SIZE_MAX;

struct SaveCrashTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-crash"};
  const std::string dir = scratch.path;
  std::string target;
  const std::string oldBytes = longRecords(150, "Old");
  const std::string newBytes = longRecords(200, "New");
  FilmTable table;

  void SetUp() override {
    target = dir + "/kasso.dat";
    writeFile(target, newBytes);
    PosixFileSystem files;
    CatalogueChannel channel{files};
    ProgramState state;
    loadCatalogue(channel, target, table, state);
    closeCatalogue(channel);
    ASSERT_EQ(table.filmCount(), 200);
    writeFile(target, oldBytes);
  }

  static void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // "old", "new", or what else the file holds, short enough to read in a failure.
  std::string content(const std::string& name) const {
    if (!stdfs::exists(name)) return "missing";
    const std::string bytes = testing::fileBytes(name);
    if (bytes == oldBytes) return "old";
    if (bytes == newBytes) return "new";
    return "neither: " + std::to_string(bytes.size()) + " bytes";
  }
  // The channel writes the whole file in one call.
  static constexpr std::size_t kWriteCalls = 1;
  std::vector<std::string> temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(dir))
      if (entry.path().filename().string().starts_with(".kasso-"))
        names.push_back(entry.path().string());
    return names;
  }
  void removeTemporaries() const {
    for (const std::string& name : temporaries()) stdfs::remove(name);
  }

  // In a child, loads the old file and saves the table over it; kills the child with SIGKILL at
  // stop number killAt (counted from 0), or at the rename when trapRename; a child that never
  // gets there ends by itself.
  SaveRun saveInChild(std::size_t killAt, bool trapRename = false) {
    int report[2];
    int resume[2];
    if (pipe(report) != 0 || pipe(resume) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      close(resume[1]);
      gReportFd = report[1];
      gResumeFd = resume[0];
      if (trapRename && !trapRenames()) _exit(242);
      StoppingFileSystem files(stopHere);
      CatalogueChannel channel{files};
      try {
        // The old file is the one this program loaded, so the save keeps no copy of it.
        FilmTable loaded;
        ProgramState state;
        loadCatalogue(channel, target, loaded, state);
        saveCatalogue(channel, target, table);
      } catch (const Failure& failure) {
        _exit(failure.number);
      }
      _exit(0);
    }
    close(report[1]);
    close(resume[0]);
    SaveRun run;
    char stop = 0;
    while (read(report[0], &stop, 1) == 1) {
      run.stops.push_back(static_cast<Stop>(stop));
      if (run.stops.size() == killAt + 1 || run.stops.back() == Stop::Rename) {
        kill(child, SIGKILL);
        break;
      }
      const char go = 1;
      if (write(resume[1], &go, 1) != 1) break;
    }
    close(report[0]);
    close(resume[1]);
    int status = 0;
    waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
  }
};

TEST_F(SaveCrashTest, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole) {
  const SaveRun whole = saveInChild(kNever);
  ASSERT_EQ(whole.exitStatus, 0);
  EXPECT_EQ(content(target), "new");
  EXPECT_TRUE(temporaries().empty());
  std::vector<Stop> expected(kWriteCalls + 3, Stop::Write);
  expected.front() = Stop::Create;
  expected.end()[-2] = Stop::Commit;
  expected.back() = Stop::Committed;
  ASSERT_EQ(whole.stops, expected);

  for (std::size_t killAt = 0; killAt < whole.stops.size(); ++killAt) {
    writeFile(target, oldBytes);
    const SaveRun run = saveInChild(killAt);
    ASSERT_TRUE(run.killed) << "stop " << killAt;
    ASSERT_EQ(run.stops.size(), killAt + 1);
    const Stop stop = run.stops.back();
    const bool renamed = stop == Stop::Committed;
    // Byte for byte one of the two, so no mix can pass.
    EXPECT_EQ(content(target), renamed ? "new" : "old") << "stop " << killAt;
    // The killed process had no chance to remove its temporary file.
    const bool temporaryLeft = stop != Stop::Create && !renamed;
    EXPECT_EQ(temporaries().size(), temporaryLeft ? 1u : 0u) << "stop " << killAt;
    removeTemporaries();
  }
}

TEST_F(SaveCrashTest, AKillBetweenSyncAndRenameKeepsTheOldFileAndACompleteTemporary) {
  if (kAuditArch == 0) GTEST_SKIP() << "no seccomp architecture for this machine";
  const SaveRun run = saveInChild(kNever, true);
  ASSERT_TRUE(run.killed) << "exit status " << run.exitStatus;
  ASSERT_EQ(run.stops.size(), kWriteCalls + 3);
  EXPECT_EQ(run.stops.end()[-2], Stop::Commit);
  EXPECT_EQ(run.stops.back(), Stop::Rename);
  EXPECT_EQ(content(target), "old");
  // Everything but the rename was done: the new bytes are complete beside the old file.
  const std::vector<std::string> left = temporaries();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(content(left[0]), "new");
}

TEST_F(SaveCrashTest, ALeftTemporaryFileDoesNotDisturbTheNextSave) {
  ASSERT_TRUE(saveInChild(2).killed);  // written, not yet synced
  const std::vector<std::string> stale = temporaries();
  ASSERT_EQ(stale.size(), 1u);
  const std::string staleBytes = testing::fileBytes(stale[0]);
  EXPECT_EQ(saveInChild(kNever).exitStatus, 0);
  EXPECT_EQ(content(target), "new");
  EXPECT_EQ(temporaries(), stale);  // another kasso's save could still be writing it
  EXPECT_EQ(testing::fileBytes(stale[0]), staleBytes);
}

TEST_F(SaveCrashTest, WithoutHardLinksAChangedFileIsStillKeptAsABackup) {
  if (kAuditArch == 0) GTEST_SKIP() << "no seccomp architecture for this machine";
  const pid_t child = fork();
  if (child == 0) {
    if (!refuseHardLinks()) _exit(242);
    PosixFileSystem files;
    CatalogueChannel channel{files};
    FilmTable loaded;
    ProgramState state;
    try {
      loadCatalogue(channel, target, loaded, state);
      writeFile(target, "Fremd,1,2,3\r\n");  // another program's version, in place
      CatalogueEdits edits{catalogueRecords(loaded)};
      if (saveOver(channel, target, table, edits).backup != target + ".~1~") _exit(243);
    } catch (const Failure& failure) {
      _exit(failure.number);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(content(target), "new");
  EXPECT_EQ(testing::fileBytes(target + ".~1~"), "Fremd,1,2,3\r\n");
  EXPECT_TRUE(temporaries().empty());
}

TEST_F(SaveCrashTest, AFailedRenameRemovesTheTemporaryFile) {
  // The name turns into a directory after the save began, so the rename is refused.
  StoppingFileSystem files([&](Stop stop) {
    if (stop != Stop::Commit) return;
    stdfs::remove(target);
    stdfs::create_directory(target);
  });
  CatalogueChannel channel{files};
  int number = 0;
  try {
    saveCatalogue(channel, target, table);
  } catch (const Failure& failure) {
    number = failure.number;
  }
  EXPECT_EQ(number, 75);
  EXPECT_EQ(channel.state(), CatalogueChannel::State::Closed);
  EXPECT_TRUE(stdfs::is_directory(target));
  EXPECT_TRUE(temporaries().empty());
}

}  // namespace
}  // namespace kasso
