/*
 * Gives catalogue bytes to checkCatalogue and compares the number of films and the findings, each
 * with its line, with what a reader of four-field records would make of those bytes. The table of
 * cases covers one fault after another; the single tests after it cover the limit of 200 films,
 * the cap on findings shown, the shortening of long texts and the first misreading. One test also
 * cuts texts short and requires that whatever checkKnownFrom accepts as enough gives the same
 * result as the whole text. The printed column widths are passed in with each check, because
 * titles and other fields too wide for them are findings too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/check.h"
#include "support/beginnings.h"
#include "support/fakes.h"
#include "support/files.h"

namespace kasso {
namespace {

// Widths of title, minutes, real time and number, in that order. A field may fill its column
// exactly: 41 characters of title pass and 42 are a finding.
constexpr PrintedColumns kColumns{41, 11, 15, 31};

// An expected finding. Matching part of the message leaves its remaining wording free to change.
struct Finding {
  std::size_t line;
  std::string phrase;  ///< part of the message
};

// The findings must be listed in the order in which the check returns them, which is by line.
struct CheckCase {
  const char* name;
  std::string bytes;
  int films;
  std::vector<Finding> findings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class CatalogueCheckTest : public ::testing::TestWithParam<CheckCase> {};

// films counts what the reader would list, which may differ from the lines in the file: three
// lines ending in LF alone come out as two films.
TEST_P(CatalogueCheckTest, FindsWhatTheReaderMakesOfTheFile) {
  const CheckCase& c = GetParam();
  const CatalogueCheck check = checkCatalogue(c.bytes, kColumns);
  EXPECT_EQ(check.films, c.films);
  // The loop below indexes both lists with one counter, so a difference in length has to stop the
  // test here. The lambda runs only on failure and lists what was found.
  ASSERT_EQ(check.findings.size(), c.findings.size()) << [&] {
    std::string all;
    for (const LineProblem& f : check.findings)
      all += std::to_string(f.line) + ": " + f.message + "\n";
    return all;
  }();
  for (std::size_t i = 0; i < c.findings.size(); ++i) {
    EXPECT_EQ(check.findings[i].line, c.findings[i].line) << check.findings[i].message;
    EXPECT_NE(check.findings[i].message.find(c.findings[i].phrase), std::string::npos)
        << check.findings[i].message;
  }
}

// Records are counted in fields, not lines, so one fault shifts what follows. In LfAlone the
// dropped LFs give Zorro,90,1:30,2Abend, then 80,1:20,1Mitte,70, and 1:10,3 is left as 2 of 4
// fields. In BlankLine the empty line becomes a title, the second film is an empty title with
// b,4,5, and 6 is left over. In FieldCounts 3 and 5 fields happen to add up to two full records,
// so both lines are named but no rest remains. Empty numbers, as with d and e, are not reported as
// shared.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueCheckTest,
    ::testing::Values(
        CheckCase{"Clean", "a,1,2,3\r\nb,4,5,6\r\nc,7,8,9", 3, {}}, CheckCase{"Empty", "", 0, {}},
        // Quoted fields may hold commas and line ends, as the program writes them.
        CheckCase{
            "QuotedLineEndsAndCommas", "\"two\r\nlines, one film\",1,2,3\r\nb,4,5,6\r\n", 2, {}},
        CheckCase{"CtrlZAtTheVeryEnd", "a,1,2,3\r\n\x1A", 1, {}},
        CheckCase{"LfAlone",
                  "Zorro,90,1:30,2\nAbend,80,1:20,1\nMitte,70,1:10,3\n",
                  2,
                  {{1,
                    "LF alone, not CR LF: the reader runs the next line on into this line's last "
                    "field, \"2Abend\""},
                   {2, "\"1Mitte\""},
                   {3, "2 of its 4 fields"}}},
        // LF CR is no line end for the reader either: it drops both.
        CheckCase{"LfCr",
                  "a,1,2,3\n\rb,4,5,6\n\rc,7,8,9",
                  2,
                  {{1,
                    "LF alone, not CR LF: the reader runs the next line on into this line's last "
                    "field, \"3b\""},
                   {2, "\"6c\""},
                   {3, "2 of its 4 fields"}}},
        CheckCase{"BlankLine",
                  "a,1,2,3\r\n\r\nb,4,5,6\r\n",
                  2,
                  {{2, "blank line"}, {3, "1 of its 4 fields"}}},
        CheckCase{"FieldCounts", "a,1,2\r\nb,1,2,3,x\r\n", 2, {{1, "3 fields"}, {2, "5 fields"}}},
        CheckCase{"ByteOrderMarkAndUtf8",
                  "\xEF\xBB\xBF\xC3\x84rger,1,2,3\r\nFu\xC3\x9F \xC3\xBC,1,2,4\r\n\x84,1,2,5\r\n",
                  3,
                  {{1, "byte order mark"},
                   {1, "\"\xC3\x84\" is written in UTF-8 (C3 84)"},
                   {2, "\"\xC3\x9F\""}}},
        CheckCase{"CtrlZBeforeTheEnd",
                  "a,1,2,3\r\n\x1A"
                  "b,4,5,6\r\n",
                  1,
                  {{2, "Ctrl-Z ends the file for the reader here: the 9 bytes after it"}}},
        CheckCase{"UnclosedQuote",
                  "a,1,2,3\r\n\"b,4,5,6\r\nc,7,8,9\r\n",
                  1,
                  {{2, "never closed"}, {2, "1 of its 4 fields"}}},
        CheckCase{"EndMarkerInMidFile",
                  "a,1,2,3\r\nzz,,,\r\nb,4,5,6\r\nc,7,8,9\r\n",
                  1,
                  {{2, "2 records after it are not listed"}}},
        CheckCase{"EndMarkerLast", "a,1,2,3\r\nzz,,,\r\n", 1, {}},
        CheckCase{"TwoFilmsWithOneNumber",
                  "a,1,2,7\r\nb,1,2,8\r\nc,1,2,7\r\nd,,,\r\ne,,,\r\n",
                  5,
                  {{3, "also the number of the film on line 1"}}},
        CheckCase{"TooWideForThePrintedColumns",
                  std::string(42, 'T') + "," + std::string(12, 'M') + "," + std::string(16, 'E') +
                      "," + std::string(32, 'N') + "\r\n" + std::string(41, 'T') + "," +
                      std::string(11, 'M') + "," + std::string(15, 'E') + "," +
                      std::string(31, 'N') + "\r\n",
                  2,
                  {{1, "title is 42 characters"},
                   {1, "minutes is 12 characters"},
                   {1, "real time is 16 characters"},
                   {1, "number is 32 characters"}}}));

// The three records too many give one finding, on the first of them, since the file is refused
// there.
TEST(CatalogueCheck, MoreThanTwoHundredRecords) {
  const CatalogueCheck check = checkCatalogue(testing::catalogueRecords(203), kColumns);
  EXPECT_EQ(check.films, 200);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings[0].line, 201u);
  EXPECT_EQ(check.findings[0].message,
            "record 201: kasso holds at most 200 films and refuses the file");
}

TEST(CatalogueCheck, NothingPastTheRecordAfterTheTwoHundredthIsChecked) {
  // The blank line and the record the file ends in come after the refusal.
  const CatalogueCheck check =
      checkCatalogue(testing::catalogueRecords(250) + "\r\nlast,1\r\n", kColumns);
  // The 250 records stop counting at 200, the same as in a file that is refused at its last line.
  EXPECT_EQ(check.films, 200);
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.problems, 1u);
  // rfind with position 0 matches at the start only, so this asks whether the message begins with
  // the text.
  EXPECT_EQ(check.findings[0].message.rfind("record 201: ", 0), 0u);
}

// Whatever follows a beginning from which the check is known changes nothing it finds.
TEST(CatalogueCheck, IsKnownFromABeginningOnlyWhereWhatFollowsChangesNothing) {
  // Exactly the limit: a full catalogue that is still valid, to which the cases add what makes it
  // one too many.
  const std::string records = testing::catalogueRecords(200);
  struct Case {
    const char* what;
    std::string bytes;
    bool known;  // from some beginning shorter than the whole
  };
  // The known cases are decided by record 201. After an end marker or a Ctrl-Z the finding counts
  // the records or bytes that follow, so it grows with the file. With 200 records and no more, a
  // further one could still come.
  const Case cases[] = {
      {"more than 200 records", testing::catalogueRecords(210), true},
      {"the record past the 200th with a fifth field and LF alone after it",
       records + "a,1,2,3,4\r\nb\nc,1,2,3\r\nd,1,2,3\r\n\xc3\xa4,1,2,3\r\n", true},
      {"UTF-8 in the records after it", records + "a,1,2,3\r\n\xc3\xa4,1,2,3\r\n\r\nx\r\n", true},
      {"an end marker before it counts the records after it",
       "zz,1,2,3\r\n" + testing::catalogueRecords(205), false},
      {"a Ctrl-Z before it", "a,1,2,3\r\n\x1a" + testing::catalogueRecords(205), false},
      {"200 records", records, false},
  };
  for (const Case& c : cases) {
    // The check of the full text is the measure for each beginning that claims to be enough.
    const CatalogueCheck whole = checkCatalogue(c.bytes, kColumns);
    bool knownEarlier = false;
    for (const std::string_view beginning : testing::beginningsOf(c.bytes)) {
      const std::size_t length = beginning.size();
      // A beginning that is not enough is no fault; it is passed over, and the flag below records
      // whether some beginning was accepted.
      if (!checkKnownFrom(beginning)) continue;
      knownEarlier = true;
      const CatalogueCheck part = checkCatalogue(beginning, kColumns);
      EXPECT_EQ(part.films, whole.films) << c.what << ", " << length;
      EXPECT_EQ(part.findings, whole.findings) << c.what << ", " << length;
      EXPECT_EQ(part.problems, whole.problems) << c.what << ", " << length;
      EXPECT_EQ(part.misreading, whole.misreading) << c.what << ", " << length;
      // Stops at the first beginning that differs, as the longer ones would likely repeat the same
      // failure many times over.
      if (HasFailure()) return;
    }
    // Guards both directions: accepting too early where the rest matters, and never accepting
    // where the reading could have stopped.
    EXPECT_EQ(knownEarlier, c.known) << c.what;
  }
}

TEST(CatalogueCheck, KeepsTheFirstFindingsByLineAndCountsThemAll) {
  // One title on 3000 lines of one field that end with LF alone: two findings on each line,
  // and a note of the title's width on the first.
  std::string bytes;
  for (int line = 0; line < 3000; ++line) bytes += "x\n";
  // The last line supplies the comma that ends the title and the three other fields, so the 3000
  // short lines become one complete film and leave no broken record at the end.
  const CatalogueCheck check = checkCatalogue(bytes + ",1,2,3\r\n", kColumns);
  // Two problems on each of 3000 lines make 6000, counted in full although far fewer are kept. The
  // wide title is a note and is counted apart.
  EXPECT_EQ(check.problems, 6000u);
  EXPECT_EQ(check.notes, 1u);
  ASSERT_EQ(check.findings.size(), kShownFindings);
  EXPECT_NE(check.findings[2].message.find("title is 3000 characters"), std::string::npos);
  EXPECT_TRUE(check.findings[2].note);
  for (std::size_t i = 3; i < kShownFindings; ++i) {
    EXPECT_EQ(check.findings[i].line, (i - 3) / 2 + 2);
    EXPECT_NE(check.findings[i].message.find(i % 2 == 1 ? "LF alone" : "1 field,"),
              std::string::npos);
  }
}

TEST(CatalogueCheck, ALongTextIsShownByItsBeginning) {
  // The LF is dropped, so the b of the next line joins the 1000 x: the message shows 80 characters
  // and gives the full length as 1001.
  const CatalogueCheck check = checkCatalogue(std::string(1000, 'x') + "\nb,1,2,3\r\n", kColumns);
  ASSERT_FALSE(check.findings.empty());
  EXPECT_NE(check.findings[0].message.find("\"" + std::string(80, 'x') + "\"... (1001"),
            std::string::npos)
      << check.findings[0].message;
}

TEST(CatalogueCheck, NamesTheFirstMisreadingAndNoOtherFindingAsOne) {
  // A wide title and a shared number are read as written; the LF alone on line 3 is not.
  const std::string sound = std::string(42, 'T') + ",1,2,7\r\nb,1,2,7\r\n";
  // Both lines have findings, but the reader gets the fields as they were written, so there is no
  // misreading to name.
  EXPECT_EQ(checkCatalogue(sound, kColumns).misreading, std::nullopt);
  const CatalogueCheck check = checkCatalogue(sound + "c,1,2,3\nd,1,2,3,\r\n", kColumns);
  ASSERT_TRUE(check.misreading);
  EXPECT_EQ(check.misreading->line, 3u);
  EXPECT_EQ(check.misreading->message.rfind("the line ends with LF alone", 0), 0u);
}

TEST(CatalogueCheck, TheDemoCatalogueHasNoProblems) {
  const std::string demo = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  // Stops here if there are no bytes to check, because an empty text has no findings and would
  // seem to pass.
  ASSERT_FALSE(demo.empty());
  const CatalogueCheck check = checkCatalogue(demo, kColumns);
  EXPECT_GT(check.films, 0);
  // front() is evaluated only when the expectation fails, and then the list has at least one
  // entry.
  EXPECT_TRUE(check.findings.empty()) << check.findings.front().message;
}

}  // namespace
}  // namespace kasso
