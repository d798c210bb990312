#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <random>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/failure.h"
#include "platform/posix_file_errors.h"

namespace kasso {
namespace {

constexpr int kMaxLinks = 40;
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

PosixFileSystem::Version versionOf(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
          status.st_mtim.tv_nsec};
}

// Owns one open descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  /// Closes it; the result of close(2).
  int reset() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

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

// A name of its own for a file beside the catalogue: ".kasso-" and six random characters.
std::string temporaryName() {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = ".kasso-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

// A new empty file in the directory, readable and writable by the user only, and its name.
Descriptor createTemporary(int directory, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName();
    Descriptor fd(::openat(directory, name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd || errno != EEXIST) return fd;
  }
  return Descriptor{};
}

// The file that a save replaces: its directory, opened, and its name in there.
struct Place {
  Descriptor directory;
  std::string name;
};

std::string lastName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a save of path goes. A symbolic link there is followed to its target only when it
// belongs to the user or to root, the rule the kernel applies to links in sticky directories:
// someone else's link may point at any file the user can write, so it is refused like a name
// that is no regular file. The link is opened itself and read through that descriptor, so it
// cannot be swapped between the check of its owner and the reading. A dangling link gives the
// missing target, which the save creates.
FileFailure findPlace(const std::string& path, Place& place) {
  std::string directory = directoryOf(path);
  place.name = lastName(path);
  for (int hop = 0;; ++hop) {
    const int from = place.directory ? place.directory.get() : AT_FDCWD;
    // Only a path: a directory that may be searched and written but not listed will do.
    Descriptor opened(::openat(from, directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return failureForErrno(errno, FileStep::Create);
    place.directory = std::move(opened);
    if (place.name.empty()) return kNoRegularFile;  // the name ends in "/"
    const Descriptor link(
        ::openat(place.directory.get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!link) return errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Create);
    struct stat status {};
    if (::fstat(link.get(), &status) != 0) return failureForErrno(errno, FileStep::Create);
    if (!S_ISLNK(status.st_mode)) return kFileOk;
    if (status.st_uid != ::geteuid() && status.st_uid != 0) return kNoRegularFile;
    if (hop == kMaxLinks) return failureForErrno(ELOOP, FileStep::Create);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(link.get(), "", target, sizeof target);
    if (length < 0) return failureForErrno(errno, FileStep::Create);
    if (static_cast<std::size_t>(length) == sizeof target)
      return FileFailure{failure::kIllegalFileName};
    const std::string followed(target, static_cast<std::size_t>(length));
    directory = directoryOf(followed);
    place.name = lastName(followed);
  }
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file at the place may be replaced: missing, or a regular file that may be written. A
// read-only file stays protected although its directory allows the rename.
FileFailure checkPlace(const Place& place, mode_t& mode) {
  struct stat status {};
  if (::fstatat(place.directory.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return failureForErrno(errno, FileStep::Create);
    mode = newFileMode();
    return kFileOk;
  }
  if (!S_ISREG(status.st_mode)) return kNoRegularFile;
  if (::faccessat(place.directory.get(), place.name.c_str(), W_OK,
                  AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return failureForErrno(errno, FileStep::Create);
  mode = status.st_mode & 07777;
  return kFileOk;
}

// The file under the name becomes "<name>.bak" as well, replacing an older one. A hard link
// keeps the name in place all the time and needs no space; where the file system has no hard
// links, the file is renamed instead, and the new content takes the name right after.
FileFailure keepAsBackup(const Place& place) {
  const int directory = place.directory.get();
  const std::string backup = place.name + ".bak";
  std::string link;
  int linked = -1;
  for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
    link = temporaryName();
    linked = ::linkat(directory, place.name.c_str(), directory, link.c_str(), 0);
    if (linked != 0 && errno != EEXIST) break;
  }
  const bool hardLinked = linked == 0;
  if (!hardLinked) {
    if (errno == ENOENT) return kFileOk;  // removed meanwhile: nothing left to keep
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
      return failureForErrno(errno, FileStep::Write);
    link = place.name;
  }
  if (::renameat(directory, link.c_str(), directory, backup.c_str()) == 0) return kFileOk;
  const int error = errno;
  if (hardLinked) ::unlinkat(directory, link.c_str(), 0);
  return failureForErrno(error, FileStep::Write);
}

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(Place place, Descriptor fd, std::string temporary,
                  std::optional<PosixFileSystem::Version>& seen)
      : place_(std::move(place)),
        fd_(std::move(fd)),
        temporary_(std::move(temporary)),
        seen_(seen) {}
  ~PosixOutputFile() override {
    fd_.reset();
    if (!committed_) ::unlinkat(place_.directory.get(), temporary_.c_str(), 0);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  FileFailure write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_.get(), bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return failureForErrno(errno, FileStep::Write);
      if (count == 0) return FileFailure{failure::kDiskFull};
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return kFileOk;
  }

  FileFailure commit() override {
    struct stat written {};
    if (::fsync(fd_.get()) != 0 || ::fstat(fd_.get(), &written) != 0)
      return failureForErrno(errno, FileStep::Write);
    // On Linux the descriptor is gone even after EINTR, and the data was synced before.
    if (fd_.reset() != 0 && errno != EINTR) return failureForErrno(errno, FileStep::Write);
    if (const FileFailure failure = keepOtherVersion()) return failure;
    const int directory = place_.directory.get();
    if (::renameat(directory, temporary_.c_str(), directory, place_.name.c_str()) != 0)
      return failureForErrno(errno, FileStep::Write);
    committed_ = true;
    seen_ = versionOf(written);
    // Syncing the directory makes the rename itself durable. The new content is complete
    // under the name already, so a refusal here is no failure of the save.
    const Descriptor listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing) ::fsync(listing.get());
    return kFileOk;
  }

 private:
  // What is under the name now must be missing or a regular file: whatever else took the name
  // since the save began is refused and left as it is. A file that is not the version last
  // loaded or saved here was written by someone else since and is kept beside it.
  FileFailure keepOtherVersion() {
    struct stat status {};
    if (::fstatat(place_.directory.get(), place_.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Write);
    if (!S_ISREG(status.st_mode)) return kNoRegularFile;
    if (seen_ == versionOf(status)) return kFileOk;
    return keepAsBackup(place_);
  }

  Place place_;
  Descriptor fd_;
  std::string temporary_;
  std::optional<PosixFileSystem::Version>& seen_;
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
  seen_[name] = versionOf(status);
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
  mode_t mode = 0;
  if (const FileFailure failure = findPlace(name, place)) return {nullptr, failure};
  if (const FileFailure failure = checkPlace(place, mode)) return {nullptr, failure};
  std::string temporary;
  Descriptor fd = createTemporary(place.directory.get(), temporary);
  if (!fd) return {nullptr, failureForErrno(errno, FileStep::Create)};
  // File systems without Unix permissions refuse this; the content matters more.
  ::fchmod(fd.get(), mode);
  return {std::make_unique<PosixOutputFile>(std::move(place), std::move(fd), std::move(temporary),
                                            seen_[name]),
          kFileOk};
}

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kasso
