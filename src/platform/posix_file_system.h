#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/file_system.h"

namespace kasso {

/// The catalogue's files on Linux. A load opens only regular files (never a device or FIFO, so
/// it cannot hang). A save writes a temporary file in the same directory, syncs it and renames
/// it over the name, so the old file stays whole until the new one is complete. The save works
/// relative to the directory it opened, follows a symbolic link only when the link belongs to
/// the user or to root, and keeps a file that is not the version this object last loaded or
/// saved under that name as "<name>.bak" before it replaces it.
class PosixFileSystem : public FileSystem {
 public:
  Opened<InputFile> openForReading(const std::string& name) override;
  bool isDirectory(const std::string& name) override;
  Opened<OutputFile> createForWriting(const std::string& name) override;

  /// One version of a file: another inode, size or modification time is another version.
  struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    friend bool operator==(const Version&, const Version&) = default;
  };

 private:
  /// The version each name had when it was last loaded or saved here.
  std::map<std::string, std::optional<Version>> seen_;
};

/// The Linux file name for a name as typed: code page 437 letters such as ä become their UTF-8
/// form, so that a name typed in kasso is the name the shell shows; ASCII stays as it is.
std::string linuxFileName(std::string_view name);

/// Ignores SIGXFSZ, so that writing past a file size limit fails with "disk full" instead of
/// killing the program. Called once where the program starts.
void ignoreFileSizeSignal();

}  // namespace kasso
