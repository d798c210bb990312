/*
 * Runs one table of texts through htmlText and htmlAttribute, then htmlText again under another
 * charset set with showTextIn. In the table the two forms differ only in how they write quotes.
 * Control bytes, direction marks and bytes that are not UTF-8 come out of both as visible
 * backslash escapes.
 */
#include "printout/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/shown_charset.h"

namespace kasso {
namespace {

TEST(HtmlText, EscapesEachTextForWhereItStands) {
  struct Case {
    const char* name;
    std::string text, element, attribute;
  };
  // In the last row a typed backslash is doubled: the four characters \033 become \\033, while a
  // real ESC byte becomes \033, so a reader can tell the two apart.
  const Case cases[] = {
      {"plain", "Der Fährmann", "Der Fährmann", "Der Fährmann"},
      {"script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"attribute breakout", "\"><img src=x onerror=alert(1)>",
       "\"&gt;&lt;img src=x onerror=alert(1)&gt;", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"single quotes", "Rock 'n' Roll", "Rock 'n' Roll", "Rock &#39;n&#39; Roll"},
      {"ampersand", "Tom & Jerry &amp;", "Tom &amp; Jerry &amp;amp;", "Tom &amp; Jerry &amp;amp;"},
      {"end of script", "</script><!--", "&lt;/script&gt;&lt;!--", "&lt;/script&gt;&lt;!--"},
      {"scheme", "javascript:alert(1)", "javascript:alert(1)", "javascript:alert(1)"},
      {"controls", "a\x1b[31m\nb\x7f", "a\\033[31m\\nb\\177", "a\\033[31m\\nb\\177"},
      {"bidi override", "\u202Egnp.exe \u2066x\u2069", "\\u202egnp.exe \\u2066x\\u2069",
       "\\u202egnp.exe \\u2066x\\u2069"},
      {"not UTF-8", "K\xe4se", "K\\xe4se", "K\\xe4se"},
      {"backslash beside an escape", "\\033\x1b", "\\\\033\\033", "\\\\033\\033"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(htmlText(c.text), c.element) << c.name;
    EXPECT_EQ(htmlAttribute(c.text), c.attribute) << c.name;
  }
}

TEST(HtmlText, KeepsEveryCharacterThatShowsWhateverTheLocaleShows) {
  showTextIn(ShownCharset("ISO-8859-1", true));
  // ISO-8859-1 has neither the euro sign nor the box corner, yet both stay; only the invisible
  // direction mark is escaped.
  const std::string text = htmlText("\u20ac \u2557 K\u00e4se \u200f");
  // The default charset comes back here, or later tests in this process would run under
  // ISO-8859-1.
  showTextIn(ShownCharset());
  EXPECT_EQ(text, "\u20ac \u2557 K\u00e4se \\u200f");
}

}  // namespace
}  // namespace kasso
