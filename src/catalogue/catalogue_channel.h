#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "catalogue/file_system.h"

namespace kasso {

/// The byte that ends a catalogue file for the reader: it and whatever follows are never read.
inline constexpr char kCtrlZ = '\x1A';

/// The most of a catalogue file that the reader takes, as import and check read at most this
/// much of a file: a catalogue of 200 films is far smaller, and what a load holds of a file
/// stays within a few times this.
inline constexpr std::size_t kLargestCatalogue = 16 * 1024 * 1024;

/// The one channel of the catalogue file. It reads the file in large blocks and keeps the
/// bytes it read, and writes it whole in one call when the writing is finished. Every failure
/// is raised as a Failure; none is returned.
class CatalogueChannel {
 public:
  enum class State { Closed, Reading, Writing };
  /// The most one read asks for.
  static constexpr std::size_t kReadBlock = 256 * 1024;
  /// The failure of a file larger than kLargestCatalogue, which is refused like an unreadable
  /// one.
  static constexpr int kTooLarge = failure::kPathFileAccess;

  explicit CatalogueChannel(FileSystem& files) : files_(files) {}
  CatalogueChannel(const CatalogueChannel&) = delete;
  CatalogueChannel& operator=(const CatalogueChannel&) = delete;

  State state() const { return state_; }
  FileSystem& files() const { return files_; }

  /// The channel must be closed. On failure it stays closed.
  void openForReading(const std::string& name);
  /// The channel must be closed. An empty name is failure 52. On failure it stays closed.
  void openForWriting(const std::string& name);

  /// The next byte (0-255) without consuming it, or -1 at the end of the file: no byte left,
  /// or a Ctrl-Z, after which nothing is ever read.
  int peekByte();
  /// Consumes the byte that peekByte returned.
  void skipByte() { ++position_; }
  /// Bytes consumed since the file was opened for reading.
  std::size_t offset() const { return position_; }
  /// The bytes read ahead and not consumed yet, up to the end of the file or its Ctrl-Z;
  /// empty only at the end of the file. Reads the next block when none are left. A file whose
  /// bytes up to there are more than kLargestCatalogue is failure kTooLarge.
  std::string_view buffered();
  /// Consumes the first `count` bytes of those buffered.
  void skip(std::size_t count) { position_ += count; }

  /// Reads on to the end of the file as the reader sees it (its Ctrl-Z); with `whole`, to the
  /// very end, past a Ctrl-Z too. Consumes nothing. Failures as buffered() raises them (with
  /// `whole`, the size counted to the very end).
  void readOn(bool whole = false);
  /// The bytes of the file read so far, from its start: up to the end the reader sees, or
  /// with `whole` all of them.
  std::string_view bytesRead(bool whole = false) const;
  /// Reads the bytes read so far once more from the first one.
  void rewind() { position_ = 0; }
  /// Whether the last failure was a file larger than kLargestCatalogue.
  bool tooLarge() const { return tooLarge_; }

  /// Adds the bytes to the file's new content.
  void writeBytes(std::string_view bytes);
  /// Writes the new content in one call and commits the file; the channel is closed
  /// afterwards, also when this fails.
  void finishWriting();

  /// Closes the file. A file open for writing and not finished is thrown away, so the old
  /// file keeps its bytes.
  void close();

 private:
  void fill(bool whole);
  std::size_t readerEnd() const { return std::min(ctrlZ_, read_.size()); }
  void abandonWriting(FileFailure failure);

  FileSystem& files_;
  State state_ = State::Closed;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<OutputFile> output_;
  std::unique_ptr<char[]> block_;          ///< where a read puts its bytes, made at the first read
  std::string read_;                       ///< the bytes of the file read so far
  std::size_t position_ = 0;               ///< next byte to read
  std::size_t ctrlZ_ = std::string::npos;  ///< where the first Ctrl-Z stands, once it is read
  bool atEnd_ = false;                     ///< the very end of the file has been read
  bool tooLarge_ = false;
  std::string written_;  ///< the new content, while writing
};

}  // namespace kasso
