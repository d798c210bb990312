#pragma once

#include <string_view>
#include <vector>

namespace kasso::testing {

/// The beginnings of a text to try where what follows must not matter: every one that ends
/// within three bytes of a line end, and every 16th in between; the whole text is not one.
inline std::vector<std::string_view> beginningsOf(std::string_view text) {
  std::vector<std::string_view> beginnings;
  for (std::size_t length = 1; length < text.size(); ++length) {
    const std::size_t from = length < 3 ? 0 : length - 3;
    if (length % 16 == 0 ||
        text.substr(from, length + 3 - from).find('\n') != std::string_view::npos)
      beginnings.push_back(text.substr(0, length));
  }
  return beginnings;
}

}  // namespace kasso::testing
