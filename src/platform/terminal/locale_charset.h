#pragma once

#include <optional>
#include <string>

#include "vt/terminal_charset.h"

namespace kasso {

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
