#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <string_view>
#include <utility>

#include "base/cp437.h"
#include "base/failure.h"
#include "platform/files/posix_backup.h"
#include "platform/files/posix_file_errors.h"
#include "platform/files/posix_file_lock.h"
#include "platform/files/posix_place.h"

namespace kasso {
namespace {

constexpr FileFailure kNoRegularFile{failure::kPathFileAccess};

bool holdsNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

// A directory is an access error; a device, FIFO or socket is no file that can be loaded.
FileFailure notRegularFailure(mode_t mode) {
  return S_ISDIR(mode) ? kNoRegularFile : FileFailure{failure::kFileNotFound};
}

FileFailure openFailure(int error, const std::string& name) {
  return error == ENOENT ? missingFileFailure(name) : failureForErrno(error, FileStep::Open);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(Descriptor fd) : fd_(std::move(fd)) {}

  Result read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
      if (count >= 0) return {static_cast<std::size_t>(count), kFileOk};
      if (errno != EINTR) return {0, failureForErrno(errno, FileStep::Read)};
    }
  }

 private:
  Descriptor fd_;
};

// The file at the place may be replaced: missing, or a regular file that may be written. A
// read-only file stays protected although its directory allows the rename. Gives the file's
// status, or nothing when it is missing.
FileFailure checkPlace(const Place& place, std::optional<struct stat>& old) {
  struct stat status {};
  if (::fstatat(place.directory.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Create);
  if (!S_ISREG(status.st_mode)) return kNoRegularFile;
  if (::faccessat(place.directory.get(), place.name.c_str(), W_OK,
                  AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return failureForErrno(errno, FileStep::Create);
  old = status;
  return kFileOk;
}

// The new file gets the old one's permission bits, its group where the user may set it (a
// member of that group) and its owner where the user may (root); a new catalogue the bits
// that the umask leaves. File systems without Unix owners refuse this; the content matters
// more.
void takeOver(int fd, const std::optional<struct stat>& old) {
  if (!old) {
    ::fchmod(fd, newFileMode());
    return;
  }
  // The owner first: a change of owner clears the set-user and set-group bits.
  if (::fchown(fd, ::geteuid() == 0 ? old->st_uid : static_cast<uid_t>(-1), old->st_gid) != 0)
    ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  ::fchmod(fd, old->st_mode & 07777);
}

// The new content of the file at the place, in a temporary file beside it until the commit.
// The commit renames it over the name; for a file with other names (hard links) it writes the
// bytes into that file instead, so that every name sees them.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(Place place, Descriptor fd, std::string temporary,
                  const std::optional<struct stat>& old)
      : place_(std::move(place)), fd_(std::move(fd)), temporary_(std::move(temporary)) {
    if (old && hasOtherNames(place_, *old)) linked_ = old;
  }
  ~PosixOutputFile() override {
    fd_.reset();
    if (!committed_) ::unlinkat(place_.directory.get(), temporary_.c_str(), 0);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  FileFailure write(std::string_view bytes) override { return writeFileBytes(fd_.get(), bytes); }

  FileFailure commit() override {
    if (::fsync(fd_.get()) != 0) return failureForErrno(errno, FileStep::Write);
    // On Linux the descriptor is gone even after EINTR, and the data was synced before.
    if (fd_.reset() != 0 && errno != EINTR) return failureForErrno(errno, FileStep::Write);
    if (const FileFailure failure = checkName()) return failure;
    if (linked_) {
      Descriptor target = openLinked();
      if (target) return writeInPlace(target.get());
    }
    const int directory = place_.directory.get();
    if (::renameat(directory, temporary_.c_str(), directory, place_.name.c_str()) != 0)
      return failureForErrno(errno, FileStep::Write);
    committed_ = true;
    // Syncing the directory makes the rename itself durable. The new content is complete
    // under the name already, so a refusal here is no failure of the save.
    const Descriptor listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing) ::fsync(listing.get());
    return kFileOk;
  }

 private:
  // What is under the name now must be missing or a regular file: whatever else took the name
  // since the save began is refused and left as it is.
  FileFailure checkName() const {
    struct stat status {};
    if (::fstatat(place_.directory.get(), place_.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Write);
    return S_ISREG(status.st_mode) ? kFileOk : kNoRegularFile;
  }

  // The linked file, open for writing, when the name is still that file; else nothing, and
  // the new content replaces whatever took the name.
  Descriptor openLinked() const {
    Descriptor target(::openat(place_.directory.get(), place_.name.c_str(),
                               O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!target || ::fstat(target.get(), &status) != 0 || status.st_dev != linked_->st_dev ||
        status.st_ino != linked_->st_ino)
      return Descriptor{};
    return target;
  }

  // A copy of the old content is kept as a backup first: should the writing stop half way, the
  // old version is there; once the new content is synced the copy goes again.
  FileFailure writeInPlace(int target) {
    const Kept backup = keepBackupAt(place_, true);
    if (backup.failure) return backup.failure;
    const int directory = place_.directory.get();
    const Descriptor from(::openat(directory, temporary_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from) return failureForErrno(errno, FileStep::Write);
    if (const FileFailure failure = copyBytes(from.get(), target)) return failure;
    if (!backup.name.empty()) ::unlinkat(directory, backup.name.c_str(), 0);
    return kFileOk;  // the temporary file goes with this object
  }

  Place place_;
  Descriptor fd_;
  std::string temporary_;
  std::optional<struct stat> linked_;  ///< the old file, when it has other names
  bool committed_ = false;
};

}  // namespace

std::string linuxFileName(std::string_view name) {
  std::string path;
  for (char byte : name) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      path.push_back(byte);
    } else {
      appendUtf8(path, cp437Glyph(code));
    }
  }
  return path;
}

Opened<InputFile> PosixFileSystem::openForReading(const std::string& typedName) {
  const std::string name = linuxFileName(typedName);
  if (holdsNul(name)) return {nullptr, FileFailure{failure::kIllegalFileName}};
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return {nullptr, openFailure(errno, name)};
  if (!S_ISREG(status.st_mode)) return {nullptr, notRegularFailure(status.st_mode)};
  // Should the name have turned into a FIFO since the stat, the open must not wait for it.
  Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) return {nullptr, openFailure(errno, name)};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return {nullptr, notRegularFailure(status.st_mode)};
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<PosixInputFile>(std::move(fd)), kFileOk};
}

