/*
 * Holds a catalogue file in memory while it is read or written. Reading appends blocks to one
 * string and keeps them all, so consuming, rewinding and bytesRead() only move or apply indices
 * into it. Writing gathers the content and touches the file's bytes only in finishWriting(), which
 * writes, commits and closes in that order.
 */
#include "catalogue/catalogue_channel.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "base/failure.h"

namespace kasso {
void CatalogueChannel::openForReading(const std::string& name) {
  Opened<InputFile> opened = files_.openForReading(name);
  if (!opened.file) raiseFailure(opened.failure.number(), Operation::Load);
  input_ = std::move(opened.file);
  state_ = State::Reading;
  read_.clear();
  position_ = 0;
  ctrlZ_ = std::string::npos;
  atEnd_ = tooLarge_ = false;
}

void CatalogueChannel::openForWriting(const std::string& name) {
  if (name.empty()) raiseFailure(failure::kBadFileName, Operation::Save);
  Opened<OutputFile> opened = files_.createForWriting(name);
  if (!opened.file) raiseFailure(opened.failure.number(), Operation::Save);
  output_ = std::move(opened.file);
  state_ = State::Writing;
  written_.clear();
}

int CatalogueChannel::peekByte() {
  const std::string_view bytes = buffered();
  return bytes.empty() ? -1 : static_cast<unsigned char>(bytes.front());
}

// The view points into `read_`, so the next fill or a close invalidates it. One fill is enough: it
// adds bytes, reaches the end or raises.
std::string_view CatalogueChannel::buffered() {
  if (state_ != State::Reading) return {};
  if (position_ == readerEnd() && ctrlZ_ == std::string::npos && !atEnd_) fill(false);
  return std::string_view(read_).substr(position_, readerEnd() - position_);
}

void CatalogueChannel::readOn(bool whole) {
  while (state_ == State::Reading && !atEnd_ && (whole || ctrlZ_ == std::string::npos)) fill(whole);
}

std::string_view CatalogueChannel::bytesRead(bool whole) const {
  return std::string_view(read_).substr(0, whole ? read_.size() : readerEnd());
}

void CatalogueChannel::fill(bool whole) {
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
  const InputFile::Result result = input_->read(std::span<char>(block_.get(), kReadBlock));
  // A failed read leaves the channel open and the bytes read as they were.
  if (result.failure) raiseFailure(result.failure.number(), Operation::Load);
  const std::size_t count = std::min(result.count, kReadBlock);
  if (count == 0) atEnd_ = true;
  // The file ends for the reader at its first Ctrl-Z: it and whatever follows are never read.
  std::size_t ctrlZ = ctrlZ_;
  // Only the first Ctrl-Z counts, as an index into `read_`: with 262144 bytes held and a hit at
  // offset 10 of the block, it is 262154.
  if (ctrlZ == std::string::npos) {
    if (const void* at = std::memchr(block_.get(), kCtrlZ, count))
      ctrlZ = read_.size() + static_cast<std::size_t>(static_cast<const char*>(at) - block_.get());
  }
  const std::size_t size = read_.size() + count;
  // Checked before `ctrlZ_` and `read_` change, so a refused block leaves both as they were. Bytes
  // after a Ctrl-Z count only with `whole`.
  if ((whole ? size : std::min(ctrlZ, size)) > kLargestCatalogue) {
    tooLarge_ = true;
    raiseFailure(kTooLarge, Operation::Load);
  }
  ctrlZ_ = ctrlZ;
  read_.append(block_.get(), count);
}

void CatalogueChannel::writeBytes(std::string_view bytes) {
  written_.append(bytes);
}

void CatalogueChannel::finishWriting() {
  // With no content the write is skipped, but the commit still runs.
  if (!written_.empty()) {
    const FileFailure failure = output_->write(written_);
    written_ = std::string();  // gives the memory back
    if (failure) abandonWriting(failure);
  }
  const FileFailure failure = output_->commit();
  if (failure) abandonWriting(failure);
  close();
}

// The failure comes by value, so it outlives the output file that close() destroys before the
// raise.
void CatalogueChannel::abandonWriting(FileFailure failure) {
  close();
  raiseFailure(failure.number(), Operation::Save);
}

// `tooLarge_` is kept, so it can still be asked after closing; `block_` is kept for the next read.
void CatalogueChannel::close() {
  input_.reset();
  output_.reset();
  state_ = State::Closed;
  read_ = std::string();  // gives the memory back
  position_ = 0;
  ctrlZ_ = std::string::npos;
  atEnd_ = false;
  written_.clear();
}

}  // namespace kasso
