#pragma once

#include <string>
#include <string_view>

#include "catalogue/file_system.h"

namespace kasso {

/// The catalogue's files on Linux. A load opens only regular files (never a device or FIFO, so
/// it cannot hang). A save writes a temporary file in the same directory, syncs it and renames
/// it over the name, so the old file stays whole until the new one is complete; the new file
/// keeps the old one's permission bits, and its group and owner where the user may set them.
/// The save, the lock and the backup walk the path one directory at a time and follow a
/// symbolic link only when it belongs to the user or to root. The lock is a POSIX record lock
/// on a file beside the catalogue.
class PosixFileSystem : public FileSystem {
 public:
  Opened<InputFile> openForReading(const std::string& name) override;
  bool isDirectory(const std::string& name) override;
  Opened<OutputFile> createForWriting(const std::string& name) override;
  Locked lock(const std::string& name, std::chrono::milliseconds wait) override;
  Kept keepBackup(const std::string& name) override;
};

/// The Linux file name for a name as typed: code page 437 letters such as ä become their UTF-8
/// form, so that a name typed in kasso is the name the shell shows; ASCII stays as it is.
std::string linuxFileName(std::string_view name);

/// Ignores SIGXFSZ, so that writing past a file size limit fails with "disk full" instead of
/// killing the program. Called once where the program starts.
void ignoreFileSizeSignal();

}  // namespace kasso
