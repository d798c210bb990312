/*
 * Turns key scripts into key events and key events into the texts a program reads, checking the
 * fixed numbers at each stage. parseKeys reads a script, and toString writes an event back in a
 * form parseKeys accepts. A Keyboard over a scripted source then hands the events out through
 * pollKey, which returns a text and does not wait, or waitKey, which returns the event itself. An
 * extended key's text is a NUL followed by its scan code, which scanCodeOf reads back.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "console/keyboard.h"
#include "support/fakes.h"

namespace kasso {
namespace {

TEST(Keys, TextFormParsesToScanCodes) {
  struct Case {
    const char* text;
    KeyEvent key;
  };
  // Two spellings may name one event: "ä" and "<x84>" both give character 132, its code page 437
  // byte.
  const Case cases[] = {
      {"n", KeyEvent::character('n')},        {"<Enter>", KeyEvent::character(13)},
      {"<Esc>", KeyEvent::character(27)},     {"ä", KeyEvent::character(132)},
      {"<x84>", KeyEvent::character(132)},    {"<C-c>", KeyEvent::character(3)},
      {"<Up>", KeyEvent::extended(72)},       {"<Down>", KeyEvent::extended(80)},
      {"<A-x>", KeyEvent::extended(45)},      {"<A-q>", KeyEvent::extended(16)},
      {"<A-m>", KeyEvent::extended(50)},      {"<A-1>", KeyEvent::extended(120)},
      {"<A-0>", KeyEvent::extended(129)},     {"<A-->", KeyEvent::extended(130)},
      {"<C-Left>", KeyEvent::extended(115)},  {"<C-PgUp>", KeyEvent::extended(132)},
      {"<F1>", KeyEvent::extended(59)},       {"<F10>", KeyEvent::extended(68)},
      {"<S-F1>", KeyEvent::extended(84)},     {"<C-F10>", KeyEvent::extended(103)},
      {"<A-F1>", KeyEvent::extended(104)},    {"<F12>", KeyEvent::extended(134)},
      {"<A-F12>", KeyEvent::extended(140)},   {"<S-Tab>", KeyEvent::extended(15)},
      {"<Break>", KeyEvent::breakKey()},      {"<Space>", KeyEvent::character(' ')},
      {"<Untypable>", KeyEvent::untypable()},
  };
  for (const Case& c : cases) {
    auto keys = parseKeys(c.text);
    ASSERT_EQ(keys.size(), 1u) << c.text;
    EXPECT_EQ(keys[0], c.key) << c.text;
    // The round trip compares events, not spellings, because toString can give back just one of
    // several spellings of a key.
    EXPECT_EQ(parseKeys(toString(keys[0])), keys) << c.text;
  }
  EXPECT_THROW(parseKeys("<Nope>"), std::invalid_argument);
  // Blanks separate keys and yield no event, so this makes n, 4, 2 and Enter; a typed blank has to
  // be written <Space>.
  EXPECT_EQ(parseKeys("n 4 2 <Enter>").size(), 4u);
}

TEST(Keys, ExtendedKeysOfTheKeyboardAreReportedAndOtherScanCodesAreNot) {
  for (int code : {3,  15, 16, 45, 50, 59,  68,  71,  72,  73,  75,  77,  79,
                   80, 81, 82, 83, 84, 113, 114, 119, 120, 131, 132, 133, 140}) {
    EXPECT_TRUE(isReportedScanCode(static_cast<std::uint8_t>(code))) << code;
  }
  // The reported codes form no single range: 74, 76 and 78 are refused although 73, 75, 77 and 79
  // are reported.
  for (int code : {1, 2, 14, 26, 28, 39, 43, 51, 57, 74, 76, 78, 141, 200}) {
    EXPECT_FALSE(isReportedScanCode(static_cast<std::uint8_t>(code))) << code;
  }
}

TEST(Keyboard, PollKeyGivesKeyTextsInTypeAheadOrder) {
  testing::ScriptedKeys keys("n <Up> <Break> <Untypable> N <s200> <Enter>");
  Keyboard keyboard(keys);
  EXPECT_EQ(keyboard.pollKey(), "n");
  // The length is given because the text starts with NUL; without it the string would end up
  // empty. 'H' is 72, the scan code of Up.
  EXPECT_EQ(keyboard.pollKey(), std::string("\0H", 2));
  // The break and the untypable character are taken and the next key looked at.
  EXPECT_EQ(keyboard.pollKey(), "N");
  EXPECT_EQ(keyboard.pollKey(), "");  // an unreported extended key is taken as no key
  EXPECT_EQ(keyboard.pollKey(), "\r");
  // A used-up script also polls as an empty text, where waitKey would throw ScriptEnded.
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(keys.waits(), 0);
}

TEST(Keyboard, WaitKeySkipsUnreportedKeysAndReportsBreak) {
  testing::ScriptedKeys keys("<s200> <Break> <s201> <Untypable> <Del>");
  Keyboard keyboard(keys);
  EXPECT_EQ(keyboard.waitKey(), KeyEvent::breakKey());
  EXPECT_EQ(keyboard.waitKey(), KeyEvent::untypable());
  EXPECT_EQ(keyboard.waitKey(), KeyEvent::extended(scan::kDel));
  // The script is used up after Del, so one more wait ends it instead of blocking the test.
  EXPECT_THROW(keyboard.waitKey(), testing::ScriptEnded);
}

// The screens tell Alt+X and the arrows by the second character of a key text alone.
TEST(Keyboard, ScanCodeOfAKeyText) {
  // The second character is the scan code as a byte: '-' is 45, 'H' is 72 and 'P' is 80. "xP"
  // counts as Down because the first character is not looked at.
  const std::pair<std::string, std::uint8_t> cases[] = {
      {"", 0},
      {"x", 0},
      {"\x1b", 0},
      {std::string("\0-", 2), scan::kAltX},
      {std::string("\0H", 2), scan::kUp},
      {std::string("\0\x8c", 2), scan::kAltF12},
      {"xP", scan::kDown},
  };
  for (const auto& [text, code] : cases)
    EXPECT_EQ(scanCodeOf(text), code) << ::testing::PrintToString(text);
}

}  // namespace
}  // namespace kasso
