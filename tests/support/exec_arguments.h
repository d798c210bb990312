#pragma once

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace kasso::testing {

/// This process's environment with the "NAME=value" settings in place of the same names.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> out = settings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view inherited(*entry);
    std::size_t equals = inherited.find('=');
    std::string_view name =
        equals == std::string_view::npos ? inherited : inherited.substr(0, equals + 1);
    bool replaced = false;
    for (const std::string& setting : settings) replaced = replaced || setting.starts_with(name);
    if (!replaced) out.emplace_back(inherited);
  }
  return out;
}

/// The texts as the null-ended array of pointers that exec takes; valid while they live.
inline std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace kasso::testing