bool PosixFileSystem::isDirectory(const std::string& typedName) {
  const std::string name = linuxFileName(typedName);
  struct stat status {};
  return !holdsNul(name) && ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Opened<OutputFile> PosixFileSystem::createForWriting(const std::string& typedName) {
  const std::string name = linuxFileName(typedName);
  if (holdsNul(name)) return {nullptr, FileFailure{failure::kIllegalFileName}};
  Place place;
  std::optional<struct stat> old;
  if (const FileFailure failure = findPlace(name, place)) return {nullptr, failure};
  if (const FileFailure failure = checkPlace(place, old)) return {nullptr, failure};
  std::string temporary;
  Descriptor fd = createTemporary(place.directory.get(), temporary);
  if (!fd) return {nullptr, failureForErrno(errno, FileStep::Create)};
  takeOver(fd.get(), old);
  return {
      std::make_unique<PosixOutputFile>(std::move(place), std::move(fd), std::move(temporary), old),
      kFileOk};
}

Locked PosixFileSystem::lock(const std::string& typedName, std::chrono::milliseconds wait) {
  const std::string name = linuxFileName(typedName);
  if (holdsNul(name))
    return {nullptr, FileFailure{failure::kIllegalFileName}, false, 0, std::nullopt};
  Place place;
  if (const FileFailure failure = findPlace(name, place))
    return {nullptr, failure, false, 0, std::nullopt};
  struct stat status {};
  const bool exists =
      ::fstatat(place.directory.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  return lockPlace(std::move(place), exists ? std::optional(status) : std::nullopt, wait);
}

// A hard link keeps the name in place all the time and needs no space. A file with other
// names is written in place, so its backup is a copy, as it is where the file system has no
// hard links.
Kept PosixFileSystem::keepBackup(const std::string& typedName) {
  const std::string name = linuxFileName(typedName);
  if (holdsNul(name)) return {"", FileFailure{failure::kIllegalFileName}};
  Place place;
  if (const FileFailure failure = findPlace(name, place)) return {"", failure};
  struct stat status {};
  const bool copy =
      ::fstatat(place.directory.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      hasOtherNames(place, status);
  Kept kept = keepBackupAt(place, copy);
  if (!kept.name.empty()) kept.name = pathBeside(place, kept.name);
  return kept;
}

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kasso
