#include "base/shown_output.h"

namespace kasso {
namespace {

// How many bytes at the end of the text are the start of a UTF-8 character whose rest is still
// to come.
std::size_t incompleteTail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

// The buffer is built before the stream that is handed it uses it.
ShownOutput::ShownOutput(std::ostream& target, ShownCharset charset)
    : std::ostream(nullptr), buffer_(target, std::move(charset)) {
  rdbuf(&buffer_);
}

ShownOutput::~ShownOutput() {
  buffer_.drain();
}

bool ShownOutput::Buffer::pass(std::string_view bytes) {
  if (charset_.isUtf8()) {
    target_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(target_);
  }
  held_.append(bytes);
  const std::size_t whole = held_.size() - incompleteTail(held_);
  const std::string encoded = charset_.encode(std::string_view(held_).substr(0, whole));
  held_.erase(0, whole);
  target_.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
  return static_cast<bool>(target_);
}

bool ShownOutput::Buffer::drain() {
  const std::string encoded = charset_.encode(held_);
  held_.clear();
  target_.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
  return static_cast<bool>(target_);
}

ShownOutput::Buffer::int_type ShownOutput::Buffer::overflow(int_type byte) {
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  const char text = traits_type::to_char_type(byte);
  return pass({&text, 1}) ? byte : traits_type::eof();
}

std::streamsize ShownOutput::Buffer::xsputn(const char* bytes, std::streamsize count) {
  return pass({bytes, static_cast<std::size_t>(count)}) ? count : 0;
}

int ShownOutput::Buffer::sync() {
  if (!drain()) return -1;
  target_.flush();
  return target_ ? 0 : -1;
}

}  // namespace kasso
