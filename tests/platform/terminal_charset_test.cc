#include "platform/terminal/locale_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/glyph_encoder.h"
#include "vt/key_decoder.h"

namespace kasso {
namespace {

// The line-drawing sets of xterm (no solid block), the Linux console (one) and a terminal
// without any.
const LineDrawing kXterm{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B",
                         ""};
const LineDrawing kLinux{"++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e",
                         "\x0f", "\x1b)0"};
const LineDrawing kNone{};

struct GlyphCase {
  const LineDrawing* lineDrawing;
  std::uint8_t code;  // code page 437
  char byte;
  bool inLineDrawing;
};

TEST(TerminalCharset, Latin1HasItsOwnGlyphsAndDrawsTheFrameWithLines) {
  const std::vector<GlyphCase> cases = {
      {&kXterm, 'A', 'A', false},     {&kXterm, 0x84, '\xe4', false},  // ä
      {&kXterm, 0xE1, '\xdf', false}, {&kXterm, 0x9C, '\xa3', false},  // ß, £
      {&kXterm, 0xF8, '\xb0', false}, {&kXterm, 0xFF, '\xa0', false},  // °, no-break space
      {&kXterm, 0xCD, 'q', true},     {&kXterm, 0xBA, 'x', true},      // ═ ║
      {&kXterm, 0xC9, 'l', true},     {&kXterm, 0xBB, 'k', true},      // ╔ ╗
      {&kXterm, 0xC8, 'm', true},     {&kXterm, 0xBC, 'j', true},      // ╚ ╝
      {&kXterm, 0xC3, 't', true},     {&kXterm, 0xB9, 'u', true},      // ├ ╣
      {&kXterm, 0xCA, 'v', true},     {&kXterm, 0xD1, 'w', true},      // ╩ ╤
      {&kXterm, 0xD8, 'n', true},     {&kXterm, 0xB3, 'x', true},      // ╪ │
      {&kXterm, 0xDB, 'a', true},     {&kXterm, 0xB0, 'a', true},      // █ ░
      {&kLinux, 0xDB, '0', true},     {&kLinux, 0xB0, 'h', true},      // █ ░
      {&kLinux, 0xC4, 'q', true},     {&kNone, 0xCD, '-', false},      // ─, ═
      {&kNone, 0xBA, '|', false},     {&kNone, 0xC9, '+', false},      // ║ ╔
      {&kNone, 0xC5, '+', false},     {&kNone, 0xDB, '#', false},      // ┼ █
      {&kNone, 0x84, '\xe4', false},  {&kNone, 0x01, '?', false},      // ä, ☺
  };
  for (const GlyphCase& c : cases) {
    auto set = eightBitCharset("ISO-8859-1", *c.lineDrawing);
    ASSERT_TRUE(set);
    const TerminalCharset::Glyph& glyph = set->glyphs[c.code];
    EXPECT_EQ(glyph.byte, c.byte) << std::hex << int(c.code) << " with " << c.lineDrawing->pairs;
    EXPECT_EQ(glyph.lineDrawing, c.inLineDrawing) << std::hex << int(c.code);
  }
}

// Whatever the set, no glyph sends a control byte, and a byte typed there reads as the glyph
// that is shown for it.
TEST(TerminalCharset, EightBitSetsShowEveryGlyphAndReadWhatTheyShow) {
  for (const char* codeset :
       {"ISO-8859-1", "ISO-8859-15", "ISO-8859-2", "ISO-8859-5", "KOI8-R", "CP1252", "CP850"}) {
    for (const LineDrawing* lineDrawing : {&kXterm, &kLinux, &kNone}) {
      auto set = eightBitCharset(codeset, *lineDrawing);
      ASSERT_TRUE(set) << codeset;
      for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(set->glyphs[code].byte);
        EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
            << codeset << ": " << std::hex << code << " as " << int(byte);
      }
      for (int byte = 0xA0; byte < 256; ++byte) {
        const int typed = set->typed[byte];
        if (typed < 0) continue;
        EXPECT_EQ(static_cast<unsigned char>(set->glyphs[typed].byte), byte)
            << codeset << ": typed " << std::hex << byte << " as " << typed;
      }
    }
  }
}

TEST(TerminalCharset, SetsThatAreNotAsciiOrUnknownAreRefused) {
  EXPECT_FALSE(eightBitCharset("IBM037", kXterm));  // EBCDIC
  EXPECT_FALSE(eightBitCharset("NO-SUCH-SET", kXterm));
}

// ü ß typed in Latin-1 are the code page 437 characters, ø (the byte 0xF8) is xterm's Alt+X,
// § is untypable, a C1 control and Alt with a character beyond ASCII are no key.
TEST(TerminalCharset, TypedBytesAreReadInTheSet) {
  struct Case {
    const char* codeset;
    std::string bytes;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"ISO-8859-1",
       "Gr\xfc\xdf"
       "e K\xf6ln",
       "G r <x81> <xe1> e <Space> K <x94> l n"},
      {"ISO-8859-1",
       "\xf8\x85\xa7\x1b\xfc"
       "a",
       "<A-x> <Untypable> a"},
      {"ISO-8859-15", "\xa4\xe4", "<Untypable> <x84>"},  // € ä
      {"CP1252", "\x80\xe4", "<Untypable> <x84>"},
  };
  for (const Case& c : cases) {
    auto set = eightBitCharset(c.codeset, kXterm);
    ASSERT_TRUE(set) << c.codeset;
    EXPECT_EQ(toString(decodeKeys(c.bytes, {}, set->typed)), c.keys) << c.codeset;
  }
}

// The glyphs of a frame in Latin-1 on xterm: the line-drawing set on for the lines only, and
// off at the end.
TEST(GlyphEncoder, SwitchesToTheLineDrawingSetForLinesOnly) {
  TerminalCharset charset{eightBitCharset("ISO-8859-1", kXterm)};
  GlyphEncoder encoder(charset);
  std::string out;
  for (int code : {0xC9, 0xCD, 0x84, 0x20, 0xCD, 0xBB})
    encoder.append(static_cast<std::uint8_t>(code), out);
  EXPECT_FALSE(encoder.appendAsIs('x', out));  // a letter while the lines are on
  EXPECT_TRUE(encoder.appendAsIs(0xCD, out));
  encoder.end(out);
  encoder.end(out);
  EXPECT_EQ(out, "\x1b(0lq\x1b(B\xe4 \x1b(0qkq\x1b(B");

  GlyphEncoder utf8;
  std::string same;
  for (int code : {0xC9, 0x84}) utf8.append(static_cast<std::uint8_t>(code), same);
  EXPECT_TRUE(utf8.appendAsIs(0xCD, same));
  utf8.end(same);
  EXPECT_EQ(same, "╔ä═");
}

}  // namespace
}  // namespace kasso
