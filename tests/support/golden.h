#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/files.h"

namespace kasso::testing {

/// The switch that writes every golden file (the flow cases, tests/data/print) anew from what
/// the program does, instead of comparing with it.
inline constexpr std::string_view kUpdateGolden = "KASSO_UPDATE_GOLDEN";

/// Whether this run writes the golden files (KASSO_UPDATE_GOLDEN=1).
inline bool updatingGolden() {
  const char* value = std::getenv(kUpdateGolden.data());
  return value != nullptr && std::string_view(value) == "1";
}

/// Writes the bytes as the file, making its folder; a file already holding them stays untouched.
inline void writeGolden(const std::filesystem::path& path, const std::string& bytes) {
  if (std::filesystem::exists(path) && fileBytes(path.string()) == bytes) return;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

/// The golden file's bytes to compare `actual` with. In update mode `actual` is written as the
/// file first; otherwise a missing file is a failure.
inline std::string golden(const std::filesystem::path& path, const std::string& actual) {
  if (updatingGolden()) writeGolden(path, actual);
  EXPECT_TRUE(std::filesystem::exists(path))
      << "missing " << path << " (" << kUpdateGolden << "=1 writes it)";
  return fileBytes(path.string());
}

}  // namespace kasso::testing
