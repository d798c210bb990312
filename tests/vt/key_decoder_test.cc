#include "vt/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kasso {
namespace {

struct Case {
  std::string bytes;
  std::string keys;  // text form of the keys, as parseKeys reads it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.bytes) << " -> " << c.keys;
}

class DecodeTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeTest, GivesTheKeys) {
  EXPECT_EQ(toString(decodeKeys(GetParam().bytes)), GetParam().keys);
}

// What tmux sends for each key (checked with send-keys into a pane running cat), in normal
// and in application cursor-key mode, and what xterm and the Linux console send besides.
INSTANTIATE_TEST_SUITE_P(
    Keys, DecodeTest,
    ::testing::Values(
        // cursor keys, both cursor-key modes
        Case{"\x1b[A", "<Up>"}, Case{"\x1b[B", "<Down>"}, Case{"\x1b[D", "<Left>"},
        Case{"\x1b[C", "<Right>"}, Case{"\x1bOA", "<Up>"}, Case{"\x1bOB", "<Down>"},
        Case{"\x1bOD", "<Left>"}, Case{"\x1bOC", "<Right>"},
        // Home and End as tmux, xterm and rxvt send them
        Case{"\x1b[1~", "<Home>"}, Case{"\x1b[4~", "<End>"}, Case{"\x1b[H", "<Home>"},
        Case{"\x1b[F", "<End>"}, Case{"\x1bOH", "<Home>"}, Case{"\x1bOF", "<End>"},
        Case{"\x1b[7~", "<Home>"}, Case{"\x1b[8~", "<End>"}, Case{"\x1b[5~", "<PgUp>"},
        Case{"\x1b[6~", "<PgDn>"}, Case{"\x1b[2~", "<Ins>"}, Case{"\x1b[3~", "<Del>"},
        Case{"\x1b[Z", "<S-Tab>"},
        // function keys
        Case{"\x1bOP", "<F1>"}, Case{"\x1bOQ", "<F2>"}, Case{"\x1bOR", "<F3>"},
        Case{"\x1bOS", "<F4>"}, Case{"\x1b[15~", "<F5>"}, Case{"\x1b[17~", "<F6>"},
        Case{"\x1b[21~", "<F10>"}, Case{"\x1b[23~", "<F11>"}, Case{"\x1b[24~", "<F12>"},
        Case{"\x1b[11~", "<F1>"}, Case{"\x1b[[A", "<F1>"}, Case{"\x1b[[E", "<F5>"},
        Case{"\x1b[1;2P", "<S-F1>"}, Case{"\x1b[1;5P", "<C-F1>"}, Case{"\x1b[1;3P", "<A-F1>"},
        Case{"\x1b[1;2S", "<S-F4>"}, Case{"\x1b[15;2~", "<S-F5>"}, Case{"\x1b[15;5~", "<C-F5>"},
        Case{"\x1b[21;3~", "<A-F10>"}, Case{"\x1b[23;2~", "<S-F11>"}, Case{"\x1b[24;5~", "<C-F12>"},
        Case{"\x1b[24;3~", "<A-F12>"}, Case{"\x1bO2P", "<S-F1>"},
        // Alt before Ctrl before Shift, as on the PC
        Case{"\x1b[1;8P", "<A-F1>"}, Case{"\x1b[1;6P", "<C-F1>"},
        // Ctrl with the cursor block
        Case{"\x1b[1;5D", "<C-Left>"}, Case{"\x1b[1;5C", "<C-Right>"},
        Case{"\x1b[1;5H", "<C-Home>"}, Case{"\x1b[1;5F", "<C-End>"}, Case{"\x1b[5;5~", "<C-PgUp>"},
        Case{"\x1b[6;5~", "<C-PgDn>"}, Case{"\x1b[1;6D", "<C-Left>"},
        // Shift leaves a cursor key as it is; the unreported give nothing
        Case{"\x1b[1;2A", "<Up>"}, Case{"\x1b[1;2H", "<Home>"}, Case{"\x1b[1;5A", ""},
        Case{"\x1b[1;3A", ""}, Case{"\x1b[1;3H", ""}, Case{"\x1b[2;5~", ""}, Case{"\x1b[3;5~", ""},
        // Alt with letters and the digit row
        Case{"\x1bx", "<A-x>"}, Case{"\x1bX", "<A-x>"},
        Case{"\x1b"
             "a",
             "<A-a>"},
        Case{"\x1bz", "<A-z>"},
        Case{"\x1b"
             "0",
             "<A-0>"},
        Case{"\x1b"
             "1",
             "<A-1>"},
        Case{"\x1b-", "<A-->"}, Case{"\x1b=", "<A-=>"}, Case{"\x1b;", ""}, Case{"\x1bO", "<A-o>"},
        // control bytes
        Case{"\x1b", "<Esc>"}, Case{std::string(1, '\0'), "<C-2>"}, Case{"\x7f", "<BS>"},
        Case{"\x08", "<BS>"}, Case{"\r", "<Enter>"}, Case{"\t", "<Tab>"}, Case{"\x03", "<C-c>"},
        Case{"\x1a", "<C-z>"}, Case{"\x1c\x1d\x1e\x1f", "<x1c> <x1d> <x1e> <x1f>"},
        Case{"\x1b\x1b", "<Esc> <Esc>"},
        // UTF-8 to code page 437; what it lacks, or holds only as the picture of a control
        // code, and bytes that are no UTF-8 cannot be typed
        Case{"\xc3\xa4", "<x84>"}, Case{"\xc3\x9f", "<xe1>"}, Case{"\xe2\x96\x88", "<xdb>"},
        Case{"\xe2\x82\xac", "<Untypable>"}, Case{"\xe2\x99\xa5", "<Untypable>"},
        Case{"\xc2\xa7", "<Untypable>"}, Case{"\xf0\x9f\x98\x80", "<Untypable>"},
        Case{"\xa4x", "<Untypable> x"}, Case{"\xc3x", "<Untypable> x"},
        // unknown sequences are swallowed whole
        Case{"\x1b[99~a", "a"}, Case{"\x1b[1;5X", ""}, Case{"\x1b[?1;2c", ""},
        Case{"\x1b[200~", ""}, Case{"\x1b[" + std::string(40, '1') + "~b", "b"},
        Case{"\x1b[1\rq", "<Enter> q"}, Case{"\x1bO5", ""},
        // mixed
        Case{"n42\r\x1b[A\x1bx", "n 4 2 <Enter> <Up> <A-x>"}));

