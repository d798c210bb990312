#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include "base/shown_charset.h"

namespace kasso {

/// The stream a command writes human text to: what is written in UTF-8 goes on to the target
/// in the character set, as ShownCharset::encode makes it, at once and in order (only a
/// character split between two writes waits for its rest). In UTF-8 it passes the bytes on as
/// they are. A flush passes a character left incomplete on as '?' and flushes the target; a
/// target that fails makes this stream fail.
class ShownOutput : public std::ostream {
 public:
  ShownOutput(std::ostream& target, ShownCharset charset);
  ~ShownOutput() override;
  ShownOutput(const ShownOutput&) = delete;
  ShownOutput& operator=(const ShownOutput&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::ostream& target, ShownCharset charset)
        : target_(target), charset_(std::move(charset)) {}
    /// Writes what is held back.
    bool drain();

   protected:
    int_type overflow(int_type byte) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

   private:
    bool pass(std::string_view bytes);

    std::ostream& target_;
    ShownCharset charset_;
    std::string held_;  ///< the start of a character whose rest has not come yet
  };
  Buffer buffer_;
};

}  // namespace kasso
