/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8. Two glyph tables lead from
 * byte to code point, and a map built from them on first use leads back. Text coming in is decoded
 * and looked up one code point at a time; text going out takes the glyph of each byte and encodes
 * it. Control characters come in as themselves but go out as picture glyphs, so a line feed does
 * not survive the round trip, except in the form for printers, which keeps line ends.
 */
#include "base/cp437.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "base/message.h"

namespace kasso {
namespace {

// Glyphs of the PC text screen: 0x00-0x1F are the picture glyphs, 0x7F the house.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by the byte less 0x80, so the order is the code page's: 0x82 is the third entry, U+00E9.
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// Built once and never freed, so it stays usable while other static objects are destroyed.
const std::unordered_map<char32_t, int>& reverseTable() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<char32_t, int>();
    // Byte 0 is left out because its glyph is the blank, which belongs to 0x20. Counting down lets
    // the lower byte win should two share a glyph.
    for (int code = 255; code >= 1; --code)
      (*map)[cp437Glyph(static_cast<std::uint8_t>(code))] = code;
    return map;
  }();
  return *table;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Invalid bytes give U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = static_cast<unsigned char>(text[pos++]);
  if (byte < 0x80) return byte;
  // A continuation byte (0x80 to 0xBF) cannot start a sequence, hence the -1.
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'\uFFFD';
  char32_t point = byte & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks the sequence is not consumed, so the next call starts at it.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    point = (point << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return point;
}

}  // namespace

char32_t cp437Glyph(std::uint8_t code) {
  if (code < 0x20) return kLow[code];
  if (code == 0x7F) return U'\u2302';
  if (code < 0x80) return code;
  return kHigh[code - 0x80];
}

// Printable ASCII is its own byte and skips the map. Below 0x20 the answer is -1, so callers that
// keep control characters test for them first; 0x7F gives -1 too, as that byte shows U+2302.
int cp437FromCodePoint(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
  const auto& table = reverseTable();
  auto found = table.find(codePoint);
  return found == table.end() ? -1 : found->second;
}

std::string toCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t point = decodeUtf8(utf8, pos);
    // Control characters in program literals stand for themselves.
    int code = point < 0x20 ? static_cast<int>(point) : cp437FromCodePoint(point);
    if (code < 0) throw std::invalid_argument("text has a character outside code page 437");
    out.push_back(static_cast<char>(code));
  }
  return out;
}

// pos must lie within the text, since the lead byte is read unchecked. A longer sequence moves pos
// only after all checks pass. For E2 82 AC the point grows from 0x2 to 0x82 to 0x20AC.
std::optional<char32_t> takeUtf8(std::string_view text, std::size_t& pos) {
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) return text[pos++];
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so the two-byte leads begin at 0xC2.
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  // A lead above 0xF4 would go past U+10FFFF. A sequence cut off by the end of the text is refused
  // before its missing bytes are read.
  if (extra < 0 || lead > 0xF4 || pos + static_cast<std::size_t>(extra) >= text.size())
    return std::nullopt;
  char32_t point = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byteAt(pos + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  // The smallest code point that needs each number of extra bytes: E0 80 AF decodes to 0x2F, below
  // 0x800, and is refused as overlong.
  constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[static_cast<std::size_t>(extra)] || point > 0x10FFFF ||
      (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  pos += static_cast<std::size_t>(extra) + 1;
  return point;
}

Cp437Text utf8ToCp437(std::string_view utf8) {
  Cp437Text text;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> point = takeUtf8(utf8, pos);
    const int code = !point          ? -1
                     : *point < 0x20 ? static_cast<int>(*point)
                                     : cp437FromCodePoint(*point);
    if (code < 0) {
      text.missing = point.value_or(U'\uFFFD');
      return text;
    }
    text.bytes.push_back(static_cast<char>(code));
  }
  return text;
}

bool isUtf8(std::string_view text) {
  // Each success moves pos by at least one byte, so the loop ends; an empty text passes.
  for (std::size_t pos = 0; pos < text.size();) {
    if (!takeUtf8(text, pos)) return false;
  }
  return true;
}

std::string hexByte(unsigned char byte) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

std::string describeCodePoint(char32_t codePoint) {
  // Room for "U+", at most eight hex digits and the closing zero.
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
  std::string glyph;
  appendUtf8(glyph, codePoint);
  // A character that a message would show as an escape is named by its number alone.
  return escaped(glyph) == glyph ? number + (" '" + glyph + "'") : std::string(number);
}

std::string fromCp437(std::string_view text) {
  std::string out;
  // An estimate that saves reallocations: a glyph takes one to three bytes.
  out.reserve(text.size() * 2);
  for (char byte : text) appendUtf8(out, cp437Glyph(static_cast<std::uint8_t>(byte)));
  return out;
}

// The size of the point picks the length; the lead byte takes the top bits and each further byte
// six more, so U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

std::string printerGlyphs(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    if (byte == '\r' || byte == '\n') {
      text.push_back(byte);
    } else {
      appendUtf8(text, cp437Glyph(static_cast<std::uint8_t>(byte)));
    }
  }
  return text;
}

}  // namespace kasso
