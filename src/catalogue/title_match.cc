#include "catalogue/title_match.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace kasso {
namespace {

// The small letter of each capital of code page 437 that has one.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kCapitals{{
    {0x80, 0x87},  // Ç ç
    {0x9A, 0x81},  // Ü ü
    {0x90, 0x82},  // É é
    {0x8E, 0x84},  // Ä ä
    {0x8F, 0x86},  // Å å
    {0x92, 0x91},  // Æ æ
    {0x99, 0x94},  // Ö ö
    {0xA5, 0xA4},  // Ñ ñ
}};

std::uint8_t folded(char byte) {
  const auto code = static_cast<std::uint8_t>(byte);
  if (code >= 'A' && code <= 'Z') return static_cast<std::uint8_t>(code - 'A' + 'a');
  for (const auto& [capital, small] : kCapitals) {
    if (code == capital) return small;
  }
  return code;
}

}  // namespace

bool titleContains(std::string_view title, std::string_view text) {
  auto same = [](char a, char b) { return folded(a) == folded(b); };
  return text.empty() ||
         std::search(title.begin(), title.end(), text.begin(), text.end(), same) != title.end();
}

}  // namespace kasso
