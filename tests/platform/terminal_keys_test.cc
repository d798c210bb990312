#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kasso {
namespace {

struct DescribedKeys {
  const char* term;
  std::string bytes;
  std::string keys;  // text form of what the bytes decode to with the description
};

// Each family's own sequences, read from the terminfo database, decode to the PC's keys;
// Alt with a cursor key is no key, Ctrl wins over Shift.
TEST(TerminalKeys, DescriptionsGiveThePcKeys) {
  const std::vector<DescribedKeys> cases = {
      {"xterm", "\x1bOH\x1b[1;5D\x1b[1;6C\x1b[1;3D\x1b[1;2F\x1b[24~\x1b[Z",
       "<Home> <C-Left> <C-Right> <End> <F12> <S-Tab>"},
      {"rxvt-unicode-256color", "\x1b[7~\x1bOd\x1b[7^\x1b[3$\x1b[8@\x1b[11~",
       "<Home> <C-Left> <C-Home> <Del> <C-End> <F1>"},
      {"linux", "\x1b[[A\x1b[[E\x1b[1~\x1b[4~", "<F1> <F5> <Home> <End>"},
      {"st-256color", "\x1b[3~\x1b[2~\x1b[1;5F\x1b[4~", "<Del> <Ins> <C-End> <End>"},
      // DEL is Backspace where the description says so, and Del where it names DEL as Del
      // and Backspace as ^H; vt52's keypad keys are read whole.
      {"xterm", "\x7f\x08", "<BS> <BS>"},
      {"cons25", "\x7f\x08\x1b[M\x1b[H", "<Del> <BS> <F1> <Home>"},
      {"sun", "\x7f\x08\x1b[224z\x1b[214z\x1b[247z", "<Del> <BS> <F1> <Home> <Ins>"},
      {"scoansi", "\x7f\x08", "<Del> <BS>"},
      {"vt52",
       "\x1b?t\x1b?x\x1b?y\x1b"
       "A\x1bP\x08q",
       "<F5> <F9> <Up> <F1> <BS> q"},
  };
  for (const DescribedKeys& c : cases) {
    TerminalKeys keys = readTerminalKeys(c.term);
    if (keys.sequences.empty()) {
      ADD_FAILURE() << "no terminfo description of " << c.term;
      continue;
    }
    EXPECT_EQ(toString(decodeKeys(c.bytes, keys.sequences)), c.keys) << c.term;
  }
}

TEST(TerminalKeys, KeypadTransmitModeComesFromTheDescription) {
  TerminalKeys xterm = readTerminalKeys("xterm");
  EXPECT_EQ(xterm.keypadOn, "\x1b[?1h\x1b=");
  EXPECT_EQ(xterm.keypadOff, "\x1b[?1l\x1b>");
  EXPECT_EQ(readTerminalKeys("linux").keypadOn, "");
}

TEST(TerminalKeys, AMissingOrUnknownTypeHasNoDescription) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "no-such-terminal"}) {
    TerminalKeys keys = readTerminalKeys(term);
    EXPECT_TRUE(keys.sequences.empty());
    EXPECT_EQ(keys.keypadOn, "");
    EXPECT_EQ(keys.keypadOff, "");
  }
}

}  // namespace
}  // namespace kasso
