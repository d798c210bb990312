#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

#include "catalogue/file_system.h"

namespace kasso {

/// Owns one open descriptor.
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
  int reset();

 private:
  int fd_;
};

/// The permission bits of a new file: read and write for all that the umask leaves.
mode_t newFileMode();

/// A new empty file in the directory, readable and writable by the user only, under a name of
/// its own (".kasso-" and six random characters), given in `name`; an empty descriptor with
/// errno when none can be made.
Descriptor createTemporary(int directory, std::string& name);

/// The file that a save replaces: its directory, opened, and its name in there.
struct Place {
  Descriptor directory;
  std::string name;
  /// The path of the file as reached from the name it was found by: that name, or where the
  /// symbolic link at its end leads.
  std::string path;
};

/// Where a save of path goes, walked one component at a time. A symbolic link, in a directory
/// part of the path or at its end, is followed only when it belongs to the user or to root,
/// the rule the kernel applies to links in sticky directories: someone else's link may point
/// at any file the user can write, so it is refused like a name that is no regular file. A
/// dangling link at the end gives the missing target, which the save creates.
FileFailure findPlace(const std::string& path, Place& place);

}  // namespace kasso
