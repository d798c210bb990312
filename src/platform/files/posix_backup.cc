/*
 * Keeps numbered backups of a file in its own directory, as hard links where the file system
 * allows them and as synced copies otherwise. keepBackupAt starts after the highest number found
 * and goes on until a name is free; both ways of making a backup refuse a name that exists, so an
 * earlier backup is not overwritten. Files are reached through the place's directory descriptor,
 * not its path. Since a linked backup raises the file's link count, hasOtherNames subtracts such
 * links before it reports other names.
 */
#include "platform/files/posix_backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <functional>
#include <string_view>

#include "base/cp437.h"
#include "base/failure.h"
#include "platform/files/posix_file_errors.h"

namespace kasso {
namespace {

// Calls `each` with the number and the name of every backup of the place's file in its
// directory; false when the directory cannot be listed.
bool forEachBackup(const Place& place, const std::function<void(int, const char*)>& each) {
  // Opening "." anew gives the listing its own read position and a descriptor that closedir may
  // close, leaving the place's descriptor open.
  const int listing = ::openat(place.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = listing < 0 ? nullptr : ::fdopendir(listing);
  if (directory == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds.
    if (listing >= 0) ::close(listing);
    return false;
  }
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || !name.ends_with('~')) continue;
    // In "notes.~12~" the mark is at 5 and the size is 10, so two characters from 7 are taken:
    // "12". For a name ending in ".~" the length wraps round, substr clamps it and the digits are
    // empty.
    const std::string_view digits = name.substr(mark + 2, name.size() - mark - 3);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) continue;
    // Building the name again rejects forms such as "notes.~01~" and recognises names that
    // backupFileName had to shorten.
    if (backupFileName(place.name, number) == name) each(number, entry->d_name);
  }
  ::closedir(directory);
  return true;
}

// The number after the highest backup in the directory, or 1 when it cannot be listed.
int nextBackupNumber(const Place& place) {
  int highest = 0;
  forEachBackup(place, [&](int number, const char*) { highest = std::max(highest, number); });
  // Adding 1 to INT_MAX would overflow; starting again at 1 works because keepBackupAt skips names
  // in use.
  return highest == INT_MAX ? 1 : highest + 1;
}

// A copy of the file under the backup name, which must be free: EEXIST in errno when it is not.
FileFailure copyTo(const Place& place, const struct stat& file, const std::string& backup,
                   bool& taken) {
  const int directory = place.directory.get();
  const Descriptor from(
      ::openat(directory, place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!from) return failureForErrno(errno, FileStep::Write);
  // Created for the owner alone; fchmod then sets the file's own mode, which the umask would have
  // cut here.
  Descriptor to(::openat(directory, backup.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // A taken name is returned as kFileOk, so the caller has to look at `taken` as well.
  taken = !to && errno == EEXIST;
  if (!to) return taken ? kFileOk : failureForErrno(errno, FileStep::Write);
  ::fchmod(to.get(), file.st_mode & 07777);
  const FileFailure failure = copyBytes(from.get(), to.get());
  if (failure) ::unlinkat(directory, backup.c_str(), 0);
  return failure;
}

}  // namespace

FileFailure writeFileBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failureForErrno(errno, FileStep::Write);
    // Counted as a full disk, since retrying a write that takes nothing might never end.
    if (count == 0) return FileFailure{failure::kDiskFull};
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return kFileOk;
}

FileFailure copyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(from, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failureForErrno(errno, FileStep::Read);
    if (count == 0) break;
    if (const FileFailure failure = writeFileBytes(to, {buffer, static_cast<std::size_t>(count)}))
      return failure;
  }
  // Cuts off whatever `to` held beyond the copied bytes. The fsync brings out write errors that
  // the system had put off.
  const off_t end = ::lseek(to, 0, SEEK_CUR);
  if (end < 0 || ::ftruncate(to, end) != 0 || ::fsync(to) != 0)
    return failureForErrno(errno, FileStep::Write);
  return kFileOk;
}

std::string backupFileName(const std::string& name, int number) {
  const std::string suffix = ".~" + std::to_string(number) + "~";
  if (name.size() + suffix.size() <= NAME_MAX) return name + suffix;
  // With a NAME_MAX of 255 and the suffix ".~12~", 250 bytes of the name remain. name[length] is
  // the first byte dropped; if it continues a character, the cut moves back to that character's
  // start.
  std::size_t length = NAME_MAX - suffix.size();
  // Not in the middle of a UTF-8 sequence: its continuation bytes are 10xxxxxx.
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length) + suffix;
}

nlink_t backupLinks(const Place& place, const struct stat& file) {
  nlink_t links = 0;
  forEachBackup(place, [&](int, const char* name) {
    struct stat backup {};
    // A backup that is a link shares the file's device and inode; a copied one has its own inode
    // and is not counted.
    if (::fstatat(place.directory.get(), name, &backup, AT_SYMLINK_NOFOLLOW) == 0 &&
        backup.st_dev == file.st_dev && backup.st_ino == file.st_ino)
      ++links;
  });
  return links;
}

bool hasOtherNames(const Place& place, const struct stat& file) {
  // The first test spares a file with a single name the directory listing. With 3 links and one
  // linked backup, 3 > 2 means another name exists.
  return file.st_nlink > 1 && file.st_nlink > 1 + backupLinks(place, file);
}

Kept keepBackupAt(const Place& place, bool copy) {
  const int directory = place.directory.get();
  struct stat file {};
  if (::fstatat(directory, place.name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0)
    return {"", errno == ENOENT ? kFileOk : failureForErrno(errno, FileStep::Write)};
  // The stat does not follow symbolic links, so a link is refused here even when it leads to a
  // regular file.
  if (!S_ISREG(file.st_mode)) return {"", FileFailure{failure::kPathFileAccess}};
  // The number is only a starting point: another process may take the name after the listing.
  for (int number = nextBackupNumber(place);; ++number) {
    const std::string backup = backupFileName(place.name, number);
    if (!copy && ::linkat(directory, place.name.c_str(), directory, backup.c_str(), 0) == 0)
      return {backup, kFileOk};
    if (!copy && errno == ENOENT) return {"", kFileOk};  // removed meanwhile: nothing to keep
    if (!copy && errno != EEXIST) {
      // A file system without hard links gets a copy.
      if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return {"", failureForErrno(errno, FileStep::Write)};
      // Stays set for later rounds; this round goes on to copy under the same number.
      copy = true;
    }
    // Only EEXIST gets here while linking, so the next number is tried.
    if (!copy) continue;
    bool taken = false;
    if (const FileFailure failure = copyTo(place, file, backup, taken)) return {"", failure};
    if (!taken) return {backup, kFileOk};
  }
}

std::string pathBeside(const Place& place, const std::string& name) {
  // Drops the file name from the end: "dir/notes" leaves "dir/". The min keeps the subtraction
  // from going below 0.
  const std::string path =
      place.path.substr(0, place.path.size() - std::min(place.name.size(), place.path.size()));
  return utf8ToCp437(path + name).bytes;
}

}  // namespace kasso
