/*
 * Reads and writes CSV text and turns it into films for a catalogue. readCsv splits text into
 * records with their lines, csvField and csvLine write it, and filmsFromCsv builds on such
 * records: it skips a header, converts UTF-8 to code page 437, takes back what spreadsheets
 * change, sorts by title and reports problems by line. The tests follow that path from plain
 * splitting to whole imports. The last ones deal with input that need not be read to its end,
 * where filmsKnownFrom decides whether a beginning is enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "catalogue/csv.h"
#include "support/beginnings.h"

namespace kasso {
namespace {

using Fields = std::vector<std::string>;

// records and lines run side by side: entry i of lines is where record i begins, counted from 1.
struct ReadCase {
  const char* name;
  std::string text;
  std::vector<Fields> records;
  std::vector<std::size_t> lines;  ///< the line each record begins on
};

// Shows a failing case by its name; it has to stand in the namespace of ReadCase for GoogleTest to
// find it.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvRead, GivesTheRecordsAndTheirLines) {
  const ReadCase& c = GetParam();
  const CsvRecords read = readCsv(c.text);
  // These texts are odd but readable, so a problem reported for one of them is a failure.
  EXPECT_TRUE(read.problems.empty());
  std::vector<Fields> records;
  std::vector<std::size_t> lines;
  // Fields and lines are taken apart so that each can be compared as a whole list.
  for (const CsvRecord& record : read.records) {
    records.push_back(record.fields);
    lines.push_back(record.line);
  }
  EXPECT_EQ(records, c.records);
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRead,
    ::testing::Values(
        ReadCase{
            "Comma", "a,b,c,d\ne,f,g,h\n", {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}}, {1, 2}},
        ReadCase{"CrLfAndNoLastLineEnd", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        ReadCase{"SemicolonDecidedByTheFirstLine",
                 "a;b,1;c;d\r\ne;f;g;h\r\n",
                 {{"a", "b,1", "c", "d"}, {"e", "f", "g", "h"}},
                 {1, 2}},
        // A semicolon inside quotes does not count for the choice.
        ReadCase{"QuotedSeparatorsDoNotDecide", "\"x;y;z\",1\n", {{"x;y;z", "1"}}, {1}},
        ReadCase{"QuotesWithDoubledQuotesCommasAndLineEnds",
                 "\"Der \"\"Pate\"\"\",\"a,b\",\"two\r\nlines\",\n\"\",x\n",
                 {{"Der \"Pate\"", "a,b", "two\r\nlines", ""}, {"", "x"}},
                 {1, 3}},
        ReadCase{"BlanksStayAsTheyStand", " a , b \n", {{" a ", " b "}}, {1}},
        ReadCase{"EmptyLinesHoldNoRecord", "\na,b\n\r\n\nc\n", {{"a", "b"}, {"c"}}, {2, 5}},
        ReadCase{"TrailingSeparatorGivesAnEmptyField", "a,\n", {{"a", ""}}, {1}},
        // A quote inside an unquoted field is a character; text after a closing quote is kept.
        ReadCase{"StrayQuotes", "ab\"c,\"d\"e\n", {{"ab\"c", "de"}}, {1}},
        ReadCase{"LoneCrStaysInTheField", "a\rb,c\n", {{"a\rb", "c"}}, {1}}));

// The problem is put on the line where the quote opens, not at the end of the text where it is
// noticed. The record before it stands, and the unfinished one is not given.
TEST(CsvRead, AnUnclosedQuoteIsAProblemOnItsLine) {
  const CsvRecords read = readCsv("a,b\n\"c,d\ne,f\n");
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0].line, 2u);
  EXPECT_EQ(read.records.size(), 1u);
}

// Separators, quotes, line ends and blanks at either end call for quotes; a blank inside does not.
// The semicolon goes unquoted because the writer separates with commas.
TEST(CsvWrite, QuotesOnlyWhereTheFieldNeedsIt) {
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"Der \"Pate\"", "\"Der \"\"Pate\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"in side", "in side"},
      {"semi;colon", "semi;colon"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
  EXPECT_EQ(csvLine({"a", "b,c", ""}), "a,\"b,c\",\n");
  // What the writer quotes, the reader gives back.
  for (const Case& c : cases) {
    // The x gives each line a second field: an empty text alone would make an empty line, which
    // the reader skips. With semi;colon the first line holds one semicolon and one comma, and the
    // comma wins.
    const CsvRecords read = readCsv(csvLine({c.text, "x"}));
    ASSERT_EQ(read.records.size(), 1u) << c.text;
    EXPECT_EQ(read.records[0].fields, (Fields{c.text, "x"}));
  }
}

// Fields left out are empty, the same as columns missing from an import.
FilmRow film(std::string title, std::string minutes = "", std::string realTime = "",
             std::string number = "") {
  return {std::move(title), std::move(minutes), std::move(realTime), std::move(number)};
}

// The films are listed in the order after sorting, which may differ from the order in the text.
struct ImportCase {
  const char* name;
  std::string csv;
  std::vector<FilmRow> films;
};

void PrintTo(const ImportCase& c, std::ostream* out) {
  *out << c.name;
}

class CsvImport : public ::testing::TestWithParam<ImportCase> {};

// A single problem fails the case, since filmsFromCsv reports problems in place of an import that
// can be used.
TEST_P(CsvImport, GivesTheFilmsSortedByTitle) {
  const ImportedFilms imported = filmsFromCsv(GetParam().csv);
  EXPECT_TRUE(imported.problems.empty()) << imported.problems.front().message;
  EXPECT_EQ(imported.films, GetParam().films);
}

// Titles are compared by their bytes in code page 437, so Zorro (first byte 0x5A) comes before the
// umlaut title (0x8E). Films with equal titles keep the order of the file: b,1 before b,3. Header
// names match without regard to case, and without a header the columns count by position. 12:05:00
// AM becomes 0:05, but 01:34:30 stays, because h:mm could not hold its 30 seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvImport,
    ::testing::Values(
        ImportCase{"Utf8WithHeader",
                   "Titel,Minuten,Echtzeit,Nummer\nZorro,90,1:30,2\n\xC3\x84rger,80,1:20,1\n",
                   {film("Zorro", "90", "1:30", "2"), film("\x8Erger", "80", "1:20", "1")}},
        ImportCase{"ByteOrderMarkSemicolonsCrLf",
                   "\xEF\xBB\xBFtitle;minutes;Real_Time;NUMBER\r\nb;1;2;3\r\na;4;5;6\r\n",
                   {film("a", "4", "5", "6"), film("b", "1", "2", "3")}},
        ImportCase{"HeaderWithFewerColumnsAndRealTimeWithoutBlank",
                   "TITLE,minutes,realtime\nx\n",
                   {film("x")}},
        ImportCase{"NoHeaderAndMissingColumnsEmpty",
                   "Film,90\nAnderer\n",
                   {film("Anderer"), film("Film", "90")}},
        // The apostrophe that keeps a spreadsheet from taking a text for a formula goes.
        ImportCase{"FormulaGuard",
                   "'=5*5,'-3,'@x,'+1\n'Round Midnight,'',''',\n",
                   {film("'Round Midnight", "'", "''"), film("=5*5", "-3", "@x", "+1")}},
        // A real time a spreadsheet wrote as a time of day is h:mm again.
        ImportCase{"RealTimesFromASpreadsheet",
                   "a,1,01:34:00\nb,2,1:34:00 AM\nc,3,12:05:00 AM\nd,4,01:34\ne,5,01:34:30\n",
                   {film("a", "1", "1:34"), film("b", "2", "1:34"), film("c", "3", "0:05"),
                    film("d", "4", "1:34"), film("e", "5", "01:34:30")}},
        // Glyphs come back as the bytes they show: a smiley is 0x01, the house 0x7F.
        ImportCase{"GlyphsOfControlCodes", "\xE2\x98\xBA \xE2\x8C\x82,,,\n", {film("\x01 \x7F")}},
        ImportCase{"StableAmongEqualTitlesAndPrefixFirst",
                   "b,1\nab,2\nb,3\na,4\n",
                   {film("a", "4"), film("ab", "2"), film("b", "1"), film("b", "3")}},
        ImportCase{"EmptyTrailingColumns",
                   "Titel;Minuten;Echtzeit;Nummer;;\nx;1;2;3;;\n",
                   {film("x", "1", "2", "3")}},
        ImportCase{"QuotedCommaAndDoubledQuotes",
                   "\"Krieg, Frieden\",1\n\"Der \"\"Pate\"\"\",2\n",
                   {film("Der \"Pate\"", "2"), film("Krieg, Frieden", "1")}},
        ImportCase{"TwoHundredFilms",
                   [] {
                     std::string csv;
                     // One title per line; 200 is the most an import accepts, and equal titles are
                     // not merged.
                     for (int i = 0; i < 200; ++i) csv += "f\n";
                     return csv;
                   }(),
                   std::vector<FilmRow>(200, film("f"))}));

TEST(CsvImport, BytesThatAreNotUtf8AreRefusedShowingTheFirstSuchLineInBothReadings) {
  // The literals are broken after a hex escape when the next letter is b or e, which C++ would
  // otherwise read as further hex digits of the same escape.
  const ImportedFilms imported = filmsFromCsv(
      "Titel,Minuten\nAlien,117\nAbendrot \xFC"
      "ber L\xFC"
      "beck,94\r\nDas wei\xDF"
      "e Band,144\n");
  EXPECT_TRUE(imported.films.empty());
  ASSERT_EQ(imported.problems.size(), 1u);
  EXPECT_EQ(imported.problems[0].line, 3u);
  // The same byte 0xFC is a u umlaut in Windows-1252 and a raised n in code page 437, so the user
  // can see which reading makes words.
  EXPECT_EQ(imported.problems[0].message,
            "not UTF-8 text; choose the character set that reads this line right:\n"
            "  --encoding windows-1252: Abendrot \u00fcber L\u00fcbeck,94\n"
            "  --encoding cp437:        Abendrot \u207fber L\u207fbeck,94");
  // A byte Windows-1252 has no character for, and a control character, show as U+FFFD.
  const ImportedFilms odd = filmsFromCsv(
      "x\x81\x1b"
      "y\n");
  ASSERT_EQ(odd.problems.size(), 1u);
  EXPECT_NE(odd.problems[0].message.find("windows-1252: x\uFFFD\uFFFDy\n"), std::string::npos)
      << odd.problems[0].message;
}

// A text gets an apostrophe when it begins with a character that a spreadsheet may take for a
// formula, or with an apostrophe of its own. Without the second rule '=x would be written as it is
// and lose its own apostrophe on the way back.
TEST(CsvFields, TheFormulaGuardComesOffAsItWentOn) {
  const struct {
    std::string text, guarded;
  } cases[] = {
      {"=5*5", "'=5*5"},
      {"+49 30", "'+49 30"},
      {"-", "'-"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\rx", "'\rx"},
      {"'Round Midnight", "''Round Midnight"},
      {"'", "''"},
      {"'=x", "''=x"},
      {"Alien", "Alien"},
      {"a=b", "a=b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formulaGuarded(c.text), c.guarded) << c.text;
    // Taking the guard off the expected text, not off the result above, checks this direction even
    // if the other one fails.
    EXPECT_EQ(withoutFormulaGuard(c.guarded), c.text) << c.guarded;
  }
  // Import takes exactly one apostrophe, and only before what the guard stands before.
  EXPECT_EQ(withoutFormulaGuard("'''x"), "''x");
  // Here the apostrophe stands before a letter, so it belongs to the title. The guarded form has
  // two, and then one comes off.
  EXPECT_EQ(withoutFormulaGuard("'Round Midnight"), "'Round Midnight");
}

// nullopt means that the field is left as it is, either because it is already h:mm, like 1:34, or
// because it is no time of day that fits. Afternoon hours gain 12, so 01:34:00 PM gives 13:34,
// while 13 PM, 60 minutes, seconds other than 00 and a lower-case am are not taken.
TEST(CsvFields, ARealTimeWrittenAsATimeOfDayIsHMmAgain) {
  const struct {
    std::string_view field;
    std::optional<std::string> realTime;
  } cases[] = {
      {"01:34:00", "1:34"},       {"1:34:00", "1:34"},       {"01:34", "1:34"},
      {"01:34:00 AM", "1:34"},    {"1:34 AM", "1:34"},       {"12:05:00 AM", "0:05"},
      {"01:34:00 PM", "13:34"},   {"10:00:00", "10:00"},     {"1:34", std::nullopt},
      {"01:34:30", std::nullopt}, {"1:60:00", std::nullopt}, {"13:00:00 PM", std::nullopt},
      {"1:3", std::nullopt},      {"123:00", std::nullopt},  {"01:34:00 am", std::nullopt},
      {"1:34 Uhr", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(realTimeFromClock(c.field), c.realTime) << c.field;
  // Counted, and left as they stand when asked.
  const std::string csv = "a,1,01:34:00\nb,2,1:34\nc,3,02:00:00 AM\n";
  // The times in a and c are rewritten; 1:34 in b already has the right form and is not counted.
  EXPECT_EQ(filmsFromCsv(csv).timesTakenBack, 2);
  // The second argument keeps real times as written, and then the count must stay 0.
  const ImportedFilms kept = filmsFromCsv(csv, true);
  EXPECT_EQ(kept.timesTakenBack, 0);
  // The indexes below need all three films, so a wrong count ends the test first.
  ASSERT_EQ(kept.films.size(), 3u);
  EXPECT_EQ(kept.films[0].realTime, "01:34:00");
  EXPECT_EQ(kept.films[2].realTime, "02:00:00 AM");
  // Only the real time: the same text in another column is left alone.
  EXPECT_EQ(filmsFromCsv("01:34:00,01:34:00,x,01:34:00\n").films.at(0),
            film("01:34:00", "01:34:00", "x", "01:34:00"));
}

// A faulty record does not stop the import from looking at later ones, so a user can correct
// several lines in one go. No two records share a line, and the trailing numbers give the line on
// which each begins.
TEST(CsvImport, RefusesEachReasonOnItsLine) {
  const std::string csv =
      "Titel;Minuten;Echtzeit;Nummer\n"  // 1
      "ok;1;2;3\n"                       // 2
      ";1;2;3\n"                         // 3  empty title
      "zz;1;2;3\n"                       // 4  the end marker
      "Euro \xE2\x82\xAC;1;2;3\n"        // 5  outside code page 437
      "tab;1\t;2;3\n"                    // 6  a control character
      "\"two\nlines\";1\n"               // 7  a line end inside quotes
      "long;" +
      std::string(256, 'x') +
      "\n"                                // 9
      "five;1;2;3;4\n"                    // 10
      "\"Der \"\"Pate\"\", Teil 2\";1\n"  // 11 quote and comma the catalogue cannot keep
      "\"open;1\n";                       // 12
  const ImportedFilms imported = filmsFromCsv(csv);
  std::vector<std::size_t> lines;
  for (const LineProblem& problem : imported.problems) lines.push_back(problem.line);
  EXPECT_EQ(lines, (std::vector<std::size_t>{3, 4, 5, 6, 7, 9, 10, 11, 12}));
  ASSERT_EQ(imported.problems.size(), 9u);
  EXPECT_NE(imported.problems[2].message.find("U+20AC"), std::string::npos);
  EXPECT_NE(imported.problems[3].message.find("minutes"), std::string::npos);
  EXPECT_NE(imported.problems[5].message.find("256"), std::string::npos);
  EXPECT_NE(imported.problems[8].message.find("quote"), std::string::npos);
}

TEST(CsvImport, NamesWhatIsWrongWithAField) {
  struct Case {
    std::string csv;
    std::string message;
  };
  // The fields are named by position, as these texts have no header. The arrow is U+2192, which
  // code page 437 shows for code 0x1A, the Ctrl-Z at which a catalogue ends for its reader.
  const Case cases[] = {
      {"   ;1;2;3\n", "the title is empty"},  // blanks alone, as the menu takes them
      {"e\xE2\x86\x92"
       "f;1;2;3\n",
       "the title holds \xE2\x86\x92 (code 0x1A), which would end the"},
      {"ok;\xE2\x82\xAC\n", "the minutes holds U+20AC"},
  };
  for (const Case& c : cases) {
    const ImportedFilms imported = filmsFromCsv(c.csv);
    ASSERT_EQ(imported.problems.size(), 1u) << c.csv;
    // Compares the beginning of the message only, so that advice after it may change.
    EXPECT_EQ(imported.problems[0].message.rfind(c.message, 0), 0u) << imported.problems[0].message;
  }
}

TEST(CsvImport, RefusesTheTwoHundredAndFirstFilm) {
  std::string csv = "Titel\n";
  for (int i = 0; i < 201; ++i) csv += "f\n";
  const ImportedFilms imported = filmsFromCsv(csv);
  ASSERT_EQ(imported.problems.size(), 1u);
  EXPECT_EQ(imported.problems[0].line, 202u);
}

// Whatever follows a beginning from which the films are known changes nothing found.
TEST(CsvImport, IsKnownFromABeginningOnlyWhereWhatFollowsChangesNothing) {
  std::string films;
  // Film 0 to Film 200 are 201 films, one more than fit, so the text is refused at its last line.
  for (int i = 0; i < 201; ++i)
    films += "Film " + std::to_string(i) + ",90,1:30," + std::to_string(i) + "\n";
  // In UTF-8 a character takes at most 4 bytes, so 1021 bytes hold more than 255 characters
  // whatever they are (255 * 4 = 1020).
  const std::string tooLong(1021, 'x');
  struct Case {
    const char* what;
    std::string csv;
    bool known;  // from some beginning shorter than the whole
  };
  // A result is known once a film past the limit or a field past its length has been met. The
  // unclosed quote is never enough, as a closing one could still follow, and after 200 films
  // another could still come. The last case cuts the list just before Film 200.
  const Case cases[] = {
      {"the film past 200 and more", films + "a,1\nb,2\n", true},
      {"with a header, a byte order mark and bytes no UTF-8 after it",
       std::string(kByteOrderMark) + "Titel,Minuten\n" + films + "c,3\nd\xff,4\ne,5\n", true},
      {"bytes no UTF-8 before it", "a\xff,1\n" + films + "b,2\nc,3\n", true},
      {"a field past its limit, then more", "a;1\nb;" + tooLong + ";1\nzz;1\n\"open\nc;2\n", true},
      {"a first line past the limit that ends later", tooLong + ";1,2\nzz;1\nb;2\n", true},
      {"an unclosed quote", "a,\"1\nb,2\nc,3\n", false},
      {"200 films", films.substr(0, films.rfind("Film 200")), false},
  };
  for (const Case& c : cases) {
    const ImportedFilms whole = filmsFromCsv(c.csv);
    bool knownEarlier = false;
    // Each beginning is treated as if the input had been read up to there and no further.
    for (const std::string_view beginning : testing::beginningsOf(c.csv)) {
      const std::size_t length = beginning.size();
      if (!filmsKnownFrom(beginning)) continue;
      knownEarlier = true;
      const ImportedFilms part = filmsFromCsv(beginning);
      // Films, problems and the count of rewritten times are compared, so a beginning accepted too
      // soon shows up in whichever of them the rest would have changed.
      EXPECT_EQ(part.films, whole.films) << c.what << ", " << length;
      EXPECT_EQ(part.problems, whole.problems) << c.what << ", " << length;
      EXPECT_EQ(part.timesTakenBack, whole.timesTakenBack) << c.what << ", " << length;
      if (HasFailure()) return;
    }
    // A text that no beginning settles must be marked false in its case; one that could be settled
    // early but never was fails here too.
    EXPECT_EQ(knownEarlier, c.known) << c.what;
  }
}

// A field of 256 characters is reported with its length and reading goes on, but one this long
// ends the import with a single problem, so input without a closing quote need not be read
// through.
TEST(CsvImport, StopsReadingInAFieldThatCannotBeKept) {
  // The problems after the field past the limit are never read: the zz below it, the
  // unclosed quote that follows.
  struct Case {
    std::string csv;
    LineProblem problem;
  };
  const std::string tooLong(1021, 'x');
  const Case cases[] = {
      {"a;" + tooLong + ";1\nzz;1\n\"open\n",
       {1, "the minutes is more than 255 characters long; at most 255 are kept"}},
      {"ok,1\n\"" + tooLong + "\"\"zz\nzz,1\n",
       {2, "the title is more than 255 characters long; at most 255 are kept"}},
      // An unclosed quote runs past the limit as well.
      {"a,1,2,3\nb,\"1\n" + tooLong + "\nzz\n",
       {2, "the minutes is more than 255 characters long; at most 255 are kept"}},
  };
  for (const Case& c : cases) {
    const ImportedFilms imported = filmsFromCsv(c.csv);
    // The whole list is compared, so a second problem from a later line fails the case. The text
    // is cut to 12 characters to keep the failure output short.
    EXPECT_EQ(imported.problems, std::vector<LineProblem>{c.problem}) << c.csv.substr(0, 12);
  }
}

// The first line has seven fields, the last one empty after its final comma. Only four texts are
// stored, so a line of 100000 commas costs no more memory for fields than a short one, while the
// count of 100001 is still exact.
TEST(CsvRead, KeepsFourFieldsAndCountsTheRest) {
  const CsvRecords read = readCsv("a,b,c,d,,x,\n" + std::string(100000, ',') + "\n");
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].fields, (Fields{"a", "b", "c", "d"}));
  EXPECT_EQ(read.records[0].fieldCount, 7u);
  // The x in the sixth field makes this true; the empty fields around it would not. That tells
  // extra columns with contents from the empty ones a spreadsheet leaves.
  EXPECT_TRUE(read.records[0].laterFieldHoldsText);
  EXPECT_EQ(read.records[1].fields, (Fields{"", "", "", ""}));
  EXPECT_EQ(read.records[1].fieldCount, 100001u);
  EXPECT_FALSE(read.records[1].laterFieldHoldsText);
}

TEST(CsvImport, KeepsTwoHundredAndFiftyFiveCharacters) {
  // Characters, not bytes: 255 umlauts are 510 bytes of UTF-8.
  std::string title;
  // The two bytes are one a umlaut, which becomes the single byte 0x84 in code page 437. A limit
  // applied to the UTF-8 bytes would refuse this title at half its permitted length.
  for (int i = 0; i < 255; ++i) title += "\xC3\xA4";
  const ImportedFilms imported = filmsFromCsv(title + "\n");
  EXPECT_TRUE(imported.problems.empty());
  ASSERT_EQ(imported.films.size(), 1u);
  EXPECT_EQ(imported.films[0].title, std::string(255, '\x84'));
}

}  // namespace
}  // namespace kasso
