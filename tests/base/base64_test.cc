/*
 * Compares base64 output with fixed texts, for short inputs and for a SHA-256 digest.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "base/sha256.h"

namespace kasso {
namespace {

TEST(Base64, WritesTheVectorsOfTheStandard) {
  // Lengths 0 to 6 cover each padding; the last row's 6-bit groups 63, 63, 59, 61 reach the slash.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
              text)
        << bytes;
  }
}

TEST(Base64, WritesADigestAsAPolicyNamesIt) {
  // The 32 digest bytes leave two over after ten triples, hence one "=".
  EXPECT_EQ(base64(sha256("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

}  // namespace
}  // namespace kasso
