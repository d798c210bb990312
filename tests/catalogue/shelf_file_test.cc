/*
 * Checks the shelf's text form in both directions: shelfText writes it, and readShelf gives back
 * the tapes together with findings, each tied to a line. Input that does not read properly must
 * produce exact messages while the readable tapes around it are kept where possible. Further tests
 * cover the order and lookup of tapes, the file name derived from a catalogue, and the dates used
 * for loans.
 */
#include "catalogue/shelf_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kasso {
namespace {

const std::string kHeader = "number,length,place,lent to,lent on,due,note\n";

// With the defaults only the number is known: tape("7") has no length, which differs from a length
// of 0.
Tape tape(std::string number, std::optional<std::int64_t> length = std::nullopt,
          std::string place = "") {
  Tape made;
  made.number = std::move(number);
  made.length = length;
  made.place = std::move(place);
  return made;
}

Tape lent(Tape made, std::string to, std::optional<Date> on, std::optional<Date> due) {
  made.lentTo = std::move(to);
  made.lentOn = on;
  made.due = due;
  return made;
}

// The findings as lines "LINE: message", for a readable difference.
std::string shown(const std::vector<LineProblem>& findings) {
  std::string text;
  for (const LineProblem& finding : findings)
    text += std::to_string(finding.line) + ": " + finding.message + "\n";
  return text;
}

TEST(ShelfFile, WritesEachTapeAsALineAndReadsItBackExactly) {
  // The comma in the note forces quotes around the field, and the quotes inside it are then
  // doubled.
  Tape noted = tape("7");
  noted.note = "Kopie von \"Alien\", 2. Fassung";
  struct Case {
    const char* name;
    std::vector<Tape> tapes;
    std::string text;
  };
  // An unknown length is written as an empty field, a known 0 as 0:00. The literal "\x8E" "1" is
  // split because a hex escape takes in every hex digit that follows, so "\x8E1" would be a single
  // escape too large for a char.
  const Case cases[] = {
      {"Empty", {}, kHeader},
      {"LengthPlaceAndNote",
       {tape("5", 180, "Regal 2"), noted},
       kHeader + "5,3:00,Regal 2,,,,\n7,,,,,,\"Kopie von \"\"Alien\"\", 2. Fassung\"\n"},
      {"Loan",
       {lent(tape("31"), "Anna", Date{2027, 1, 3}, Date{2027, 2, 1}),
        lent(tape("32"), "Bo", Date{2026, 12, 31}, std::nullopt)},
       kHeader + "31,,,Anna,2027-01-03,2027-02-01,\n32,,,Bo,2026-12-31,,\n"},
      // Numbers as the films have them, in code page 437: "Ä1" is 0x8E 0x31.
      {"NumberInCodePage437",
       {tape("\x8E"
             "1",
             0)},
       kHeader + "Ä1,0:00,,,,,\n"},
      // Formulas get the export's apostrophe, and so does a text that has one already.
      {"FormulaGuard",
       {tape("'Ecke"), tape("=1+1", 240, "+Keller"),
        lent(tape("@x"), "-Anna", Date{2027, 1, 1}, std::nullopt)},
       kHeader + "''Ecke,,,,,,\n'=1+1,4:00,'+Keller,,,,\n'@x,,,'-Anna,2027-01-01,,\n"},
      // Controls, a bidi override, line ends and blanks at the ends stay as they are.
      {"HostileText",
       {lent(tape("9", std::nullopt, "\x1B[31mrot\x1B[0m"), "\u202Eanna\r\nbo", Date{2027, 1, 1},
             std::nullopt),
        tape("10", std::nullopt, " a,b ")},
       kHeader + "9,,\x1B[31mrot\x1B[0m,\"\u202Eanna\r\nbo\",2027-01-01,,\n10,,\" a,b \",,,,\n"},
  };
  for (const Case& c : cases) {
    // readShelf returns tapes in the order of their numbers, so each case must list its tapes in
    // that order for the comparison to hold.
    const Shelf shelf{c.tapes};
    // Writing and reading are each held against the same literal text, so an error shared by both
    // cannot cancel itself out.
    EXPECT_EQ(shelfText(shelf), c.text) << c.name;
    const ShelfReading reading = readShelf(c.text);
    EXPECT_TRUE(reading.shelf == shelf) << c.name << ": read back as\n" << shelfText(reading.shelf);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(reading.findings.empty()) << c.name << ": " << reading.findings.front().message;
  }
}

TEST(ShelfFile, KeepsItsTapesInTheOrderOfTheNumbers) {
  Shelf shelf;
  // tape() adds a number it does not know and returns a reference to the tape in its place,
  // whatever the order of the calls.
  for (const char* number : {"12", "b", "3", "007", "a", "7"}) shelf.tape(number).place = number;
  shelf.tape("3").note = "once";  // a number known already is not added again
  std::vector<std::string> numbers;
  for (const Tape& known : shelf.tapes) numbers.push_back(known.number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"3", "007", "7", "12", "a", "b"}));
  ASSERT_NE(shelf.find("3"), nullptr);
  EXPECT_EQ(shelf.find("3")->note, "once");
  // Lookup goes by the text, not the value: "03" does not find "3", just as "007" and "7" remain
  // two tapes.
  EXPECT_EQ(shelf.find("03"), nullptr);
}

