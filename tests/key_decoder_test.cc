#include "platform/key_decoder.h"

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
        Case{"\x1b\r", "<Esc> <Enter>"}, Case{"\x1b\x1b", "<Esc> <Esc>"},
        Case{"\x1b\x1b[A", "<Esc> <Up>"},
        // UTF-8 to code page 437; what it lacks is dropped
        Case{"\xc3\xa4", "<x84>"}, Case{"\xc3\x9f", "<xe1>"}, Case{"\xe2\x96\x88", "<xdb>"},
        Case{"\xe2\x82\xac", ""}, Case{"\xe2\x99\xa5", ""}, Case{"\xf0\x9f\x98\x80", ""},
        Case{"\xa4x", "x"}, Case{"\xc3x", "x"},
        // unknown sequences are swallowed whole
        Case{"\x1b[99~a", "a"}, Case{"\x1b[1;5X", ""}, Case{"\x1b[?1;2c", ""},
        Case{"\x1b[200~", ""}, Case{"\x1b[" + std::string(40, '1') + "~b", "b"},
        Case{"\x1b[1\rq", "<Enter> q"}, Case{"\x1bO5", ""},
        // mixed
        Case{"n42\r\x1b[A\x1bx", "n 4 2 <Enter> <Up> <A-x>"}));

TEST(KeyDecoder, PutsTogetherSequencesSplitOverReads) {
  const std::string bytes = "\x1b[15;2~\xc3\xa4\x1bOA";
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    KeyDecoder decoder;
    std::vector<KeyEvent> keys;
    decoder.feed(bytes.substr(0, split), keys);
    decoder.feed(bytes.substr(split), keys);
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(toString(keys), "<S-F5> <x84> <Up>") << "split at " << split;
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
