/*
 * Checks how UTF-8 text is turned into a character set that may hold less. ShownCharset converts a
 * whole string or tells whether one character can be shown; ShownOutput is a stream that applies
 * such a set to what is written and hands the result to its target stream. Between writes it has
 * to hold back the bytes of an unfinished character, so the stream tests split characters over
 * several writes.
 */
#include "base/shown_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/shown_charset.h"

namespace kasso {
namespace {

TEST(ShownCharset, ShowsWhatTheSetHasAndStandsInForTheRest) {
  const struct {
    const char* name;
    ShownCharset charset;
    std::string text, encoded;
  } cases[] = {
      {"utf-8 as it is", ShownCharset(), "K\u00e4se \u255b \u20ac \xff",
       "K\u00e4se \u255b \u20ac \xff"},
      {"latin-1", ShownCharset("ISO-8859-1", true), "K\u00e4se \u00df\u00bd\n",
       "K\xe4se \xdf\xbd\n"},
      {"latin-1 lacks", ShownCharset("ISO-8859-1", true), "\u20ac \u255b", "EUR ?"},
      {"not utf-8", ShownCharset("ISO-8859-1", true), "a\xe4z", "a?z"},
      // U+0085 and the euro sign of Windows-1252 are bytes 0x85 and 0x80: C1 controls there.
      {"no c1 byte", ShownCharset("ISO-8859-1", true), "\u0085\u009b", "??"},
      {"cp1252", ShownCharset("WINDOWS-1252", true), "\u20ac\u00e4", "?\xe4"},
      {"koi8-r", ShownCharset("KOI8-R", true), "\u0416\u00e4", "\xf6?"},
      {"unknown set as utf-8", ShownCharset("KLINGON", true), "\u00e4", "\u00e4"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.charset.encode(c.text), c.encoded) << c.name;

  // shows() has to agree with encode(): U+009B, which encode() turns into "?" above, does not
  // count as shown, although Latin-1 has a byte of that value.
  const ShownCharset latin1("ISO-8859-1", true), cp1252("WINDOWS-1252", true);
  EXPECT_TRUE(latin1.shows(U'\u00e4'));
  EXPECT_TRUE(latin1.shows(U'\x1b'));  // kept from the terminal by escaped(), not here
  EXPECT_FALSE(latin1.shows(U'\u255b'));
  EXPECT_FALSE(latin1.shows(U'\u009b'));
  EXPECT_FALSE(cp1252.shows(U'\u20ac'));
  EXPECT_TRUE(cp1252.shows(U'\u00e4'));
  EXPECT_TRUE(ShownCharset().shows(U'\u255b'));
}

TEST(ShownOutput, PassesTextOnInTheSetAsItComesAndACharacterOnlyWhole) {
  std::ostringstream target;
  const ShownCharset latin1("ISO-8859-1", true);
  ShownOutput shown(target, latin1);
  shown << "Gr\xc3";
  EXPECT_EQ(target.str(), "Gr");  // the ü waits for its second byte
  shown << "\xbc\xc3\x9f"
        << "e \xe2\x82";
  EXPECT_EQ(target.str(),
            "Gr\xfc\xdf"
            "e ");
  shown << "\xac\n";
  EXPECT_EQ(target.str(),
            "Gr\xfc\xdf"
            "e EUR\n");
  shown << "\xe2\x95";
  // flush() gives up waiting, and each of the two bytes held back becomes a "?".
  shown.flush();  // a character that is never finished
  EXPECT_EQ(target.str(),
            "Gr\xfc\xdf"
            "e EUR\n??");
  EXPECT_TRUE(shown);
}

TEST(ShownOutput, InUtf8PassesTheBytesAndFailsWithItsTarget) {
  std::ostringstream target;
  {
    ShownOutput shown(target, ShownCharset());
    // In UTF-8 nothing is converted, so two bytes of a three-byte character reach the target at
    // once, without a flush.
    shown << "\xe2\x95";
    EXPECT_EQ(target.str(), "\xe2\x95");
  }
  std::ostringstream failing;
  // The target is bad before the write, so the failure has to show in the state of the ShownOutput
  // itself.
  failing.setstate(std::ios::badbit);
  ShownOutput shown(failing, ShownCharset());
  shown << "x";
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace kasso
