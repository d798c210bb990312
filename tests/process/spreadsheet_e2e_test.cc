// The real binary's CSV read and written by other programs: Python's csv module and, where it
// is installed, LibreOffice Calc.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::runShell;
using testing::shellQuote;

const std::string kKasso = shellQuote(KASSO_BINARY);
const std::string kDemo = shellQuote(KASSO_SOURCE_DIR "/demo/kasso.dat");

// Whether the shell finds the program.
bool installed(const std::string& program) {
  return runShell("command -v " + program + " >/dev/null && echo yes") == "yes\n";
}

struct SpreadsheetEndToEnd : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-spreadsheet"};
  // Runs the shell line in the scratch directory; its standard output and error.
  std::string in(const std::string& command) const {
    return runShell("cd " + shellQuote(scratch.path) + " && (" + command + ") 2>&1");
  }
  std::string file(const std::string& name) const { return fileBytes(scratch.path + "/" + name); }
};

TEST_F(SpreadsheetEndToEnd, PythonReadsTheWindows1252ExportAsTheUtf8One) {
  if (!installed("python3")) GTEST_SKIP() << "python3 is not installed";
  in(kKasso + " export " + kDemo + " > utf8.csv && " + kKasso + " export --encoding windows-1252 " +
     kDemo + " > ansi.csv");
  ASSERT_NE(file("utf8.csv"), file("ansi.csv"));
  const std::string python =
      "import csv, sys\n"
      "rows = list(csv.reader(open('ansi.csv', encoding='cp1252', newline='')))\n"
      "csv.writer(sys.stdout, lineterminator='\\n').writerows(rows)\n";
  EXPECT_EQ(in("python3 -c " + shellQuote(python)), file("utf8.csv"));
}

TEST_F(SpreadsheetEndToEnd, ExportsInSetsWithoutAsciiReadBackByPythonAndByImport) {
  if (!installed("python3")) GTEST_SKIP() << "python3 is not installed";
  in(kKasso + " export " + kDemo + " > utf8.csv && cp " + kDemo + " kasso.dat");
  const struct {
    const char* charset;
    const char* codec;  ///< Python's name of it
  } cases[] = {
      {"UTF-16", "utf-16"}, {"UTF-32", "utf-32"}, {"UTF-16LE", "utf-16-le"}, {"IBM037", "cp037"}};
  for (const auto& c : cases) {
    in(kKasso + " export --encoding " + c.charset + " > other.csv");
    const std::string python = std::string("import csv, sys\n") +
                               "rows = list(csv.reader(open('other.csv', encoding='" + c.codec +
                               "', newline='')))\n"
                               "csv.writer(sys.stdout, lineterminator='\\n').writerows(rows)\n";
    EXPECT_EQ(in("python3 -c " + shellQuote(python)), file("utf8.csv")) << c.charset;
    const std::string back = std::string(c.charset) + ".dat";
    EXPECT_EQ(in(kKasso + " import --encoding " + c.charset + " other.csv " + back), "")
        << c.charset;
    EXPECT_EQ(file(back), file("kasso.dat")) << c.charset;
  }
}

// LibreOffice Calc headless, with a profile of its own: the CSV read with its times and
// numbers recognised (as a user opening it gets them), written back as CSV.
std::string throughCalc(const SpreadsheetEndToEnd& test, const std::string& csv,
                        const std::string& charset) {
  return test.in(
      "HOME=$PWD soffice --headless --infilter='Text - txt - csv (StarCalc):44,34,76,1,"
      ",1031,false,true' --convert-to 'csv:Text - txt - csv (StarCalc):44,34," +
      charset + ",1,,0,false,true,false' --outdir calc " + csv);
}

TEST_F(SpreadsheetEndToEnd, ARoundTripThroughLibreOfficeGivesBackTheCatalogue) {
  if (!installed("soffice"))
    GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui)";
  in("cp " + kDemo + " kasso.dat && " + kKasso + " add '=5*5' 25 0:25 40 && " + kKasso +
     " add \"'Round Midnight\" 131 2:11 41 && " + kKasso + " export > films.csv && " + kKasso +
     " import films.csv before.dat");
  ASSERT_NE(file("before.dat").find("=5*5,25,0:25,40\r\n"), std::string::npos) << file("films.csv");

  // Saved as CSV in UTF-8: the formula stays a text, the real times come back as h:mm.
  throughCalc(*this, "films.csv", "76");
  const std::string calc = file("calc/films.csv");
  ASSERT_FALSE(calc.empty()) << "LibreOffice wrote nothing";
  EXPECT_NE(calc.find("'=5*5,25,12:25:00 AM,40"), std::string::npos) << calc;
  EXPECT_EQ(in(kKasso + " import calc/films.csv after.dat"),
            "kasso: calc/films.csv: 32 real times written as a time of day taken back as h:mm "
            "(--keep-times keeps them)\n");
  EXPECT_EQ(file("after.dat"), file("before.dat"));

  // Saved as Windows-1252 ("ANSI"): refused without the option it names, right with it.
  throughCalc(*this, "films.csv", "1");
  const std::string refusal = in(kKasso + " import calc/films.csv ansi.dat; echo status $?");
  EXPECT_NE(refusal.find("calc/films.csv:4: not UTF-8 text"), std::string::npos) << refusal;
  EXPECT_NE(
      refusal.find("  --encoding windows-1252: Abendrot \u00fcber L\u00fcbeck,94,01:34:00 AM"),
      std::string::npos)
      << refusal;
  EXPECT_TRUE(refusal.ends_with("status 1\n")) << refusal;
  in(kKasso + " import --encoding windows-1252 calc/films.csv ansi.dat");
  EXPECT_EQ(file("ansi.dat"), file("before.dat"));
}

}  // namespace
}  // namespace kasso
