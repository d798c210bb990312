#include "catalogue/title_match.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"

namespace kasso {
namespace {

struct MatchCase {
  const char* title;
  const char* text;
  bool found;
};

TEST(TitleMatch, IgnoresCaseOfAsciiAndUmlauts) {
  const MatchCase cases[] = {
      {"Der dritte Mann", "mann", true},
      {"Der dritte Mann", "DRITTE", true},
      {"Der dritte Mann", "Der", true},                // at the start
      {"Der dritte Mann", "Mann ", false},             // a blank the title does not end with
      {"Der dritte Mann", "Der dritte Mann!", false},  // longer than the title
      {"Der dritte Mann", "", true},                   // an empty text is in every title
      {"", "", true},
      {"", "a", false},
      {"Über den Dächern", "über", true},
      {"über den dächern", "ÜBER DEN DÄCHERN", true},
      {"Die Blechtrommel: Ölkrise", "öl", true},
      {"Straße", "STRASSE", false},  // ß has no capital and is no "ss"
      {"Straße", "straße", true},
      {"Café Élysée", "café élysée", true},
      {"Ä", "a", false},  // a letter with an umlaut is not its plain letter
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(titleContains(toCp437(c.title), toCp437(c.text)), c.found)
        << "'" << c.text << "' in '" << c.title << "'";
  }
}

TEST(TitleMatch, ComparesBytesNotSignedChars) {
  // 0xE1 is ß; folding must not turn a byte above 0x7F into a letter below it.
  EXPECT_FALSE(titleContains(std::string("\xE1"), "a"));
  EXPECT_TRUE(titleContains(std::string("x\xFFy"), std::string("\xFF")));
}

}  // namespace
}  // namespace kasso
