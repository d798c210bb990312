/*
 * Runs PrintJob in a fake world of screen, printer and film table, and checks the bytes sent, the
 * page count, the failure context and the screen. The parameterized cases fill the table, run one
 * or more jobs and compare the collected bytes with a stored printout. The fixture tests set up
 * state by hand, run the job and look at what it leaves behind. Printed text is CP437 with CRLF
 * line ends; it is split into lines, and decoded for the failure messages.
 */
#include "screens/print_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/failure.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/golden.h"

namespace kasso {
namespace {

// The fields are derived from i, so a printed row tells which film it is: film(61) is "Film 061",
// 141 minutes, "1:01", number 61. The real time wraps at 60 minutes, which keeps it four
// characters long.
FilmRow film(int i) {
  char title[16], realTime[8];
  std::snprintf(title, sizeof title, "Film %03d", i);
  std::snprintf(realTime, sizeof realTime, "1:%02d", i % 60);
  return {title, std::to_string(80 + i), realTime, std::to_string(i)};
}

// The films 1 to count in rows 0 on, end markers after them.
void fillFilms(FilmTable& table, int count) {
  // Marking comes first because writing a film replaces the marker of its row. With count 0 the
  // markers alone remain; count must not exceed FilmTable::kRows.
  table.markAllEnded();
  for (int row = 0; row < count; ++row) table[row] = film(row + 1);
}

void oneFilm(FilmTable& table, FilmRow row) {
  table.markAllEnded();
  table[0] = std::move(row);
}

const std::string kPrintouts = KASSO_SOURCE_DIR "/tests/data/print/";

// The printout a case must give, from tests/data/print (written from `actual` in update mode).
std::string expectedPrintout(const std::string& name, const std::string& actual) {
  return testing::golden(kPrintouts + name + ".prn", actual);
}

// Splits at CRLF and drops it. A rest without a line end is marked, so "a" and "a\r\n" give
// different lists and a missing last CRLF can be named. Empty input gives an empty list.
std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start) + "  (no line end)");
  return lines;
}

// The first printed line that differs, as UTF-8, with its number.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  const auto want = printedLines(expected), got = printedLines(actual);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? fromCp437(want[i]) : "(nothing)";
    const std::string g = i < got.size() ? fromCp437(got[i]) : "(nothing)";
    if (w != g) {
      std::ostringstream out;
      out << "printed line " << i + 1 << " of " << got.size() << " (expected " << want.size()
          << ")\n  expected: [" << w << "]\n  actual:   [" << g << "]";
      return out.str();
    }
  }
  return "bytes differ (" + std::to_string(actual.size()) + " printed, " +
         std::to_string(expected.size()) + " expected)";
}

// The name is both the file name of the stored printout and the suffix of the test name, so it
// must be unique and made of letters, digits and underscores.
struct PrintCase {
  const char* name;
  std::function<void(FilmTable&)> fill;
  // The jobs run one after the other in the same world, so the page number carries over from one
  // to the next.
  int jobs = 1;
};

