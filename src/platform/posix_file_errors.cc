/*
 * Turns errno values into the program's failure numbers, which depend on the step that failed as
 * well as on the error. The path helpers tell a missing file from a missing directory.
 */
#include "platform/posix_file_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace kasso {
namespace {

constexpr FileFailure kNameRefused = 64;
constexpr FileFailure kNotFound = 53;
constexpr FileFailure kDeviceError = 57;
constexpr FileFailure kDiskFull = 61;
constexpr FileFailure kCannotCreate = 67;
constexpr FileFailure kWriteProtected = 70;
constexpr FileFailure kAccessDenied = 75;
constexpr FileFailure kPathNotFound = 76;

FileFailure otherFailure(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return kNotFound;
    case FileStep::Read:
      return kAccessDenied;
    case FileStep::Create:
      return kCannotCreate;
    case FileStep::Write:
      break;
  }
  return kDeviceError;
}

}  // namespace

// ENOENT while opening gives 53, but 76 in the other steps. Errors without a case of their own get
// the step's general failure.
FileFailure failureForErrno(int error, FileStep step) {
  switch (error) {
    case ENOENT:
      return step == FileStep::Open ? kNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case ENAMETOOLONG:
      return kNameRefused;
    case EIO:
      return kDeviceError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return step == FileStep::Create ? kCannotCreate : otherFailure(step);
    default:
      return otherFailure(step);
  }
}

FileFailure missingFileFailure(const std::string& name) {
  return directoryExists(name) ? kNotFound : kPathNotFound;
}

// Tests the directory part of name, not name itself: "a/b" checks "a", and "b" checks the current
// directory.
bool directoryExists(const std::string& name) {
  struct stat status {};
  return ::stat(directoryOf(name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // The root needs its own case, since cutting "/b" at the slash would leave an empty path.
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace kasso