// Alt as an ESC before the key's own bytes (xterm with metaSendsEscape, the rxvt family, st,
// VTE): Alt with a key that has no PC code is no key, and never an Esc.
INSTANTIATE_TEST_SUITE_P(
    AltPrefix, DecodeTest,
    ::testing::Values(Case{"\x1b\x1b[D", ""}, Case{"\x1b\x1b[7~", ""}, Case{"\x1b\x1bOd", ""},
                      Case{"\x1b\x1b[A", ""}, Case{"\x1b\x1b[11~", "<A-F1>"},
                      Case{"\x1b\x1b[24^", "<A-F12>"}, Case{"\x1b\x1bOP", "<A-F1>"},
                      Case{"\x1b\x1bOq", "<A-1>"}, Case{"\x1b\r", ""}, Case{"\x1b\t", ""},
                      Case{"\x1b\x7f", ""}, Case{"\x1b\x03", ""},
                      Case{"\x1b\xc3\xa4"
                           "a",
                           "a"},
                      Case{"\x1b\x1b\x1b", "<Esc> <Esc> <Esc>"}, Case{"\x1b\x1bx", "<Esc> <A-x>"},
                      Case{"\x1b\x1bO", "<Esc> <A-o>"}, Case{"\x1b\x1b[D\x1b[D", "<Left>"}));

