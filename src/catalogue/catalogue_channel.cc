#include "catalogue/catalogue_channel.h"

#include <algorithm>
#include <utility>

#include "console/failure.h"

namespace kasso {
namespace {

constexpr int kCtrlZ = 0x1A;
constexpr std::string_view kLoad = "loadCatalogue";
constexpr std::string_view kSave = kSaveOperation;

}  // namespace

void CatalogueChannel::openForReading(const std::string& name) {
  Opened<InputFile> opened = files_.openForReading(name);
  if (!opened.file) raiseFailure(opened.failure.number(), kLoad);
  input_ = std::move(opened.file);
  state_ = State::Reading;
  position_ = filled_ = 0;
  ended_ = false;
}

void CatalogueChannel::openForWriting(const std::string& name) {
  if (name.empty()) raiseFailure(failure::kBadFileName, kSave);
  Opened<OutputFile> opened = files_.createForWriting(name);
  if (!opened.file) raiseFailure(opened.failure.number(), kSave);
  output_ = std::move(opened.file);
  state_ = State::Writing;
  filled_ = 0;
}

int CatalogueChannel::peekByte() {
  if (state_ != State::Reading) return -1;
  if (position_ == filled_ && !ended_) fill();
  if (position_ == filled_) return -1;
  const int byte = static_cast<unsigned char>(buffer_[position_]);
  if (byte == kCtrlZ) {
    // The file ends here: the Ctrl-Z and whatever follows it are never read.
    ended_ = true;
    filled_ = position_;
    return -1;
  }
  return byte;
}

void CatalogueChannel::fill() {
  const InputFile::Result result = input_->read(buffer_);
  // A failed read leaves the channel open and the buffer as it was.
  if (result.failure) raiseFailure(result.failure.number(), kLoad);
  position_ = 0;
  filled_ = std::min(result.count, kBufferSize);
  if (filled_ == 0) ended_ = true;
}

void CatalogueChannel::writeBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kBufferSize - filled_);
    std::copy_n(bytes.data(), count, buffer_.data() + filled_);
    filled_ += count;
    bytes.remove_prefix(count);
    if (filled_ == kBufferSize) flush();
  }
}

void CatalogueChannel::flush() {
  const FileFailure failure = output_->write({buffer_.data(), filled_});
  filled_ = 0;
  if (failure) abandonWriting(failure);
}

void CatalogueChannel::finishWriting() {
  if (filled_ > 0) flush();
  const FileFailure failure = output_->commit();
  if (failure) abandonWriting(failure);
  close();
}

void CatalogueChannel::abandonWriting(FileFailure failure) {
  close();
  raiseFailure(failure.number(), kSave);
}

void CatalogueChannel::close() {
  input_.reset();
  output_.reset();
  state_ = State::Closed;
  position_ = filled_ = 0;
  ended_ = false;
}

}  // namespace kasso
