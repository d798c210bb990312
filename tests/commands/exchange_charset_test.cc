// Import and export in the character sets of other programs, and what a spreadsheet does to
// the fields: formulas, apostrophes, real times.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/export.h"
#include "commands/import.h"
#include "support/command_ports.h"
#include "support/files.h"

namespace kasso {
namespace {

// Splits options by kind: flags stand alone, like --raw, and values carry a text, like --encoding.
// Either list may be left empty in braces.
struct Options {
  std::vector<std::string> flags;
  std::vector<std::pair<std::string, std::string>> values;
};

CommandArguments argumentsOf(std::vector<std::string> operands, const Options& options) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  for (const std::string& flag : options.flags) arguments.options.insert(flag);
  for (const auto& [option, value] : options.values) arguments.values[option] = value;
  return arguments;
}

// The umlauts of the demo catalogue in UTF-8 and as the bytes of the other sets, written out
// here rather than converted, so that the conversion has something to be checked against.
std::string inCharset(std::string csv, const std::string& charset) {
  // One latin column serves both WINDOWS-1252 and ISO-8859-15, as the two agree on these five
  // letters. A letter without a row here would stay in UTF-8 and spoil the sample, so a demo
  // catalogue with other umlauts needs a new row.
  const struct {
    std::string utf8, latin, cp437;
  } umlauts[] = {{"\u00e4", "\xE4", "\x84"},
                 {"\u00f6", "\xF6", "\x94"},
                 {"\u00fc", "\xFC", "\x81"},
                 {"\u00c4", "\xC4", "\x8E"},
                 {"\u00dc", "\xDC", "\x9A"}};
  if (charset == "UTF-8") return csv;
  for (const auto& u : umlauts) {
    const std::string& bytes = charset == "CP437" ? u.cp437 : u.latin;
    // Searches from the start each time and still ends: the UTF-8 forms all begin with 0xC3, which
    // is none of the replacement bytes, so a replaced place isn't found again.
    for (std::size_t at; (at = csv.find(u.utf8)) != std::string::npos;)
      csv.replace(at, u.utf8.size(), bytes);
  }
  return csv;
}

// Gets the CSV by running the export command on the demo catalogue, so the import tests using it
// rely on export too. EXPECT is used because ASSERT can't stand in a function that returns a
// value.
std::string demoAsCsv() {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  EXPECT_EQ(runExport(testing::forCommand("export", {}), fake.ports), 0) << fake.err.str();
  return fake.out.str();
}

TEST(ImportCharset, TheSameFilmsFromEachCharacterSet) {
  const std::string csv = demoAsCsv();
  testing::FakeCommandPorts utf8;
  utf8.files.files["films.csv"] = csv;
  ASSERT_EQ(runImport(testing::forCommand("import", argumentsOf({"films.csv"}, {})), utf8.ports), 0)
      << utf8.err.str();
  const std::string catalogue = utf8.files.files["kasso.dat"];
  // Compares only the size with the demo file, a check that no film was lost. The bytes of this
  // import then serve as the reference for the character sets below.
  ASSERT_EQ(catalogue.size(), testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat").size());
  // UTF-8 is in the list as well, so naming the default set must give the same catalogue as
  // leaving the option out.
  for (const std::string charset : {"UTF-8", "WINDOWS-1252", "ISO-8859-15", "CP437"}) {
    testing::FakeCommandPorts fake;
    fake.files.files["films.csv"] = inCharset(csv, charset);
    EXPECT_EQ(runImport(testing::forCommand(
                            "import", argumentsOf({"films.csv"}, {{}, {{"--encoding", charset}}})),
                        fake.ports),
              0)
        << charset << ": " << fake.err.str();
    EXPECT_EQ(fake.files.files["kasso.dat"], catalogue) << charset;
    EXPECT_EQ(fake.err.str(), "") << charset;
  }
}

TEST(ImportCharset, AWindows1252FileWithoutTheOptionIsRefusedShowingBothReadings) {
  testing::FakeCommandPorts fake;
  // The byte 0xFC can't occur in UTF-8. It is ü in windows-1252 and ⁿ in code page 437, which is
  // why the two suggested readings of the line differ and the user can pick by eye.
  fake.files.files["films.csv"] = inCharset(demoAsCsv(), "WINDOWS-1252");
  EXPECT_EQ(runImport(testing::forCommand("import", argumentsOf({"films.csv"}, {})), fake.ports),
            1);
  EXPECT_TRUE(fake.files.saved.empty());
  EXPECT_EQ(fake.err.str(),
            "films.csv:2: not UTF-8 text; choose the character set that reads this line right:\n"
            "  --encoding windows-1252: Abendrot \u00fcber L\u00fcbeck,94,1:34,12\n"
            "  --encoding cp437:        Abendrot \u207fber L\u207fbeck,94,1:34,12\n");
}

TEST(ImportCharset, ABytesTheSetLacksOrAnUnknownSetIsRefused) {
  testing::FakeCommandPorts fake;
  fake.files.files["films.csv"] = "Titel\nok\nbad \x81\n";
  EXPECT_EQ(
      runImport(testing::forCommand(
                    "import", argumentsOf({"films.csv"}, {{}, {{"--encoding", "WINDOWS-1252"}}})),
                fake.ports),
      1);
  EXPECT_EQ(fake.err.str(), "films.csv:3: the byte 0x81 is no character of WINDOWS-1252\n");
  fake.err.str("");
  // A name that is no character set ends with 2 as a usage error, while bytes that don't fit a
  // known set end with 1.
  EXPECT_EQ(runImport(testing::forCommand(
                          "import", argumentsOf({"films.csv"}, {{}, {{"--encoding", "KLINGON"}}})),
                      fake.ports),
            2);
  EXPECT_EQ(fake.err.str(), "kasso: unknown character set 'KLINGON' (iconv -l lists them)\n");
  EXPECT_TRUE(fake.files.saved.empty());
}

TEST(ExportCharset, WritesTheSetsBytesAndRefusesACharacterItLacks) {
  testing::FakeCommandPorts fake;
  // The bytes 84 94 81 E1 are äöüß in code page 437 and must come out as E4 F6 FC DF.
  fake.files.files["kasso.dat"] = "Zorro \x84\x94\x81\xE1,90,1:30,2\r\n";
  ASSERT_EQ(runExport(testing::forCommand("export",
                                          argumentsOf({}, {{}, {{"--encoding", "windows-1252"}}})),
                      fake.ports),
            0);
  EXPECT_EQ(fake.out.str(), "Titel,Minuten,Echtzeit,Nummer\nZorro \xE4\xF6\xFC\xDF,90,1:30,2\n");

  testing::FakeCommandPorts lacking;
  // The byte 0x01 is ☺ in code page 437, which ISO-8859-15 lacks. It sits in the second film, so
  // the empty output shows that the first one wasn't written before the failure.
  lacking.files.files["kasso.dat"] = "Alien,117,1:57,12\r\nK\x94nig \x01,90,1:30,2\r\n";
  EXPECT_EQ(runExport(testing::forCommand("export",
                                          argumentsOf({}, {{}, {{"--encoding", "ISO-8859-15"}}})),
                      lacking.ports),
            1);
  EXPECT_EQ(lacking.out.str(), "");  // nothing of it
  EXPECT_EQ(lacking.err.str(),
            "kasso: kasso.dat: film 2 'K\u00f6nig \u263a': ISO-8859-15 has no character U+263A "
            "'\u263a'\n");
}

// UTF-16 in little-endian order after its byte order mark, as glibc's iconv writes it here.
std::string utf16(std::u16string_view text) {
  std::string bytes = "\xff\xfe";
  for (char16_t unit : text) {
    // Low byte first: Σ, U+03A3, becomes A3 03, and an ASCII comma becomes 2C 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(ExportCharset, ConvertsTheWholeTextAtOnceHeaderCommasAndLineEndsIncluded) {
  // Both sets show up a conversion done field by field. UTF-16 would get a byte order mark in
  // front of more than the first piece, or commas of one byte, and ISO-2022-JP needs its shift
  // sequences to fit the text around them.
  const struct {
    const char* charset;
    std::string csv;
  } cases[] = {
      {"UTF-16", utf16(u"Titel,Minuten,Echtzeit,Nummer\n\u03a3 \u03b1,90,1:30,2\n")},
      // Each Greek letter shifts to JIS X 0208 and back.
      {"ISO-2022-JP", "Titel,Minuten,Echtzeit,Nummer\n\x1b$B&2\x1b(B \x1b$B&A\x1b(B,90,1:30,2\n"},
  };
  for (const auto& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = "\xE4 \xE0,90,1:30,2\r\n";  // Σ α
    EXPECT_EQ(
        runExport(testing::forCommand("export", argumentsOf({}, {{}, {{"--encoding", c.charset}}})),
                  fake.ports),
        0)
        << c.charset << fake.err.str();
    EXPECT_EQ(fake.out.str(), c.csv) << c.charset;
  }
}

TEST(ExportCharset, RefusesANameOfNoSetAndNamesTheCharacterASetLacks) {
  // Long enough to flood the message: only the first 40 characters may be repeated, followed by
  // three dots.
  const std::string longName(10000, 'x');
  // Names that are no set end with 2 before any film is converted; a real set that lacks a
  // character ends with 1 and names the film and the character.
  const struct {
    std::string charset;
    int status;
    std::string err;
  } cases[] = {
      {"", 2, "kasso: unknown character set '' (iconv -l lists them)\n"},
      {"%%%", 2, "kasso: unknown character set '%%%' (iconv -l lists them)\n"},
      {"../x", 2, "kasso: unknown character set '../x' (iconv -l lists them)\n"},
      {longName, 2,
       "kasso: unknown character set '" + longName.substr(0, 40) + "...' (iconv -l lists them)\n"},
      // The set drops what it lacks and fails only at the end of the text.
      {"ASCII//IGNORE", 1,
       "kasso: kasso.dat: film 1 'Zorro \u00e4': ASCII//IGNORE has no character U+00E4 "
       "'\u00e4'\n"},
  };
  for (const auto& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = "Zorro \x84,90,1:30,2\r\n";
    EXPECT_EQ(
        runExport(testing::forCommand("export", argumentsOf({}, {{}, {{"--encoding", c.charset}}})),
                  fake.ports),
        c.status)
        << c.charset.substr(0, 20);
    EXPECT_EQ(fake.err.str(), c.err) << c.charset.substr(0, 20);
    // Holds for the //IGNORE case too: the text without its ä must not go out as if it were
    // complete.
    EXPECT_EQ(fake.out.str(), "") << c.charset.substr(0, 20);
  }
}

TEST(SpreadsheetFields, FormulasGoOutGuardedAndComeBackAsTheSameBytes) {
  // A field that starts with =, +, -, @ or an apostrophe goes out with one more apostrophe in
  // front, fields like -1 and @7 included. Doubling an apostrophe that was there already keeps the
  // way back clear: '=schon becomes ''=schon, and taking one off restores it, whereas =schon would
  // go out as '=schon.
  const std::string catalogue =
      "'=schon,1,1:00,1\r\n"
      "'Round Midnight,131,2:11,2\r\n"
      "+49 30,1,1:00,3\r\n"
      "-minus,-1,1:00,4\r\n"
      "=5*5,25,0:25,5\r\n"
      "=HYPERLINK(\"http://example.invalid/?x=\"&B2;\"Klick\"),1,0:01,6\r\n"
      "@at,1,1:00,@7\r\n"
      "Alien,117,1:57,12\r\n";
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = catalogue;
  ASSERT_EQ(runExport(testing::forCommand("export", {}), fake.ports), 0) << fake.err.str();
  EXPECT_EQ(fake.out.str(),
            "Titel,Minuten,Echtzeit,Nummer\n"
            "''=schon,1,1:00,1\n"
            "''Round Midnight,131,2:11,2\n"
            "'+49 30,1,1:00,3\n"
            "'-minus,'-1,1:00,4\n"
            "'=5*5,25,0:25,5\n"
            "\"'=HYPERLINK(\"\"http://example.invalid/?x=\"\"&B2;\"\"Klick\"\")\",1,0:01,6\n"
            "'@at,1,1:00,'@7\n"
            "Alien,117,1:57,12\n");
  // Feeds the export straight back in, with the second operand naming a new catalogue so that the
  // original stays for comparison.
  fake.files.files["films.csv"] = fake.out.str();
  ASSERT_EQ(runImport(testing::forCommand("import", argumentsOf({"films.csv", "back.dat"}, {})),
                      fake.ports),
            0)
      << fake.err.str();
  // The catalogue was sorted by title already: the same bytes.
  EXPECT_EQ(fake.files.files["back.dat"], catalogue);

  testing::FakeCommandPorts raw;
  raw.files.files["kasso.dat"] = catalogue;
  ASSERT_EQ(runExport(testing::forCommand("export", argumentsOf({}, {{"--raw"}, {}})), raw.ports),
            0);
  // With --raw the fields go out without the added apostrophe, and the one in 'Round Midnight
  // stays single.
  EXPECT_NE(
      raw.out.str().find("\n'Round Midnight,131,2:11,2\n+49 30,1,1:00,3\n-minus,-1,1:00,4\n=5*5,"),
      std::string::npos)
      << raw.out.str();
}

TEST(SpreadsheetFields, RealTimesAsTimesOfDayAreTakenBackAndSaidSo) {
  // 01:34:00 is taken back as 1:34 and 12:05:00 AM as 0:05, the hour twelve of the morning being
  // zero. 1:00 is h:mm already, so the message counts two.
  const std::string csv =
      "Titel,Minuten,Echtzeit,Nummer\nA,94,01:34:00,1\nB,60,1:00,2\n"
      "C,5,12:05:00 AM,3\n";
  testing::FakeCommandPorts fake;
  fake.files.files["films.csv"] = csv;
  ASSERT_EQ(runImport(testing::forCommand("import", argumentsOf({"films.csv"}, {})), fake.ports), 0)
      << fake.err.str();
  EXPECT_EQ(fake.files.files["kasso.dat"], "A,94,1:34,1\r\nB,60,1:00,2\r\nC,5,0:05,3\r\n");
  EXPECT_EQ(fake.err.str(),
            "kasso: films.csv: 2 real times written as a time of day taken back as h:mm "
            "(--keep-times keeps them)\n");

  testing::FakeCommandPorts kept;
  kept.files.files["films.csv"] = csv;
  ASSERT_EQ(
      runImport(testing::forCommand("import", argumentsOf({"films.csv"}, {{"--keep-times"}, {}})),
                kept.ports),
      0);
  // With --keep-times the three texts are stored as they stand, and since nothing was altered
  // nothing is said.
  EXPECT_EQ(kept.files.files["kasso.dat"],
            "A,94,01:34:00,1\r\nB,60,1:00,2\r\nC,5,12:05:00 AM,3\r\n");
  EXPECT_EQ(kept.err.str(), "");
}

}  // namespace
}  // namespace kasso