// rxvt-unicode: Shift and Ctrl arrows with lower-case finals, the '$' (Shift), '^' (Ctrl) and
// '@' (both) suffixes, and Shift+F3 to Shift+F10 as the vt220's F13-F20. Shift+F1 and F11
// send the same bytes, as do Shift+F2 and F12.
INSTANTIATE_TEST_SUITE_P(Rxvt, DecodeTest,
                         ::testing::Values(Case{"\x1b[a", "<Up>"}, Case{"\x1b[d", "<Left>"},
                                           Case{"\x1b[c", "<Right>"}, Case{"\x1bOd", "<C-Left>"},
                                           Case{"\x1bOc", "<C-Right>"}, Case{"\x1bOa", ""},
                                           Case{"\x1b[7^", "<C-Home>"}, Case{"\x1b[8^", "<C-End>"},
                                           Case{"\x1b[7$", "<Home>"}, Case{"\x1b[8$", "<End>"},
                                           Case{"\x1b[7@", "<C-Home>"}, Case{"\x1b[5^", "<C-PgUp>"},
                                           Case{"\x1b[6^", "<C-PgDn>"}, Case{"\x1b[3$", "<Del>"},
                                           Case{"\x1b[2$", "<Ins>"}, Case{"\x1b[3^", ""},
                                           Case{"\x1b[11^", "<C-F1>"}, Case{"\x1b[21^", "<C-F10>"},
                                           Case{"\x1b[25~", "<S-F3>"}, Case{"\x1b[29~", "<S-F6>"},
                                           Case{"\x1b[34~", "<S-F10>"}, Case{"\x1b[23$", "<S-F11>"},
                                           Case{"\x1b[24$", "<S-F12>"}, Case{"\x1b[24^", "<C-F12>"},
                                           Case{"\x1b[25^", "<C-F3>"}, Case{"\x1b[34@", "<C-F10>"},
                                           Case{"\x1b[23~", "<F11>"}, Case{"\x1b[1;2$", ""},
                                           Case{"\x1b[27~", ""}));

// st outside keypad transmit mode (in it, st sends xterm's sequences).
INSTANTIATE_TEST_SUITE_P(St, DecodeTest,
                         ::testing::Values(Case{"\x1b[P", "<Del>"}, Case{"\x1b[4h", "<Ins>"},
                                           Case{"\x1b[4l", "<Ins>"}, Case{"\x1b[J", "<C-End>"},
                                           Case{"\x1b[K", "<End>"}, Case{"\x1b[2J", "<Home>"},
                                           Case{"\x1b[2K", "<Del>"}, Case{"\x1b[M", ""},
                                           Case{"\x1b[L", ""}, Case{"\x1b[3J", ""}));

// xterm's keypad in application mode (keypad transmit mode with Num Lock on) types its
// characters. Without metaSendsEscape, xterm sends Alt with a key as the key's character with
// the eighth bit set, in UTF-8: the characters of that form that code page 437 cannot type are
// read as their Alt keys (ø Alt+X, Ø Alt+Shift+X, ã Alt+C, ð Alt+P, õ Alt+U, ³ Alt+3, ¶ Alt+6,
// the soft hyphen Alt+-); those it can stay characters (ä, the form of Alt+D, and é, ±, ½).
// Other characters it lacks (§, €) stay untypable, and after ESC nothing is read.
INSTANTIATE_TEST_SUITE_P(
    Xterm, DecodeTest,
    ::testing::Values(Case{"\x1bOq", "1"}, Case{"\x1bOp", "0"}, Case{"\x1bOy", "9"},
                      Case{"\x1bOn", "."}, Case{"\x1bOk", "+"}, Case{"\x1bOm", "-"},
                      Case{"\x1bOj", "*"}, Case{"\x1bOo", "/"}, Case{"\x1bOM", "<Enter>"},
                      Case{"\x1b[1;3D", ""}, Case{"\x1b[3;2~", "<Del>"}, Case{"\xc3\xb8", "<A-x>"},
                      Case{"\xc3\x98", "<A-x>"}, Case{"\xc3\xa3", "<A-c>"},
                      Case{"\xc3\xb0", "<A-p>"}, Case{"\xc3\xb5", "<A-u>"},
                      Case{"\xc2\xb3", "<A-3>"}, Case{"\xc2\xb6", "<A-6>"},
                      Case{"\xc2\xad", "<A-->"}, Case{"\xc3\xa4", "<x84>"},
                      Case{"\xc3\xa9", "<x82>"}, Case{"\xc2\xb1", "<xf1>"},
                      Case{"\xc2\xbd", "<xab>"}, Case{"\xc2\xa7", "<Untypable>"},
                      Case{"\xe2\x82\xac", "<Untypable>"}, Case{"\x1b\xc3\xb8", ""}));