const PrintCase kCases[] = {
    {"one_film",
     [](FilmTable& t) {
       oneFilm(t, {toCp437("Abendrot über Lübeck"), "94", "1:34", "12"});
       t[2] = {"Nach dem Ende", "1", "1:00", "1"};  // behind the end marker: never printed
     }},
    {"25_films", [](FilmTable& t) { fillFilms(t, 25); }},
    {"26_films", [](FilmTable& t) { fillFilms(t, 26); }},
    {"empty_table", [](FilmTable& t) { fillFilms(t, 0); }},
    {"second_job", [](FilmTable& t) { fillFilms(t, 2); }, 2},
    {"number_31",
     [](FilmTable& t) {
       oneFilm(t, {"Nummer mit 31 Zeichen", "90", "1:30", "1234567890123456789012345678901"});
     }},
    {"number_40",
     [](FilmTable& t) {
       oneFilm(t,
               {"Nummer mit 40 Zeichen", "90", "1:30", "1234567890123456789012345678901234567890"});
     }},
    {"title_41",
     [](FilmTable& t) {
       oneFilm(t, {std::string(40, 'T') + "!", "102", "1:42", "7"});
     }},
    {"title_42",
     [](FilmTable& t) {
       oneFilm(t, {std::string(41, 'T') + "!", "102", "1:42", "7"});
     }},
    // Longer than the rest of the line: moved to a line of its own and wrapped after 100.
    {"title_255",
     [](FilmTable& t) {
       std::string title;
       // The letters repeat after 26, so a character lost or doubled at a break shows: index 100
       // is a W and index 200 an S.
       for (int i = 0; i < 255; ++i) title += static_cast<char>('A' + i % 26);
       oneFilm(t, {title, "102", "1:42", "7"});
     }},
    {"minutes_12",
     [](FilmTable& t) {
       oneFilm(t, {"Lange Minuten", "123456789012", "1:42", "7"});
     }},
    {"real_time_16",
     [](FilmTable& t) {
       oneFilm(t, {"Lange Echtzeit", "102", "1234567890123456", "7"});
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrintCase. Without it a parameter would be shown as raw bytes.
void PrintTo(const PrintCase& c, std::ostream* out) {
  *out << c.name;
}

struct PrintoutTest : ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintoutTest, MatchesTheExpectedPrintout) {
  const PrintCase& c = GetParam();
  testing::World world;
  c.fill(world.table);
  for (int job = 1; job <= c.jobs; ++job) EXPECT_EQ(PrintJob(world.ctx), ScreenId::MainMenu);
  const std::string& actual = world.printerDevice.bytes();
  const std::string expected = expectedPrintout(c.name, actual);
  // Compared as a bool, since EXPECT_EQ would dump both printouts; the message names the first
  // differing line instead.
  EXPECT_TRUE(actual == expected) << firstDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(PrintJob, PrintoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The footers of a printout, each as its page number text.
std::vector<std::string> pageNumbers(const std::string& bytes) {
  std::vector<std::string> numbers;
  for (const std::string& line : printedLines(bytes)) {
    // rfind at position 0 tests for a prefix. The prefix is 34 blanks and the 7 characters of
    // "Seite: ", so the page number with its blanks starts at index 41.
    if (line.rfind("                                  Seite: ", 0) == 0)
      numbers.push_back(line.substr(41));
  }
  return numbers;
}

struct PrintJobTest : ::testing::Test {
  testing::World world;
  Context& ctx = world.ctx;
};

TEST_F(PrintJobTest, WaitMessageWithItsGreenRuleIsTheOnlyScreenOutput) {
  world.screen.printLine("left over from the menu");
  world.screen.setColour(14);
  fillFilms(world.table, 3);
  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);

  const std::string message =
      toCp437("Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt.");
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, ' ');
    // Index 8 is column 9. The message must be in CP437, where it has 63 bytes; its UTF-8 form has
    // 64 and would make the row 81 long.
    if (row == 4) expected.replace(8, 63, message);
    if (row == 5) expected.replace(8, 63, std::string(63, '-'));
    EXPECT_EQ(world.screen.rowBytes(row), expected) << row;
  }
  for (int column = 9; column <= 71; ++column) {
    EXPECT_EQ(world.screen.cell(4, column).attribute, 7) << column;
    EXPECT_EQ(world.screen.cell(5, column).attribute, 2) << column;
  }
  EXPECT_EQ(world.screen.colour(), 7);
  EXPECT_EQ(world.printer.printerWidth(), 100);
  EXPECT_EQ(world.state.failureContext, "drucker");
  EXPECT_EQ(world.state.pageNumber, 1);
}

TEST_F(PrintJobTest, EmptyTableSendsNothingAndChangesNoState) {
  world.screen.printLine("left over from the menu");
  fillFilms(world.table, 0);
  world.table[1] = film(1);  // behind the end marker
  // A printing job would leave "drucker" and a higher page number, so these values show whether it
  // touched the state.
  world.state.failureContext = "datei";
  world.state.pageNumber = 3;
  world.printerDevice.refuseOpens(1);  // a missing printer is no failure here
  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);
  EXPECT_EQ(world.printerDevice.requests(), 0u);
  EXPECT_EQ(world.printer.printerWidth(), 100);
  EXPECT_EQ(world.state.failureContext, "datei");
  EXPECT_EQ(world.state.pageNumber, 3);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(world.screen.rowBytes(row), std::string(80, ' '));
}

TEST_F(PrintJobTest, FullTableWithoutEndMarkerPrintsEightPages) {
  // Every row is written, so no end marker is left and the job has to stop at the end of the
  // table. 200 films at 25 a page fill eight pages of 60 lines.
  for (int row = 0; row < FilmTable::kRows; ++row) world.table[row] = film(row + 1);
  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);
  const std::string& bytes = world.printerDevice.bytes();
  EXPECT_EQ(pageNumbers(bytes),
            (std::vector<std::string>{" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 "}));
  EXPECT_EQ(printedLines(bytes).size(), 8u * 60);
  EXPECT_NE(bytes.find("  Film 200 "), std::string::npos);
}

