/*
 * Turns errno values into failure numbers: a fixed table comes first, and the step under way
 * settles ENOENT and whatever the table does not list. For a missing file, a stat of its directory
 * part picks the number.
 */
#include "platform/files/posix_file_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/failure.h"

namespace kasso {
namespace {

// Reached only from the default case of failureNumber: EMFILE, for example, becomes kTooManyFiles
// on Create but kFileNotFound on Open.
int otherFailure(FileStep step) {
  switch (step) {
    case FileStep::Open:
      return failure::kFileNotFound;
    case FileStep::Read:
      return failure::kPathFileAccess;
    case FileStep::Create:
      return failure::kTooManyFiles;
    case FileStep::Write:
      break;
  }
  return failure::kDeviceIoError;
}

int failureNumber(int error, FileStep step) {
  switch (error) {
    case ENOENT:
      return step == FileStep::Open ? failure::kFileNotFound : failure::kPathNotFound;
    case ENOTDIR:
      return failure::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return failure::kPathFileAccess;
    case EROFS:
      return failure::kPermissionDenied;
    case ENAMETOOLONG:
      return failure::kIllegalFileName;
    case EIO:
      return failure::kDeviceIoError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure::kDiskFull;
    default:
      return otherFailure(step);
  }
}

// Whether the directory part of a name exists and is a directory.
bool directoryExists(const std::string& name) {
  struct stat status {};
  // stat follows symbolic links, so a link to a directory counts; any stat failure, even EACCES,
  // counts as missing.
  return ::stat(directoryOf(name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

FileFailure failureForErrno(int error, FileStep step) {
  return FileFailure{failureNumber(error, step)};
}

FileFailure missingFileFailure(const std::string& name) {
  return FileFailure{directoryExists(name) ? failure::kFileNotFound : failure::kPathNotFound};
}

std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Without this case "/a" would give an empty string, for which stat fails, and the root would
  // seem missing.
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace kasso
