#pragma once

#include <cstdint>
#include <optional>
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

/// Decodes the well-formed UTF-8 sequence at text[pos] and advances pos past it; nothing, and
/// pos unchanged, when the bytes there are not well-formed UTF-8 (overlong forms and
/// surrogates included).
std::optional<char32_t> takeUtf8(std::string_view text, std::size_t& pos);

/// Whether all of the text is well-formed UTF-8.
bool isUtf8(std::string_view text);

/// UTF-8 text from outside the program (a name, a field) in code page 437: each glyph as its
/// byte, control characters as themselves. `missing` is the first character that code page 437
/// lacks (U+FFFD for bytes that are not UTF-8); `bytes` is then incomplete.
struct Cp437Text {
  std::string bytes;
  std::optional<char32_t> missing;
};
Cp437Text utf8ToCp437(std::string_view utf8);

/// "U+20AC" and the character itself, for messages; the number alone for a character that
/// would act on a terminal.
std::string describeCodePoint(char32_t codePoint);

/// A byte as the messages name it: "0x15".
std::string hexByte(unsigned char byte);

/// Code page 437 bytes to UTF-8, each byte as its glyph.
std::string fromCp437(std::string_view text);

/// Printer bytes as UTF-8 text, for a spooler or a file: each byte as its glyph, except CR and
/// LF, which stay line ends.
std::string printerGlyphs(std::string_view bytes);

/// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kasso
