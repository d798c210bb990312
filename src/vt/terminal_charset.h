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

}  // namespace kasso