TEST_F(PrintJobTest, EveryPageSetsThePrinterContext) {
  // A printer that lets the context drift to "datei" at the footer of each page.
  struct DriftingPrinter : testing::RecordingPrinter {
    ProgramState* state = nullptr;
    std::vector<std::string> contextAtLineEnd;
    void writeByte(std::uint8_t byte) override {
      // The base call comes first because both conditions below look at the bytes including this
      // one.
      RecordingPrinter::writeByte(byte);
      if (bytes().ends_with("Seite: ")) state->failureContext = "datei";
      if (bytes().ends_with("\r\n")) contextAtLineEnd.push_back(state->failureContext);
    }
  } device;
  device.state = &world.state;
  PrinterChannel channel{device};
  Context drifting = world.with(channel);
  // 60 films make pages of 25, 25 and 10, hence three headers.
  fillFilms(world.table, 60);
  EXPECT_EQ(PrintJob(drifting), ScreenId::MainMenu);
  // Every page begins with the line the printout begins with.
  const std::vector<std::string> lines = printedLines(device.bytes());
  // Has to hold before the loop, which indexes both lists with i. An output without a final line
  // end would make them differ in length.
  ASSERT_EQ(lines.size(), device.contextAtLineEnd.size());
  std::vector<std::string> contextAtHeader;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == lines[0]) contextAtHeader.push_back(device.contextAtLineEnd[i]);
  EXPECT_EQ(contextAtHeader, (std::vector<std::string>{"drucker", "drucker", "drucker"}));
  EXPECT_EQ(world.state.failureContext, "drucker");  // the page loop's last round sets it too
}

TEST_F(PrintJobTest, RestartAfterAFailureNumbersOnAndStartsOnAFreshLine) {
  fillFilms(world.table, 26);
  const std::size_t firstPage = 2313;              // bytes of a full page numbered 1 to 9
  // 29 bytes of the second page go out and the 30th fails, which leaves the printer column at 29.
  world.printerDevice.failAt(firstPage + 30, 24);  // the "K" of the second header
  try {
    PrintJob(ctx);
    ADD_FAILURE() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number, 24);
  }
  EXPECT_EQ(world.state.pageNumber, 1);  // the page whose footer went out counts
  EXPECT_EQ(world.printer.printerColumn(), 29);

  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);
  // The device has taken 2313 + 29 = 2342 bytes by the failure, so this is what the second run
  // sent. It ends the open line first, then prints the whole list again on pages 2 and 3.
  const std::string restart = world.printerDevice.bytes().substr(firstPage + 29);
  EXPECT_EQ(restart.substr(0, 2 + 29), "\r\n" + std::string(29, ' '));  // moved: 29 > 23
  EXPECT_EQ(pageNumbers(world.printerDevice.bytes()),
            (std::vector<std::string>{" 1 ", " 2 ", " 3 "}));
  EXPECT_EQ(restart.find("Film 026"), restart.rfind("Film 026"));
}

TEST_F(PrintJobTest, EveryRunIsFinishedAndAFailedFinishIsThePrintersFailure) {
  fillFilms(world.table, 0);
  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);
  EXPECT_EQ(world.printerDevice.finishedRuns(), 0);  // nothing was sent, nothing to hand on

  fillFilms(world.table, 3);
  EXPECT_EQ(PrintJob(ctx), ScreenId::MainMenu);
  EXPECT_EQ(world.printerDevice.finishedRuns(), 1);
  const std::size_t firstRun = world.printerDevice.bytes().size();

  // A spooler that refuses the job at its end: the whole run was sent, the page counted.
  world.state.failureContext = "datei";
  world.printerDevice.failFinish(24);
  EXPECT_EQ(testing::failureNumber([&] { PrintJob(ctx); }), 24);
  // The rerun is as long as the first run because the page numbers 1 and 2 are both one digit
  // wide.
  EXPECT_EQ(world.printerDevice.bytes().size(), 2 * firstRun);
  EXPECT_EQ(world.state.failureContext, "drucker");
  EXPECT_EQ(world.state.pageNumber, 2);
}

}  // namespace
}  // namespace kasso
