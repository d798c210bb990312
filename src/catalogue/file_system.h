#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kasso {

/// Why the file system refused: the number of the failure that the refusal raises (53 not
/// found, 61 disk full, ...), or none (kFileOk). The file system reports every refusal this
/// way, so the catalogue never sees the platform's codes.
class FileFailure {
 public:
  constexpr FileFailure() = default;
  constexpr explicit FileFailure(int number) : number_(number) {}

  /// The failure number; 0 when nothing failed.
  constexpr int number() const { return number_; }
  constexpr explicit operator bool() const { return number_ != 0; }
  friend constexpr bool operator==(FileFailure, FileFailure) = default;

 private:
  int number_ = 0;
};
inline constexpr FileFailure kFileOk{};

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

/// What a file read whole gave: its bytes, and the failure that stopped the reading.
struct FileBytes {
  std::string bytes;
  FileFailure failure = kFileOk;
};

/// The bytes of the file up to its end, or once more than `most` of them are read.
FileBytes readFileBytes(InputFile& file, std::size_t most = static_cast<std::size_t>(-1));

template <typename File>
struct Opened {
  std::unique_ptr<File> file;  ///< empty when the open failed
  FileFailure failure = kFileOk;
};

/// The exclusive lock of one catalogue, held until it is destroyed. It locks no byte of the
/// catalogue itself, so a save's rename keeps it.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

/// A file under the lock's name that the lock may not take: one that the program did not make
/// and that no process holds. It is never changed, kept or removed.
struct StrayLockFile {
  enum class Kind {
    OtherUsers,  ///< a regular file of another user
    NotRegular,  ///< a directory, a symbolic link, a device, ...
    NotEmpty,    ///< a file with content: no lock file of the program's
    Linked,      ///< a file with other names as well
    ReadOnly,    ///< the user's own, but it may not be written
  };
  std::string name;   ///< the lock file's name as reached from the catalogue's name
  std::string owner;  ///< its owner's user name (or number)
  Kind kind = Kind::OtherUsers;
  bool unheld = false;  ///< known to be held by no process (not known when it cannot be opened)
};

struct Locked {
  std::unique_ptr<FileLock> lock;  ///< empty when it was not taken
  FileFailure failure = kFileOk;   ///< kPermissionDenied while another process holds it
  bool held = false;               ///< another process holds it
  long holder = 0;                 ///< that process, when it is known
  /// What is under the lock's name instead of a lock file of the program's.
  std::optional<StrayLockFile> stray = std::nullopt;
};

/// A file kept under a name of its own: that name, or the failure that prevented it.
struct Kept {
  std::string name;
  FileFailure failure = kFileOk;
};

/// The name of the backup number `number` of the file name: "kasso.dat.~3~".
std::string backupName(std::string_view name, int number);

/// The files of the catalogue, addressed by name as typed.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing regular file; never creates one and never opens a device.
  virtual Opened<InputFile> openForReading(const std::string& name) = 0;
  /// Starts the new content of the regular file name (created when missing).
  virtual Opened<OutputFile> createForWriting(const std::string& name) = 0;
  /// Takes the lock of the catalogue name, waiting up to `wait` while another process holds
  /// it. A file system that one program alone uses has nothing to lock.
  virtual Locked lock(const std::string& name, std::chrono::milliseconds wait);
  /// Keeps the regular file name as a backup that no later one replaces, "<name>.~N~" with N
  /// counted on from 1, and gives the backup's name as reached from `name`. A missing file
  /// keeps nothing and gives "". This one copies the bytes; a file system that can link
  /// does better.
  virtual Kept keepBackup(const std::string& name);
  /// Whether name is a directory (the opens refuse it as an access error).
  virtual bool isDirectory(const std::string& /*name*/) { return false; }
};

}  // namespace kasso
