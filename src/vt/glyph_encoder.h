#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "vt/terminal_charset.h"

namespace kasso {

/// Writes code page 437 glyphs in the terminal's character set: as UTF-8, or as the bytes of
/// an 8-bit set, switching the terminal's line-drawing set on and off where a glyph needs it.
/// A frame ends with the line-drawing set off, so that nothing else sent comes out in it.
class GlyphEncoder {
 public:
  GlyphEncoder() = default;
  explicit GlyphEncoder(TerminalCharset charset) : charset_(std::move(charset)) {}

  /// Appends the glyph of a code page 437 byte.
  void append(std::uint8_t code, std::string& out);
  /// Appends the glyph when that needs no switch of set; false (and nothing appended)
  /// otherwise.
  bool appendAsIs(std::uint8_t code, std::string& out) const;
  /// Switches the line-drawing set off when it is on.
  void end(std::string& out);

 private:
  TerminalCharset charset_;
  bool lineDrawing_ = false;  ///< the terminal's line-drawing set is on
};

}  // namespace kasso
