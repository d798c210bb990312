#pragma once

#include <optional>
#include <string>

namespace kasso {

/// One direction of conversion between two character sets by the C library's iconv, opened
/// once and closed at the end: for converting many short texts, a character at a time.
class Conversion {
 public:
  Conversion(const std::string& to, const std::string& from);
  ~Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  /// Whether iconv converts between the two sets.
  bool ok() const;

  /// A short text (of at most 16 bytes converted) converted whole; nothing when any of it
  /// does not convert, or when iconv does not convert between the sets.
  std::optional<std::string> operator()(std::string text) const;

 private:
  void* handle_;  // the iconv_t
};

}  // namespace kasso
