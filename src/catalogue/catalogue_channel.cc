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
  position_ = filled_ = passed_ = 0;
  ended_ = false;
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

std::string_view CatalogueChannel::buffered() {
  if (state_ != State::Reading) return {};
  if (position_ == filled_ && !ended_) fill();
  return {block_.get() + position_, filled_ - position_};
}

void CatalogueChannel::fill() {
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
  const InputFile::Result result = input_->read(std::span<char>(block_.get(), kReadBlock));
  // A failed read leaves the channel open and the bytes buffered as they were.
  if (result.failure) raiseFailure(result.failure.number(), Operation::Load);
  passed_ += filled_;
  position_ = 0;
  filled_ = std::min(result.count, kReadBlock);
  if (filled_ == 0) ended_ = true;
  // The file ends at its first Ctrl-Z: it and whatever follows are never read.
  if (const void* end = std::memchr(block_.get(), kCtrlZ, filled_)) {
    filled_ = static_cast<std::size_t>(static_cast<const char*>(end) - block_.get());
    ended_ = true;
  }
}

void CatalogueChannel::writeBytes(std::string_view bytes) {
  written_.append(bytes);
}

void CatalogueChannel::finishWriting() {
  if (!written_.empty()) {
    const FileFailure failure = output_->write(written_);
    written_ = std::string();  // gives the memory back
    if (failure) abandonWriting(failure);
  }
  const FileFailure failure = output_->commit();
  if (failure) abandonWriting(failure);
  close();
}

void CatalogueChannel::abandonWriting(FileFailure failure) {
  close();
  raiseFailure(failure.number(), Operation::Save);
}

void CatalogueChannel::close() {
  input_.reset();
  output_.reset();
  state_ = State::Closed;
  position_ = filled_ = 0;
  ended_ = false;
  written_.clear();
}

}  // namespace kasso
