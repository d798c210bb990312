#include "base/message.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "base/cp437.h"
#include "base/shown_charset.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

using namespace std::string_literals;

TEST(Escaped, EscapesWhatWouldActOnATerminalAndNothingElse) {
  const std::pair<std::string, std::string> cases[] = {
      {"films.dat", "films.dat"},
      {"Käse € ☺ ½.dat", "Käse € ☺ ½.dat"},
      {"a\\b.dat", "a\\b.dat"},  // a backslash alone needs no escape
      {"f\x1b]0;x\a.dat", "f\\033]0;x\\a.dat"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\0x"s, "\\000x"},
      {"\x1f\x7f", "\\037\\177"},
      {"\xc2\x80 \xc2\x9d \xc2\x9f", "\\u0080 \\u009d \\u009f"},
      {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is no control
      {"\x9b"
       "1m K\xe4se \xc0\xaf",
       "\\x9b1m K\\xe4se \\xc0\\xaf"},  // not UTF-8
      {"\xe2\x80\xaa \xe2\x80\xae \xe2\x81\xa6 \xe2\x81\xa9", "\\u202a \\u202e \\u2066 \\u2069"},
      // The direction marks, the Arabic letter mark, the line and paragraph separators.
      {"\u200e \u200f \u061c \u2028 \u2029", "\\u200e \\u200f \\u061c \\u2028 \\u2029"},
      // Their neighbours are shown: a joiner, a hyphenation point, narrow blank, an inhibit mark.
      {"\u200d\u2027\u202f\u206a", "\u200d\u2027\u202f\u206a"},
      // With an escape, a backslash of the name is doubled: the name "\033" stays apart.
      {"\\033\x1b", "\\\\033\\033"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown) << text;
}

TEST(LanguageTag, TakesTheLanguageOfATranslationsHeader) {
  const std::pair<std::string, std::string> cases[] = {
      {"Project-Id-Version: kasso\nLanguage: de\nMIME-Version: 1.0\n", "de"},
      {"Language: pt_BR\n", "pt-BR"},
      {"Language-Team: German\nLanguage: sr@latin\n", "sr"},
      {"Language: de_DE.UTF-8\n", "de-DE"},
      {"Language: \n", "en"},
      {"Language: \"><x\n", "en"},
      {"", "en"},  // the program's own English: no translations, no header
      {"Language-Team: German\n", "en"},
  };
  for (const auto& [header, tag] : cases) EXPECT_EQ(languageTag(header), tag) << header;
}

// The program's human text shown in another character set while it lives.
struct ShowingTextIn {
  explicit ShowingTextIn(ShownCharset charset) { showTextIn(std::move(charset)); }
  ~ShowingTextIn() { showTextIn(ShownCharset()); }
};

TEST(Escaped, EscapesWhatTheShownCharacterSetLacks) {
  const ShowingTextIn latin1(ShownCharset("ISO-8859-1", true));
  const std::pair<std::string, std::string> cases[] = {
      {"K\u00e4se \u00bd.dat", "K\u00e4se \u00bd.dat"},
      {"a\\b \u255b\u2557.dat", "a\\\\b \\u255b\\u2557.dat"},
      {"\u20ac", "\\u20ac"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown) << text;
  EXPECT_EQ(describeCodePoint(U'\u20AC'), "U+20AC");
  EXPECT_EQ(describeCodePoint(U'\u00E4'), "U+00E4 '\u00e4'");
}

TEST(Formatted, PutsTheTextsInTheirPlaces) {
  EXPECT_EQ(formatted("%s: %s", {"a", "b"}), "a: b");
  EXPECT_EQ(formatted("%2$s, then %1$s", {"a", "b"}), "b, then a");
  EXPECT_EQ(formatted("100%% of %s", {"a"}), "100% of a");
  // Anything else stays as it is, a text that is not there included.
  EXPECT_EQ(formatted("%d %3$s %s %", {"a"}), "%d %3$s a %");
}

TEST(DescribeCodePoint, ShowsACharacterOnlyWhereAMessageCan) {
  EXPECT_EQ(describeCodePoint(U'\u20AC'), "U+20AC '\xE2\x82\xAC'");
  EXPECT_EQ(describeCodePoint(U'\u202E'), "U+202E");
  EXPECT_EQ(describeCodePoint(U'\u0085'), "U+0085");
  EXPECT_EQ(describeCodePoint(U'\x1b'), "U+001B");
}

// Whether text reaches a terminal only as characters that show: UTF-8 throughout, and no
// control, DEL, C1 control, bidirectional control or line separator but the line ends.
::testing::AssertionResult showsOnly(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const std::optional<char32_t> point = takeUtf8(text, pos);
    if (!point) return ::testing::AssertionFailure() << "a byte that is not UTF-8 at " << at;
    const char32_t c = *point;
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E ||
        c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
      return ::testing::AssertionFailure()
             << "code point " << static_cast<unsigned>(c) << " at " << at << " in\n"
             << text;
  }
  return ::testing::AssertionSuccess();
}

struct Sample {
  std::string name;
  std::string text;
  std::string escaped;  ///< as a message shows it
};

void PrintTo(const Sample& sample, std::ostream* out) {
  *out << sample.name;
}

// A command line in which @ stands for the sample, and the files it runs over.
struct MessageCase {
  std::vector<std::string> words;
  std::map<std::string, std::string> files;
  bool names;  ///< the message names the text given with the sample in it
};

const MessageCase kMessageCases[] = {
    {{"export", "@.dat"}, {}, true},
    {{"check", "@.dat"}, {{"@.dat", "A,1,1,1\nB,2,2,2\r\n"}}, true},  // FILE:LINE:
    {{"print", "@.dat"}, {}, true},
    {{"find", "x", "@.dat"}, {}, true},
    {{"find", "@\xE2\x82\xAC"}, {}, true},  // a text with a character that code page 437 lacks
    {{"import", "@.csv"}, {}, true},
    {{"import", "@.csv", "x.dat"}, {{"@.csv", "A,1,1,1\n\"open\n"}}, true},  // FILE:LINE:
    {{"import", "films.csv", "@.dat"}, {{"films.csv", "A,1,1,1\n"}, {"@.dat", "old"}}, true},
    {{"import", "films.csv", "x.dat"}, {{"films.csv", "A@,1,1:00,1\n"}}, false},
    {{"add", "T", "1", "1:00", "1", "@.dat"}, {{"@.dat", "A,1\r\n"}}, true},
    {{"add", "@", "1", "1:00", "1", "x.dat"}, {}, false},
    {{"add", "T", "1", "1:00", "7", "x.dat"}, {{"x.dat", "A,1,1,7\r\n"}}, false},
    {{"check", "x.dat"}, {{"x.dat", "T@,1,1,1\r\n"}}, false},  // the catalogue's own text
    {{"list", "@.dat"}, {}, true},
    {{"find", "x", "@.dat", "y.dat"}, {{"y.dat", "x,1,1,1\r\n"}}, true},
    {{"remove", "@", "x.dat"}, {{"x.dat", "A,1,1,1\r\n"}}, true},
    {{"remove", "T", "@.dat"}, {{"@.dat", "T,1,1,1\r\n"}}, false},
    {{"tapes", "--room", "@"}, {}, true},
    {{"tapes", "x.dat"}, {{"x.dat", "T@,x,y,1\r\n"}}, false},  // a film of unknown length
    {{"--@"}, {}, true},
    {{"export", "--@"}, {}, true},
    {{"a.dat", "@"}, {}, true},
    {{"--keys", "@"}, {}, true},
    {{"@.dat"}, {}, false},
};

std::string withSample(std::string text, const std::string& sample) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    text.replace(at, 1, sample), at += sample.size();
  return text;
}

class EveryMessage : public ::testing::TestWithParam<Sample> {};

TEST_P(EveryMessage, ShowsTheTextAsEscapesOnLinesOfTheirOwn) {
  const Sample& sample = GetParam();
  for (const MessageCase& c : kMessageCases) {
    std::vector<std::string> words;
    for (const std::string& word : c.words) words.push_back(withSample(word, sample.text));
    SCOPED_TRACE(escaped(words.front()) + " ... " + escaped(words.back()));
    testing::FakeCommandPorts fake;
    for (const auto& [name, bytes] : c.files)
      fake.files.files[withSample(name, sample.text)] = withSample(bytes, sample.text);
    const std::vector<std::string_view> views(words.begin(), words.end());
    runCommandLine(views, fake.ports,
                   [](const std::string&) { return static_cast<ExitStatus>(0); });
    const std::string err = fake.err.str();
    EXPECT_TRUE(showsOnly(err));
    EXPECT_TRUE(showsOnly(fake.out.str()));
    if (c.names) {
      EXPECT_NE(err.find(sample.escaped), std::string::npos) << err;
    }
    // Each message begins a line, `kasso...` or `FILE:LINE:`, and a line of its own that it
    // lists below it is indented: a name with a line end does not split it.
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      bool known = line.starts_with("kasso") || line.starts_with("Try 'kasso") ||
                   line.starts_with("  --encoding ");
      for (const auto& file : c.files)
        known = known || line.starts_with(withSample(file.first, sample.escaped) + ":");
      EXPECT_TRUE(known) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EveryMessage,
    ::testing::Values(Sample{"TitleSequence", "\x1b]0;x\a", "\\033]0;x\\a"},
                      Sample{"LineFeed", "a\nb", "a\\nb"}, Sample{"Delete", "\x7f", "\\177"},
                      Sample{"C1", "\xc2\x9d", "\\u009d"}, Sample{"C1Byte", "\x9b", "\\x9b"},
                      Sample{"RightToLeftOverride", "\xe2\x80\xae", "\\u202e"},
                      Sample{"FirstStrongIsolate", "\xe2\x81\xa8", "\\u2068"},
                      Sample{"RightToLeftMark", "X\u200fY", "X\\u200fY"},
                      Sample{"LineSeparator", "\u2028", "\\u2028"}),
    [](const ::testing::TestParamInfo<Sample>& sample) { return sample.param.name; });

}  // namespace
}  // namespace kasso
