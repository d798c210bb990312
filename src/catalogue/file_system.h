#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kasso {

/// A failure number of the failure table (53 not found, 61 disk full, ...), or kFileOk. The
/// file system reports every refusal this way, so the catalogue never sees the platform's codes.
using FileFailure = int;
inline constexpr FileFailure kFileOk = 0;

/// An existing regular file, open for reading.
class InputFile {
 public:
  struct Result {
    std::size_t count = 0;  ///< bytes read; 0 without a failure is the end of the file
    FileFailure failure = kFileOk;
  };

  virtual ~InputFile() = default;
  /// Reads up to buffer.size() bytes.
  virtual Result read(std::span<char> buffer) = 0;
};

/// A file being written that takes its name only when it is committed. Until then the old file
/// of that name stays as it was; destroying an uncommitted file throws its bytes away.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes all the bytes, or fails.
  virtual FileFailure write(std::string_view bytes) = 0;
  /// Makes the bytes written the file's whole content, in one step.
  virtual FileFailure commit() = 0;
};

template <typename File>
struct Opened {
  std::unique_ptr<File> file;  ///< empty when the open failed
  FileFailure failure = kFileOk;
};

/// The files of the catalogue, addressed by name as typed.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing regular file; never creates one and never opens a device.
  virtual Opened<InputFile> openForReading(const std::string& name) = 0;
  /// Starts the new content of the regular file name (created when missing).
  virtual Opened<OutputFile> createForWriting(const std::string& name) = 0;
};

}  // namespace kasso
