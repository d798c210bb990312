/*
 * Turns code page 437 bytes into terminal output; lineDrawing_ carries the set in use from one
 * glyph to the next, so switch strings go out only when it changes.
 */
#include "vt/glyph_encoder.h"

#include "base/cp437.h"

namespace kasso {

void GlyphEncoder::append(std::uint8_t code, std::string& out) {
  if (appendAsIs(code, out)) return;
  // Getting here proves that eightBit is set, since appendAsIs handles UTF-8 itself.
  const TerminalCharset::EightBit& set = *charset_.eightBit;
  const TerminalCharset::Glyph& glyph = set.glyphs[code];
  out += glyph.lineDrawing ? set.lineDrawingOn : set.lineDrawingOff;
  lineDrawing_ = glyph.lineDrawing;
  out += glyph.byte;
}

bool GlyphEncoder::appendAsIs(std::uint8_t code, std::string& out) const {
  if (!charset_.eightBit) {
    appendUtf8(out, cp437Glyph(code));
    return true;
  }
  const TerminalCharset::Glyph& glyph = charset_.eightBit->glyphs[code];
  if (glyph.lineDrawing != lineDrawing_) return false;
  out += glyph.byte;
  return true;
}

void GlyphEncoder::end(std::string& out) {
  if (!lineDrawing_) return;
  out += charset_.eightBit->lineDrawingOff;
  lineDrawing_ = false;
}

}  // namespace kasso
