#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kasso {

/// Unicode code point of the code page 437 glyph for a byte (0 shows as a blank).
char32_t cp437Glyph(std::uint8_t code);

/// The code page 437 byte for a code point, or -1 when code page 437 has no such glyph.
int cp437FromCodePoint(char32_t codePoint);

/// UTF-8 text (as written in this program's sources) to code page 437 bytes.
/// Every character must exist in code page 437.
std::string toCp437(std::string_view utf8);

/// Code page 437 bytes to UTF-8, each byte as its glyph.
std::string fromCp437(std::string_view text);

/// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kasso
