#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/file_system.h"

namespace kasso {

/// The byte that ends a catalogue file for the reader: it and whatever follows are never read.
inline constexpr char kCtrlZ = '\x1A';

/// The one channel of the catalogue file. It reads the file in large blocks, and writes it
/// whole in one call when the writing is finished. Every failure is raised as a Failure; none
/// is returned.
class CatalogueChannel {
 public:
  enum class State { Closed, Reading, Writing };
  /// The most one read asks for.
  static constexpr std::size_t kReadBlock = 256 * 1024;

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
  std::size_t offset() const { return passed_ + position_; }
  /// The bytes read ahead and not consumed yet, up to the end of the file or its Ctrl-Z;
  /// empty only at the end of the file. Reads the next block when none are left.
  std::string_view buffered();
  /// Consumes the first `count` bytes of those buffered.
  void skip(std::size_t count) { position_ += count; }

  /// Adds the bytes to the file's new content.
  void writeBytes(std::string_view bytes);
  /// Writes the new content in one call and commits the file; the channel is closed
  /// afterwards, also when this fails.
  void finishWriting();

  /// Closes the file. A file open for writing and not finished is thrown away, so the old
  /// file keeps its bytes.
  void close();

 private:
  void fill();
  void abandonWriting(FileFailure failure);

  FileSystem& files_;
  State state_ = State::Closed;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<OutputFile> output_;
  std::unique_ptr<char[]> block_;  ///< the block read last, made at the first read
  std::size_t position_ = 0;       ///< next byte to read
  std::size_t filled_ = 0;         ///< bytes of the block that belong to the file
  std::size_t passed_ = 0;         ///< bytes of the blocks read before this one
  bool ended_ = false;             ///< the end of the file has been seen
  std::string written_;            ///< the new content, while writing
};

}  // namespace kasso
