/*
 * Wraps one iconv descriptor, whose shift state all calls share, so each conversion starts by
 * resetting it.
 */
#include "base/conversion.h"

#include <iconv.h>

namespace kasso {
namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
constexpr auto kFailed = static_cast<std::size_t>(-1);

}  // namespace

Conversion::Conversion(const std::string& to, const std::string& from)
    : handle_(iconv_open(to.c_str(), from.c_str())) {}

Conversion::~Conversion() {
  if (ok()) iconv_close(handle_);
}

bool Conversion::ok() const {
  return handle_ != kNone;
}

std::optional<std::string> Conversion::operator()(std::string text) const {
  if (!ok()) return std::nullopt;
  // An earlier call that failed midway may have left the shift state changed.
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  char out[16];
  char* in = text.data();
  std::size_t inLeft = text.size();
  char* to = out;
  std::size_t outLeft = sizeof out;
  if (iconv(handle_, &in, &inLeft, &to, &outLeft) == kFailed || inLeft > 0) return std::nullopt;
  // Stateful sets may need closing bytes to return to the initial state; these count against the
  // 16 too.
  if (iconv(handle_, nullptr, nullptr, &to, &outLeft) == kFailed) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(to - out));
}

}  // namespace kasso
