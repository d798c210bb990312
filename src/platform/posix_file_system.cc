#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/failure.h"
#include "platform/posix_file_errors.h"

namespace kasso {
namespace {

constexpr int kMaxLinks = 40;

bool holdsNul(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

// A directory is an access error; a device, FIFO or socket is no file that can be loaded.
FileFailure notRegularFailure(mode_t mode) {
  return S_ISDIR(mode) ? failure::kPathFileAccess : failure::kFileNotFound;
}

FileFailure openFailure(int error, const std::string& name) {
  return error == ENOENT ? missingFileFailure(name) : failureForErrno(error, FileStep::Open);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  Result read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
      if (count >= 0) return {static_cast<std::size_t>(count), kFileOk};
      if (errno != EINTR) return {0, failureForErrno(errno, FileStep::Read)};
    }
  }

 private:
  int fd_;
};

// Syncing the directory makes the rename itself durable. The new content is complete under
// the name already, so a refusal here is no failure of the save.
void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  FileFailure write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return failureForErrno(errno, FileStep::Write);
      if (count == 0) return failure::kDiskFull;
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return kFileOk;
  }

  FileFailure commit() override {
    if (::fsync(fd_) != 0) return failureForErrno(errno, FileStep::Write);
    const int closed = ::close(fd_);
    fd_ = -1;
    // On Linux the descriptor is gone even after EINTR, and the data was synced before.
    if (closed != 0 && errno != EINTR) return failureForErrno(errno, FileStep::Write);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      return failureForErrno(errno, FileStep::Write);
    committed_ = true;
    syncDirectory(directoryOf(target_));
    return kFileOk;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// The file that a save replaces: a symlink is followed to its target, so the link stays a
// link. A dangling link gives the missing target, which the save creates.
FileFailure resolveLinks(const std::string& name, std::string& path) {
  path = name;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
      return errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Create);
    if (!S_ISLNK(status.st_mode)) return kFileOk;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length < 0) return failureForErrno(errno, FileStep::Create);
    if (static_cast<std::size_t>(length) == sizeof link) return failure::kIllegalFileName;
    const std::string target(link, static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : directoryOf(path) + "/" + target;
  }
  return failureForErrno(ELOOP, FileStep::Create);
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file at path may be replaced: missing in an existing directory, or a regular file that
// may be written. A read-only file stays protected although its directory allows the rename.
FileFailure checkTarget(const std::string& path, mode_t& mode) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return failureForErrno(errno, FileStep::Create);
    if (!directoryExists(path)) return failure::kPathNotFound;
    mode = newFileMode();
    return kFileOk;
  }
  if (!S_ISREG(status.st_mode)) return failure::kPathFileAccess;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return failureForErrno(errno, FileStep::Create);
  mode = status.st_mode & 07777;
  return kFileOk;
}

std::string temporaryTemplate(const std::string& target) {
  const std::string directory = directoryOf(target);
  return (directory == "/" ? "" : directory) + "/.kasso-XXXXXX";
}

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
  if (holdsNul(name)) return {nullptr, failure::kIllegalFileName};
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return {nullptr, openFailure(errno, name)};
  if (!S_ISREG(status.st_mode)) return {nullptr, notRegularFailure(status.st_mode)};
  // Should the name have turned into a FIFO since the stat, the open must not wait for it.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {nullptr, openFailure(errno, name)};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return {nullptr, notRegularFailure(status.st_mode)};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<PosixInputFile>(fd), kFileOk};
}

Opened<OutputFile> PosixFileSystem::createForWriting(const std::string& typedName) {
  const std::string name = linuxFileName(typedName);
  if (holdsNul(name)) return {nullptr, failure::kIllegalFileName};
  std::string target;
  mode_t mode = 0;
  if (const FileFailure failure = resolveLinks(name, target); failure != kFileOk)
    return {nullptr, failure};
  if (const FileFailure failure = checkTarget(target, mode); failure != kFileOk)
    return {nullptr, failure};
  std::string temporary = temporaryTemplate(target);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {nullptr, failureForErrno(errno, FileStep::Create)};
  // File systems without Unix permissions refuse this; the content matters more.
  ::fchmod(fd, mode);
  return {std::make_unique<PosixOutputFile>(fd, std::move(temporary), std::move(target)), kFileOk};
}

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kasso
