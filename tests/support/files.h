#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kasso::testing {

/// The file's bytes as they are on disk; empty when it cannot be read.
inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// How many entries the directory holds (what is in its subdirectories not counted).
inline long entriesIn(const std::string& directory) {
  return static_cast<long>(std::distance(std::filesystem::directory_iterator(directory),
                                         std::filesystem::directory_iterator()));
}

/// A fresh directory under the temporary one (named after the prefix), removed with all in it
/// at the end; throws when none can be made.
struct ScratchDirectory {
  explicit ScratchDirectory(std::string_view prefix = "kasso-test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / prefix).string() + std::string(".XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
    path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string path;
};

}  // namespace kasso::testing
