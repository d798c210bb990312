#include "catalogue/charset.h"

#include <iconv.h>

#include <cerrno>

namespace kasso {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

Converted convert(std::string_view input, const std::string& from, const std::string& to) {
  Converted result;
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    result.failedAt = 0;
    return result;
  }
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[4096];
  for (;;) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // A null input at the end writes what a stateful set still holds back.
    const std::size_t done = ::iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &out, &outLeft);
    const int error = errno;
    result.text.append(buffer, static_cast<std::size_t>(out - buffer));
    if (done != static_cast<std::size_t>(-1) && inLeft == 0) break;
    if (done == static_cast<std::size_t>(-1) && error != E2BIG) {
      result.failedAt = input.size() - inLeft;
      break;
    }
  }
  ::iconv_close(cd);
  return result;
}

}  // namespace

bool knownCharset(const std::string& charset) {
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

std::string readingAs(std::string_view bytes, const std::string& charset) {
  std::string reading;
  while (!bytes.empty()) {
    Converted part = toUtf8(bytes, charset);
    for (char byte : part.text) {
      const auto code = static_cast<unsigned char>(byte);
      reading += code < 0x20 || code == 0x7F ? std::string(kReplacement) : std::string(1, byte);
    }
    if (!part.failedAt) break;
    reading += kReplacement;
    bytes.remove_prefix(*part.failedAt + 1);
  }
  return reading;
}

}  // namespace kasso