TEST(ShelfFile, ReadsWhatASpreadsheetOrAHandWroteAndSaysWhatItMisreads) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Tape> tapes;
    std::vector<LineProblem> findings;
  };
  // One byte over the limit, the shortest line that must be refused.
  const std::string longLine(kShelfLineBytes + 1, 'x');
  // A bad field costs only that field: the tape with the length E-240 keeps its number and
  // borrower. A repeated number keeps its first line, so tape 5 stays at 180 minutes. An unclosed
  // quote swallows what follows, so tape 6 is lost as well. The NUL case passes its length of 3,
  // since a plain literal would end at the NUL.
  const Case cases[] = {
      {"NoBytes", "", {}, {}},
      {"ByteOrderMarkCrLfSemicolonsMinutesAndFewerColumns",
       "\xEF\xBB\xBFnumber;length;place;lent to;lent on;due;note\r\n5;180;Regal 2\r\n6\r\n",
       {tape("5", 180, "Regal 2"), tape("6")},
       {}},
      {"TapesInAnyOrder", kHeader + "9,1:00\n1,2:00\n", {tape("1", 120), tape("9", 60)}, {}},
      {"ColumnsAddedAfterTheLastEmpty", kHeader + "5,,,,,,,,\n", {tape("5")}, {}},
      {"OtherHeader",
       "number,place,length\n5,Regal,\n",
       {tape("5", std::nullopt, "")},
       {{1, "the header is not \"number,length,place,lent to,lent on,due,note\""},
        {2, "length: 'Regal' is no time; write minutes (240) or h:mm (4:00)"}}},
      {"NoHeader",
       "5,3:00\n",
       {tape("5", 180)},
       {{1, "the first line is no header \"number,length,place,lent to,lent on,due,note\""}}},
      {"NumberTwice",
       kHeader + "5,3:00\n6\n5,4:00\n",
       {tape("5", 180), tape("6")},
       {{4, "tape 5 is on line 2 already; this line is left out"}}},
      {"NoNumber", kHeader + ",3:00,Regal\n", {}, {{2, "a tape without a number"}}},
      {"NumberCodePage437Lacks",
       kHeader + "5€\n",
       {},
       {{2, "no film can have the number '5€': code page 437 has no character U+20AC '€'"}}},
      {"NumberWithANul",
       kHeader + std::string("5\0\n", 3),
       {},
       {{2, "no film can have the number '5\\000': it holds a NUL byte"}}},
      {"LengthAndDatesThatDoNotRead",
       kHeader + "5,E-240,,Anna,3.1.2027,2027-02-30,\n",
       {lent(tape("5"), "Anna", std::nullopt, std::nullopt)},  // what does not read is unknown
       {{2, "length: 'E-240' is no time; write minutes (240) or h:mm (4:00)"},
        {2, "lent on: '3.1.2027' is no date; write YYYY-MM-DD"},
        {2, "due: '2027-02-30' is no date; write YYYY-MM-DD"}}},
      {"MoreColumns",
       kHeader + "5,,,,,,,x\n",
       {tape("5")},
       {{2,
         "more than 7 columns; the shelf file has number,length,place,lent to,lent on,due,note"}}},
      {"NotUtf8",
       kHeader + "5,,Regal \xFC\n",
       {tape("5", std::nullopt, "Regal \xFC")},
       {{2, "not UTF-8 text"}}},
      {"UnclosedQuote",
       kHeader + "5,,\"Regal\n6\n",
       {},
       {{2, "the quote opened here is never closed"}}},
      {"LongLine",
       kHeader + "5,," + longLine + "\n6\n",
       {},
       {{2, "the line is longer than 16384 bytes"},
        {2, "a field longer than 16384 bytes; nothing after it is read"}}},
  };
  for (const Case& c : cases) {
    const ShelfReading reading = readShelf(c.bytes);
    EXPECT_EQ(shelfText(reading.shelf), shelfText({c.tapes})) << c.name;
    // Comparing the joined text checks the number, order, lines and wording of the findings at
    // once.
    EXPECT_EQ(shown(reading.findings), shown(c.findings)) << c.name;
  }
}

