#include "platform/files/posix_file_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "base/failure.h"
#include "platform/files/lock_wait.h"
#include "platform/files/posix_backup.h"
#include "platform/files/posix_file_errors.h"

namespace kasso {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = StrayLockFile::Kind;

bool sameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name in the directory is the file open on fd.
bool named(int directory, const std::string& name, int fd) {
  struct stat atName {};
  struct stat open {};
  return ::fstatat(directory, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && sameInode(atName, open);
}

class PosixLock : public FileLock {
 public:
  PosixLock(Place place, std::string name, Descriptor fd)
      : place_(std::move(place)), name_(std::move(name)), fd_(std::move(fd)) {}
  // Removed while it is still held, and only while the name is still this file: a process
  // waiting for it finds it gone once it gets it, and makes a new one.
  ~PosixLock() override {
    if (named(place_.directory.get(), name_, fd_.get()))
      ::unlinkat(place_.directory.get(), name_.c_str(), 0);
    fd_.reset();
  }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  Place place_;
  std::string name_;
  Descriptor fd_;
};

// Refused where the user is not in the group; the lock holds anyway.
void shareLike(int fd, const std::optional<struct stat>& old) {
  if (old) ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  ::fchmod(fd, (old ? old->st_mode : newFileMode()) & 0666);
}

// ".<name>.lock", or for a name too long for that a shortened one with a hash of the whole.
std::string lockName(const std::string& name) {
  constexpr std::size_t kLongest = NAME_MAX - 6;
  if (name.size() <= kLongest) return "." + name + ".lock";
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char byte : name) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return "." + name.substr(0, kLongest - 17) + "~" + digits + ".lock";
}

Locked taken(Place& place, const std::string& name, Descriptor fd) {
  return {std::make_unique<PosixLock>(std::move(place), name, std::move(fd)), kFileOk, false, 0,
          std::nullopt};
}

Locked failed(int error) {
  return {nullptr, failureForErrno(error, FileStep::Create), false, 0, std::nullopt};
}

// The lock of a file of ours that nobody else can know yet; false when another process took
// it first. A file system without locks has none to take; saving there is not refused for it.
bool lockOwn(int fd) {
  return lockWholeFile(fd, F_WRLCK, Clock::now()) != LockWait::TimedOut;
}

// Makes the lock file, locked and with the catalogue's bits and group before it takes its name,
// so that no other process sees it otherwise: 0 when it is made (in fd), EEXIST when a file has
// the name, else the errno of the refusal.
int makeLockFile(int directory, const std::string& name, const std::optional<struct stat>& old,
                 Descriptor& fd) {
  std::string temporary;
  Descriptor made = createTemporary(directory, temporary);
  if (!made) return errno;
  shareLike(made.get(), old);
  lockOwn(made.get());
  if (::renameat2(directory, temporary.c_str(), directory, name.c_str(), RENAME_NOREPLACE) == 0) {
    fd = std::move(made);
    return 0;
  }
  const int error = errno;
  ::unlinkat(directory, temporary.c_str(), 0);
  if (error != EINVAL && error != ENOSYS) return error;
  // A file system that cannot rename without replacing: made under its name, then locked.
  made = Descriptor(::openat(directory, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!made) return errno;
  shareLike(made.get(), old);
  if (!lockOwn(made.get())) return EEXIST;
  fd = std::move(made);
  return 0;
}

// Why a file that no process holds is no lock file to take: the user's own, empty, of one
// name and writable is one a crash left behind; nothing when it is that.
std::optional<Kind> problemOf(const struct stat& file, bool writable) {
  if (!S_ISREG(file.st_mode)) return Kind::NotRegular;
  if (file.st_uid != ::geteuid()) return Kind::OtherUsers;
  if (file.st_nlink != 1) return Kind::Linked;
  if (file.st_size != 0) return Kind::NotEmpty;
  if (!writable) return Kind::ReadOnly;
  return std::nullopt;
}

std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  return std::to_string(uid);
}

Locked stray(const Place& place, const std::string& name, const struct stat& file, Kind kind,
             bool unheld) {
  const std::string directory = directoryOf(place.path);
  const std::string path = directory == "." ? name : directory + "/" + name;
  return {nullptr, FileFailure{failure::kPermissionDenied}, false, 0,
          StrayLockFile{utf8ToCp437(path).bytes, userName(file.st_uid), kind, unheld}};
}

Descriptor openFound(int directory, const std::string& name, int access) {
  return Descriptor(
      ::openat(directory, name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// The file found under the lock's name: waited for while a process holds it, taken when it
// is one to take, else named. Nothing when it went or changed meanwhile, to be looked at anew.
std::optional<Locked> takeFound(Place& place, const std::string& name, Clock::time_point deadline) {
  const int directory = place.directory.get();
  struct stat found {};
  if (::fstatat(directory, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::nullopt : std::optional(failed(errno));
  // Opening a device or a FIFO could do anything, or wait.
  if (!S_ISREG(found.st_mode)) return stray(place, name, found, Kind::NotRegular, false);
  bool writable = true;
  Descriptor fd = openFound(directory, name, O_RDWR);
  if (!fd && errno == EACCES) {
    writable = false;
    fd = openFound(directory, name, O_RDONLY);
  }
  if (!fd && errno == EACCES)
    return stray(place, name, found, problemOf(found, false).value_or(Kind::ReadOnly), false);
  if (!fd) return errno == ENOENT || errno == ELOOP ? std::nullopt : std::optional(failed(errno));
  struct stat file {};
  if (::fstat(fd.get(), &file) != 0 || !sameInode(file, found)) return std::nullopt;
  if (lockHolder(fd.get())) {
    const LockWait wait = lockWholeFile(fd.get(), writable ? F_WRLCK : F_RDLCK, deadline);
    if (wait == LockWait::TimedOut)
      return Locked{nullptr, FileFailure{failure::kPermissionDenied}, true,
                    lockHolder(fd.get()).value_or(0), std::nullopt};
    if (wait == LockWait::Failed) return failed(errno);
    // Its holder removed it as it let go; else it let go without (a crash, another program).
    if (!named(directory, name, fd.get()) || ::fstat(fd.get(), &file) != 0) return std::nullopt;
  }
  if (const std::optional<Kind> problem = problemOf(file, writable))
    return stray(place, name, file, *problem, true);
  // Another process may have taken it since: it is then waited for.
  if (!lockOwn(fd.get()) || !named(directory, name, fd.get())) return std::nullopt;
  return taken(place, name, std::move(fd));
}

// The lock file's lock, and the catalogue's own lock for a catalogue with other names:
// kassos that reach it by other names have other lock files, but the same catalogue.
class BothLocks : public FileLock {
 public:
  BothLocks(std::unique_ptr<FileLock> file, Descriptor catalogue)
      : file_(std::move(file)), catalogue_(std::move(catalogue)) {}

 private:
  std::unique_ptr<FileLock> file_;
  Descriptor catalogue_;  ///< locked for its open file, which no other descriptor lets go
};

// The catalogue, open for its lock, when it has other names; else nothing.
Descriptor linkedCatalogue(const Place& place, const std::optional<struct stat>& old) {
  if (!old || !hasOtherNames(place, *old)) return Descriptor{};
  Descriptor catalogue(::openat(place.directory.get(), place.name.c_str(),
                                O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!catalogue || ::fstat(catalogue.get(), &status) != 0 || !sameInode(status, *old))
    return Descriptor{};
  return catalogue;
}

Locked takeLockFile(Place& place, const std::string& name, const std::optional<struct stat>& old,
                    Clock::time_point deadline) {
  for (;;) {
    Descriptor fd;
    const int made = makeLockFile(place.directory.get(), name, old, fd);
    if (made == 0) return taken(place, name, std::move(fd));
    if (made != EEXIST) return failed(made);
    if (std::optional<Locked> found = takeFound(place, name, deadline)) return std::move(*found);
  }
}

}  // namespace

Locked lockPlace(Place place, const std::optional<struct stat>& old,
                 std::chrono::milliseconds wait) {
  const std::string name = lockName(place.name);
  const auto deadline = Clock::now() + wait;
  Descriptor shared = linkedCatalogue(place, old);
  Locked locked = takeLockFile(place, name, old, deadline);
  if (!locked.lock || !shared) return locked;
  const LockWait taken = lockWholeFile(shared.get(), F_WRLCK, deadline, LockOwner::OpenFile);
  if (taken == LockWait::TimedOut)
    return {nullptr, FileFailure{failure::kPermissionDenied}, true, 0, std::nullopt};
  // Without the catalogue's own lock the lock file still keeps out the kassos of this name.
  if (taken == LockWait::Failed) return locked;
  locked.lock = std::make_unique<BothLocks>(std::move(locked.lock), std::move(shared));
  return locked;
}

}  // namespace kasso
