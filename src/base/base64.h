#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kasso {

/// The bytes in base64 (RFC 4648: the alphabet A-Z a-z 0-9 + /, padded with "=").
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace kasso
