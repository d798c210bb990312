#include "platform/files/posix_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <random>
#include <string_view>

#include "base/failure.h"
#include "platform/files/posix_file_errors.h"

namespace kasso {
namespace {

constexpr int kMaxLinks = 40;
constexpr FileFailure kRefusedLink{failure::kPathFileAccess};

std::string lastName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a path: a directory that may be searched but not listed will do.
Descriptor openPath(int from, const std::string& name, int flags) {
  return Descriptor(::openat(from, name.c_str(), O_PATH | O_CLOEXEC | flags));
}

FileFailure lastError() {
  return failureForErrno(errno, FileStep::Create);
}

// A link is followed when it is the user's or root's, and at most kMaxLinks of them in all.
FileFailure checkLink(const struct stat& link, int& hops) {
  if (link.st_uid != ::geteuid() && link.st_uid != 0) return kRefusedLink;
  if (++hops > kMaxLinks) return failureForErrno(ELOOP, FileStep::Create);
  return kFileOk;
}

// The link is read through its own descriptor, so it cannot be swapped after its owner was
// checked.
FileFailure readLink(const Descriptor& link, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link.get(), "", buffer, sizeof buffer);
  if (length < 0) return lastError();
  if (static_cast<std::size_t>(length) == sizeof buffer)
    return FileFailure{failure::kIllegalFileName};
  target.assign(buffer, static_cast<std::size_t>(length));
  return kFileOk;
}

// Puts the components of path in front of those still to be walked.
void pushComponents(const std::string& path, std::deque<std::string>& rest) {
  std::deque<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

// Opens the directory path from the directory from, one component at a time.
FileFailure openDirectory(int from, const std::string& path, Descriptor& directory, int& hops) {
  Descriptor current = openPath(from, path.starts_with('/') ? "/" : ".", O_DIRECTORY);
  if (!current) return lastError();
  std::deque<std::string> rest;
  pushComponents(path, rest);
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    Descriptor next = openPath(current.get(), part, O_NOFOLLOW);
    struct stat status {};
    if (!next || ::fstat(next.get(), &status) != 0) return lastError();
    if (S_ISDIR(status.st_mode)) {
      current = std::move(next);
      continue;
    }
    if (!S_ISLNK(status.st_mode)) return failureForErrno(ENOTDIR, FileStep::Create);
    std::string target;
    if (const FileFailure failure = checkLink(status, hops)) return failure;
    if (const FileFailure failure = readLink(next, target)) return failure;
    pushComponents(target, rest);
    if (target.starts_with('/')) current = openPath(AT_FDCWD, "/", O_DIRECTORY);
  }
  directory = std::move(current);
  return kFileOk;
}

// The path that the link's target has, seen from where the link was reached.
std::string followedPath(const std::string& from, const std::string& target) {
  const std::string directory = directoryOf(from);
  if (target.starts_with('/') || directory == ".") return target;
  return (directory == "/" ? "" : directory) + "/" + target;
}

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

}  // namespace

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

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int Descriptor::reset() {
  return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1));
}

FileFailure findPlace(const std::string& path, Place& place) {
  std::string directory = directoryOf(path);
  place.name = lastName(path);
  place.path = path;
  for (int hops = 0;;) {
    const int from = place.directory ? place.directory.get() : AT_FDCWD;
    Descriptor opened;
    if (const FileFailure failure = openDirectory(from, directory, opened, hops)) return failure;
    place.directory = std::move(opened);
    if (place.name.empty()) return kRefusedLink;  // the name ends in "/": no regular file
    const Descriptor link = openPath(place.directory.get(), place.name, O_NOFOLLOW);
    if (!link) return errno == ENOENT ? kFileOk : lastError();
    struct stat status {};
    if (::fstat(link.get(), &status) != 0) return lastError();
    if (!S_ISLNK(status.st_mode)) return kFileOk;
    std::string target;
    if (const FileFailure failure = checkLink(status, hops)) return failure;
    if (const FileFailure failure = readLink(link, target)) return failure;
    directory = directoryOf(target);
    place.name = lastName(target);
    place.path = followedPath(place.path, target);
  }
}

}  // namespace kasso
