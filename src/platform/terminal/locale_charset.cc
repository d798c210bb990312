#include "platform/terminal/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

#include "base/conversion.h"
#include "base/cp437.h"
#include "platform/terminal/terminfo_entry.h"

namespace kasso {
namespace {

// The arms of the line glyphs 0xB3 to 0xDA of code page 437 (single and double lines alike):
// up, down, left and right.
constexpr unsigned kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr unsigned char kFirstLine = 0xB3;
constexpr std::array<unsigned char, 40> kLineArms = {
    kUp | kDown,
    kUp | kDown | kLeft,
    kUp | kDown | kLeft,
    kUp | kDown | kLeft,
    kDown | kLeft,
    kDown | kLeft,
    kUp | kDown | kLeft,
    kUp | kDown,
    kDown | kLeft,
    kUp | kLeft,
    kUp | kLeft,
    kUp | kLeft,
    kDown | kLeft,
    kUp | kRight,
    kUp | kLeft | kRight,
    kDown | kLeft | kRight,
    kUp | kDown | kRight,
    kLeft | kRight,
    15,
    kUp | kDown | kRight,
    kUp | kDown | kRight,
    kUp | kRight,
    kDown | kRight,
    kUp | kLeft | kRight,
    kDown | kLeft | kRight,
    kUp | kDown | kRight,
    kLeft | kRight,
    15,
    kUp | kLeft | kRight,
    kUp | kLeft | kRight,
    kDown | kLeft | kRight,
    kDown | kLeft | kRight,
    kUp | kRight,
    kUp | kRight,
    kDown | kRight,
    kDown | kRight,
    15,
    15,
    kUp | kLeft,
    kDown | kRight,
};

// The VT100 line-drawing character of a line glyph by its arms.
char lineDrawingOf(unsigned arms) {
  switch (arms) {
    case kUp | kDown:
      return 'x';
    case kLeft | kRight:
      return 'q';
    case kDown | kRight:
      return 'l';
    case kDown | kLeft:
      return 'k';
    case kUp | kRight:
      return 'm';
    case kUp | kLeft:
      return 'j';
    case kUp | kDown | kRight:
      return 't';
    case kUp | kDown | kLeft:
      return 'u';
    case kUp | kLeft | kRight:
      return 'v';
    case kDown | kLeft | kRight:
      return 'w';
    default:
      return 'n';
  }
}

// A glyph the line-drawing set may draw: its VT100 characters in the order tried, and the
// ASCII character that stands in for it without one.
struct Stand {
  std::string_view lineDrawing;
  char ascii;
};

std::optional<Stand> standInFor(std::uint8_t code) {
  static constexpr std::string_view kLines = "xqlkmjtuvwn";
  if (code >= kFirstLine && code < kFirstLine + kLineArms.size()) {
    unsigned arms = kLineArms[code - kFirstLine];
    const char c = lineDrawingOf(arms);
    const char ascii = arms == (kUp | kDown) ? '|' : arms == (kLeft | kRight) ? '-' : '+';
    return Stand{kLines.substr(kLines.find(c), 1), ascii};
  }
  switch (code) {
    case 0xB0:  // light shade: a board of squares, or the checker board
      return Stand{"ha", '#'};
    case 0xB1:
    case 0xB2:
      return Stand{"a", '#'};
    case 0xDB:  // the full and half blocks: a solid block, or the checker board
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return Stand{"0a", '#'};
    default:
      return std::nullopt;
  }
}

// A byte any terminal shows as a glyph: no C0 or C1 control, no DEL.
bool isShownByte(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// The byte of a glyph in the set, when it has it as one byte the terminal shows.
std::optional<char> singleByte(const Conversion& convert, char32_t glyph) {
  std::string utf8;
  appendUtf8(utf8, glyph);
  std::optional<std::string> bytes = convert(utf8);
  if (!bytes || bytes->size() != 1 || !isShownByte(static_cast<unsigned char>((*bytes)[0]))) {
    return std::nullopt;
  }
  return (*bytes)[0];
}

// The terminal's byte for a VT100 line-drawing character, as its acsc pairs name it. Without
// a switch to the line-drawing set, only a byte beyond ASCII can be a line there.
std::optional<char> lineDrawingByte(const LineDrawing& lineDrawing, char vt100) {
  const std::string& pairs = lineDrawing.pairs;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto byte = static_cast<unsigned char>(pairs[i + 1]);
    if (pairs[i] == vt100 && isShownByte(byte) && (!lineDrawing.on.empty() || byte >= 0x80)) {
      return pairs[i + 1];
    }
  }
  return std::nullopt;
}

TerminalCharset::Glyph glyphFor(std::uint8_t code, const Conversion& exact,
                                const Conversion& transliterated, const LineDrawing& lineDrawing) {
  const char32_t glyph = cp437Glyph(code);
  if (std::optional<char> byte = singleByte(exact, glyph)) return {*byte, false};
  if (std::optional<Stand> stand = standInFor(code)) {
    for (char vt100 : stand->lineDrawing) {
      if (std::optional<char> byte = lineDrawingByte(lineDrawing, vt100)) {
        return {*byte, true};
      }
    }
    return {stand->ascii, false};
  }
  if (std::optional<char> byte = singleByte(transliterated, glyph)) return {*byte, false};
  return {'?', false};
}

std::int16_t typedFor(unsigned char byte, const Conversion& toUtf8) {
  std::optional<std::string> utf8 = toUtf8(std::string(1, static_cast<char>(byte)));
  std::size_t pos = 0;
  std::optional<char32_t> codePoint = utf8 ? takeUtf8(*utf8, pos) : std::nullopt;
  if (!codePoint || *codePoint < 0xA0) return TypedByte::kNoCharacter;
  int code = cp437FromCodePoint(*codePoint);
  return static_cast<std::int16_t>(code >= 0x20 ? code : TypedByte::kUntypable);
}

}  // namespace

std::optional<TerminalCharset::EightBit> eightBitCharset(const std::string& codeset,
                                                         const LineDrawing& lineDrawing) {
  const Conversion exact(codeset, "UTF-8");
  const Conversion transliterated(codeset + "//TRANSLIT", "UTF-8");
  const Conversion toUtf8("UTF-8", codeset);
  if (!exact.ok() || !transliterated.ok() || !toUtf8.ok()) return std::nullopt;
  TerminalCharset::EightBit set;
  for (int code = 0; code < 256; ++code) {
    set.glyphs[code] =
        glyphFor(static_cast<std::uint8_t>(code), exact, transliterated, lineDrawing);
    set.typed[code] =
        code < 0x80 ? TypedByte::kNoCharacter : typedFor(static_cast<unsigned char>(code), toUtf8);
  }
  // Only a set that keeps ASCII as it is: the screen's letters and digits, and the bytes of
  // the control sequences around them.
  for (int code = 0x20; code < 0x7F; ++code) {
    if (set.glyphs[code].byte != static_cast<char>(code)) return std::nullopt;
  }
  set.lineDrawingOn = lineDrawing.on;
  set.lineDrawingOff = lineDrawing.off;
  set.enable = lineDrawing.enable;
  return set;
}

TerminalCharset readTerminalCharset(const char* term) {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  if (MB_CUR_MAX != 1 || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return {};
  TerminfoEntry entry(term);
  LineDrawing lineDrawing{entry.string("acsc"), entry.string("smacs"), entry.string("rmacs"),
                          entry.string("enacs")};
  return {eightBitCharset(codeset, lineDrawing)};
}

}  // namespace kasso
