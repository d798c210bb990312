#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/file_system.h"

namespace kasso {

/// Where every failure of a save is raised (Failure::where).
inline constexpr std::string_view kSaveOperation = "saveCatalogue";

/// The one channel of the catalogue file. Reading and writing go through a 512-byte buffer.
/// Every failure is raised as a Failure; none is returned.
class CatalogueChannel {
 public:
  enum class State { Closed, Reading, Writing };
  static constexpr std::size_t kBufferSize = 512;

  explicit CatalogueChannel(FileSystem& files) : files_(files) {}
  CatalogueChannel(const CatalogueChannel&) = delete;
  CatalogueChannel& operator=(const CatalogueChannel&) = delete;

  State state() const { return state_; }

  /// The channel must be closed. On failure it stays closed.
  void openForReading(const std::string& name);
  /// The channel must be closed. An empty name is failure 52. On failure it stays closed.
  void openForWriting(const std::string& name);

  /// The next byte (0-255) without consuming it, or -1 at the end of the file: no byte left,
  /// or a Ctrl-Z, after which nothing is ever read.
  int peekByte();
  /// Consumes the byte that peekByte returned.
  void skipByte() { ++position_; }

  void writeBytes(std::string_view bytes);
  /// Writes what the buffer holds and commits the file; the channel is closed afterwards,
  /// also when this fails.
  void finishWriting();

  /// Closes the file. A file open for writing and not finished is thrown away, so the old
  /// file keeps its bytes.
  void close();

 private:
  void fill();
  void flush();
  void abandonWriting(FileFailure failure);

  FileSystem& files_;
  State state_ = State::Closed;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<OutputFile> output_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t position_ = 0;  ///< next byte to read
  std::size_t filled_ = 0;    ///< bytes in the buffer
  bool ended_ = false;        ///< the end of the file has been seen
};

}  // namespace kasso