TEST(ShelfFile, StandsBesideItsCatalogue) {
  // Only one final ".dat" in small letters is replaced; any other name keeps all of its text and
  // gets ".tapes" added.
  const std::pair<const char*, const char*> cases[] = {
      {"kasso.dat", "kasso.tapes"}, {"filme/alt.dat", "filme/alt.tapes"},
      {"filme", "filme.tapes"},     {"FILME.DAT", "FILME.DAT.tapes"},
      {"a.dat.dat", "a.dat.tapes"}, {"Sch\x84tze.dat", "Sch\x84tze.tapes"},
  };
  for (const auto& [catalogue, shelf] : cases) EXPECT_EQ(shelfFileName(catalogue), shelf);
}

TEST(Date, ReadsYearMonthDayOfTheCalendarOnly) {
  // 2000 is a leap year because 400 divides it, 1900 is not. "+027-01-05" has the right ten
  // characters, so checking length and dashes alone would let it through.
  const std::pair<std::string, std::optional<Date>> cases[] = {
      {"2027-02-01", Date{2027, 2, 1}},   {"2024-02-29", Date{2024, 2, 29}},
      {"2000-02-29", Date{2000, 2, 29}},  {"1900-02-29", std::nullopt},
      {"2027-02-29", std::nullopt},       {"2027-04-31", std::nullopt},
      {"2027-12-31", Date{2027, 12, 31}}, {"2027-13-01", std::nullopt},
      {"2027-00-10", std::nullopt},       {"2027-01-00", std::nullopt},
      {"2027-1-5", std::nullopt},         {"27-01-05", std::nullopt},
      {"2027/01/05", std::nullopt},       {"2027-01-05 ", std::nullopt},
      {"+027-01-05", std::nullopt},       {"", std::nullopt},
  };
  for (const auto& [text, date] : cases) {
    EXPECT_EQ(readDate(text), date) << text;
    if (date) {
      // The fixed width makes the text of a date unique, so writing it must give back exactly what
      // was read.
      EXPECT_EQ(dateText(*date), text);
    }
  }
  EXPECT_EQ(dateText({7, 3, 4}), "0007-03-04");
  // The month counts before the day: 31 January comes before 1 February although 31 is greater
  // than 1.
  EXPECT_LT((Date{2027, 1, 31}), (Date{2027, 2, 1}));
}

}  // namespace
}  // namespace kasso
