/*
 * Converts text between UTF-8 and a named character set through iconv, and finds out where a
 * conversion fails. Both directions run through one loop that returns the text made so far and, on
 * failure, the input offset reached. The search for a lacking character and the reading for
 * display build on that offset, retrying on smaller pieces or past the failing byte.
 */
#include "catalogue/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "base/cp437.h"

namespace kasso {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

Converted convert(std::string_view input, const std::string& from, const std::string& to) {
  Converted result;
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // An unknown set fails at offset 0, even for empty input.
    result.failedAt = 0;
    return result;
  }
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[4096];
  // Once the input is all taken, a call without input writes what a stateful set still holds
  // back (the shift back of ISO-2022-JP).
  for (bool flushing = false;;) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = flushing ? ::iconv(cd, nullptr, nullptr, &out, &outLeft)
                                      : ::iconv(cd, &in, &inLeft, &out, &outLeft);
    // Saved at once, since the append below may allocate and change errno.
    const int error = errno;
    result.text.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;
    } else if (error != E2BIG) {
      // iconv stops before the sequence it cannot convert: 5 bytes with 2 left give offset 3. A
      // failure while flushing gives the input's size.
      result.failedAt = input.size() - inLeft;
      break;
    }
  }
  ::iconv_close(cd);
  return result;
}

}  // namespace

bool knownCharset(const std::string& charset) {
  // iconv takes a name without a letter or digit ("", "%%%", "//TRANSLIT") for the locale's set.
  const std::string_view name = std::string_view(charset).substr(0, charset.find('/'));
  if (std::none_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      }))
    return false;
  // Both directions must open, as a set may convert one way only.
  for (const auto& [from, to] : {std::pair{charset, std::string("UTF-8")}, {"UTF-8", charset}}) {
    const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(cd);
  }
  return true;
}

Converted toUtf8(std::string_view bytes, const std::string& charset) {
  return convert(bytes, charset, "UTF-8");
}

Converted fromUtf8(std::string_view utf8, const std::string& charset) {
  return convert(utf8, "UTF-8", charset);
}

std::optional<char32_t> firstLacking(std::string_view utf8, const std::string& charset) {
  const Converted whole = fromUtf8(utf8, charset);
  if (!whole.failedAt) return std::nullopt;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> point = takeUtf8(utf8, pos);
    if (!point) return U'\uFFFD';
    // takeUtf8 has moved pos past the character, so the piece is exactly its bytes.
    if (fromUtf8(utf8.substr(start, pos - start), charset).failedAt) return point;
  }
  // Each character converts on its own but not all of them together.
  std::size_t at = *whole.failedAt;
  return at < utf8.size() ? takeUtf8(utf8, at).value_or(U'\uFFFD') : U'\uFFFD';
}

std::string readingAs(std::string_view bytes, const std::string& charset) {
  std::string reading;
  while (!bytes.empty()) {
    Converted part = toUtf8(bytes, charset);
    for (char byte : part.text) {
      const auto code = static_cast<unsigned char>(byte);
      // Bytes of multibyte UTF-8 characters are 0x80 or above, so testing single bytes cannot
      // split one. Tabs and line ends are replaced too.
      reading += code < 0x20 || code == 0x7F ? std::string(kReplacement) : std::string(1, byte);
    }
    if (!part.failedAt) break;
    reading += kReplacement;
    // Skips the failing byte alone and converts afresh from the next: a failure at offset 1 of 3
    // bytes leaves the last one.
    bytes.remove_prefix(*part.failedAt + 1);
  }
  return reading;
}

}  // namespace kasso
