#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kasso {

/// What typed bytes of an 8-bit set are: per byte the code page 437 character, or one of
/// these. The bytes below 0x80 are read as ASCII and never looked up.
struct TypedByte {
  static constexpr std::int16_t kNoCharacter = -1;  ///< a control byte: nothing typed
  static constexpr std::int16_t kUntypable = -2;    ///< a character code page 437 lacks
};
using TypedBytes = std::array<std::int16_t, 256>;

/// The character set the terminal shows and sends, as the locale names it: UTF-8, or an 8-bit
/// set with each code page 437 glyph's byte in it (or in the terminal's line-drawing set) and
/// the code page 437 character of each byte typed.
struct TerminalCharset {
  struct Glyph {
    char byte = '?';
    bool lineDrawing = false;  ///< the byte is sent in the line-drawing set
  };

  /// Nothing: UTF-8, each glyph as its character and typed bytes as UTF-8.
  struct EightBit {
    std::array<Glyph, 256> glyphs;
    TypedBytes typed;
    std::string lineDrawingOn;   ///< smacs; empty when the glyphs need no switch
    std::string lineDrawingOff;  ///< rmacs
    std::string enable;          ///< enacs: sent once, before the line-drawing set is used
  };
  std::optional<EightBit> eightBit;
};

/// The terminal's own line-drawing set, as terminfo describes it.
struct LineDrawing {
  std::string pairs;   ///< acsc: each VT100 line-drawing character, then the terminal's byte
  std::string on;      ///< smacs
  std::string off;     ///< rmacs
  std::string enable;  ///< enacs
};

/// The tables for an 8-bit set the C library's iconv converts (such as "ISO-8859-1" or
/// "KOI8-R"); nothing when iconv does not know it. Line and block glyphs the set lacks are
/// drawn with the line-drawing set, or as + - | and # where it has no such character.
std::optional<TerminalCharset::EightBit> eightBitCharset(const std::string& codeset,
                                                         const LineDrawing& lineDrawing);

/// The character set of the locale (LC_CTYPE as the environment sets it) for a terminal of
/// type `term`: UTF-8 for a UTF-8 locale, for the POSIX locale (a terminal reached without a
/// locale shows UTF-8 far more often than ASCII alone) and for any multibyte set; the 8-bit
/// tables otherwise. Call it once at start.
TerminalCharset readTerminalCharset(const char* term);

}  // namespace kasso
