#include "printout/sheet_fit.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/files.h"

namespace kasso {
namespace {

TEST(SheetFit, FitsTheWidestLineAndOneLineMoreThanAPage) {
  const struct {
    const char* name;
    Sheet sheet;
    int cpi, lpi;
  } cases[] = {
      // 559 points are 7.76 inches: 12 characters an inch give 93 of the 100, 13 give 100.
      {"A4 wide, Letter high", {}, 13, 7},
      // 720 points high hold 60 lines at 6 lines an inch: a page would fill the sheet whole.
      {"Letter", {612, 792, 18, 18, 36, 36}, 13, 7},
      // 770 points high hold 64 lines at 6.
      {"A4", {595, 842, 18, 18, 36, 36}, 13, 6},
      {"wide margins", {595, 842, 72, 72, 72, 72}, 16, 7},
  };
  for (const auto& c : cases) {
    const SheetFit fit = sheetFit(c.sheet);
    EXPECT_EQ(fit.charactersPerInch, c.cpi) << c.name;
    EXPECT_EQ(fit.linesPerInch, c.lpi) << c.name;
  }
}

// A shell line continued on the next (a backslash in the README, "\\e" in roff) as one line,
// and roff's "\\-" as "-".
std::string joined(const std::string& text) {
  std::string line = std::regex_replace(text, std::regex(R"( *\\e?\n *)"), " ");
  return std::regex_replace(line, std::regex(R"(\\-)"), "-");
}

// What kasso's own lp gets is what the manual pages and the README give for `kasso print`.
TEST(SheetFit, TheDocumentedPipeIntoLpHasTheSameOptions) {
  const std::string pipe = "kasso print --utf8 | lp " + spoolerSheetOptions();
  EXPECT_EQ(spoolerSheetOptions(),
            "-o cpi=13 -o lpi=7 -o page-left=18 -o page-right=18 -o page-top=36 -o page-bottom=36");
  for (const char* document : {KASSO_SOURCE_DIR "/README.md", KASSO_SOURCE_DIR "/doc/kasso.1",
                               KASSO_SOURCE_DIR "/doc/de/kasso.1"})
    EXPECT_NE(joined(testing::fileBytes(document)).find(pipe), std::string::npos) << document;
}

}  // namespace
}  // namespace kasso