struct DescribedCase {
  std::vector<KeySequence> described;
  std::string bytes;
  std::string keys;
};

// The terminal's own description wins where it reads bytes otherwise; the rest stays.
TEST(KeyDecoder, TakesTheTerminalsOwnSequencesFirst) {
  const std::vector<DescribedCase> cases = {
      {{{"\x1b[P", scan::kF1}}, "\x1b[P\x1b[3~", "<F1> <Del>"},
      {{{"\x1b[H", 0}}, "\x1b[H\x1b[F", "<End>"},
      {{{"\x1b[2$", scan::kIns}, {"\x1bOw", scan::kHome}}, "\x1b[2$\x1bOw", "<Ins> <Home>"},
      {{{"\x1b[11~", scan::kF1}}, "\x1b\x1b[11~", "<A-F1>"},
      {{{"\x1b\t", scan::kShiftTab}}, "\x1b\t\x1b\r", "<S-Tab>"},
      {{{"\x1b[[B", scan::kF10}}, "\x1b[[B\x1b[[C", "<F10> <F3>"},
      // A single byte, and sequences that the built-in reading would cut short, read whole;
      // bytes that begin none of them are read as ever.
      {{{"\x7f", scan::kDel}}, "\x7f\x08", "<Del> <BS>"},
      {{{"\x1b?t", scan::kF1 + 4}, {"\x1b?y", 0}}, "\x1b?t\x1b?ya\x1b?zb\x1b?", "<F5> a z b"},
      {{{"\x1b#12", scan::kF1}}, "\x1b#12\x1b#1x\x1b#\x1b[A", "<F1> 1 x <Up>"},
  };
  for (const DescribedCase& c : cases) {
    EXPECT_EQ(toString(decodeKeys(c.bytes, c.described)), c.keys)
        << ::testing::PrintToString(c.bytes);
    KeyDecoder decoder(c.described);
    std::vector<KeyEvent> keys;
    for (char byte : c.bytes) decoder.feed(std::string_view(&byte, 1), keys);
    decoder.flushPending(keys);
    EXPECT_EQ(toString(keys), c.keys) << "byte by byte: " << ::testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, PutsTogetherSequencesSplitOverReads) {
  const std::string bytes = "\x1b[15;2~\xc3\xa4\x1bOA\x1b\x1b[11~\x1b[7$\x1b\x1b[D";
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    KeyDecoder decoder;
    std::vector<KeyEvent> keys;
    decoder.feed(bytes.substr(0, split), keys);
    decoder.feed(bytes.substr(split), keys);
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(toString(keys), "<S-F5> <x84> <Up> <A-F1> <Home>") << "split at " << split;
  }
}

TEST(KeyDecoder, ALoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.hasPending());
  decoder.flushPending(keys);
  EXPECT_EQ(toString(keys), "<Esc>");
  EXPECT_FALSE(decoder.hasPending());
  decoder.feed("\x1b[", keys);
  decoder.flushPending(keys);  // an unfinished sequence gives no key
  decoder.feed("A", keys);
  EXPECT_EQ(toString(keys), "<Esc> A");
}

}  // namespace
}  // namespace kasso
