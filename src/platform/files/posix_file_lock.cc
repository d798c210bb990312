#include "platform/files/posix_file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "base/failure.h"
#include "platform/files/posix_file_errors.h"

namespace kasso {
namespace {

constexpr std::chrono::milliseconds kRetry{20};

class PosixLock : public FileLock {
 public:
  PosixLock(Place place, std::string name, Descriptor fd)
      : place_(std::move(place)), name_(std::move(name)), fd_(std::move(fd)) {}
  // Removed while it is still held: a process waiting for this file finds it gone once it
  // gets it, and takes the lock on a new one.
  ~PosixLock() override {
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

bool exists(int directory, const std::string& name) {
  struct stat status {};
  return ::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool stillNamed(int directory, const std::string& name, int fd) {
  struct stat named {};
  struct stat locked {};
  return ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &locked) == 0 && named.st_dev == locked.st_dev &&
         named.st_ino == locked.st_ino;
}

// Refused where the user does not own the file or is not in the group; the lock holds anyway.
void shareLike(int fd, const std::optional<struct stat>& old) {
  if (old) ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  ::fchmod(fd, (old ? old->st_mode : newFileMode()) & 0666);
}

struct flock wholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

// The process that holds a lock on the file, or 0 when none is known.
long holderOf(int fd) {
  struct flock probe = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return 0;
  return probe.l_pid;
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

}  // namespace

Locked lockPlace(Place place, const std::optional<struct stat>& old,
                 std::chrono::milliseconds wait) {
  const std::string name = lockName(place.name);
  const int directory = place.directory.get();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    Descriptor fd(::openat(directory, name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    // A lock file that is there but may not be opened is the holder's, which has not given it
    // the catalogue's bits yet; one that cannot be made is a failure.
    if (!fd && (errno != EACCES || !exists(directory, name)))
      return {nullptr, failureForErrno(errno, FileStep::Create), false, 0};
    long holder = 0;
    if (fd) {
      struct flock lock = wholeFile(F_WRLCK);
      // A file system without locks has none to take; saving there is not refused for it.
      if (::fcntl(fd.get(), F_SETLK, &lock) == 0 || (errno != EACCES && errno != EAGAIN)) {
        if (!stillNamed(directory, name, fd.get())) continue;
        shareLike(fd.get(), old);
        return {std::make_unique<PosixLock>(std::move(place), name, std::move(fd)), kFileOk, false,
                0};
      }
      holder = holderOf(fd.get());
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return {nullptr, FileFailure{failure::kPermissionDenied}, true, holder};
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kRetry, deadline - now));
  }
}

}  // namespace kasso
