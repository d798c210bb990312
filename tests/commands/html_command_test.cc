/*
 * Runs the html command on catalogues in a fake file system and looks for telling pieces of the
 * page it writes. The fixture sets up two catalogues and a fixed day before each test; a test may
 * add a tape file or an environment variable, then runs the command and reads output and errors
 * from the same ports. Failures are checked for their exact message and for an empty output.
 */
#include "commands/html.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

CommandArguments operands(std::vector<std::string> files) {
  CommandArguments arguments;
  arguments.operands = std::move(files);
  return arguments;
}

struct HtmlCommand : ::testing::Test {
  testing::FakeCommandPorts fake;
  HtmlCommand() {
    // The page prints the current day, so the clock is fixed. Month and day have one digit here,
    // which shows that the page pads them: 2027-01-03.
    fake.clock.day = {2027, 1, 3};
    fake.files.files["kasso.dat"] =
        toCp437("Der Fährmann,83,1:23,4\r\nzz,,,\r\nDanach,1,0:01,9\r\n");
    fake.files.files["b.dat"] = toCp437("Eisblumen,92,1:32,6\r\n");
  }
};

TEST_F(HtmlCommand, WritesThePageOfTheCatalogueWithTodaysDate) {
  ASSERT_EQ(runHtml(testing::forCommand("html", CommandArguments{}), fake.ports),
            exit_status::kDone)
      << fake.err.str();
  const std::string page = fake.out.str();
  EXPECT_EQ(fake.err.str(), "");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << page.substr(0, 40);
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<h1>Films of kasso.dat</h1>"), std::string::npos);
  EXPECT_NE(page.find("As of 2027-01-03"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"title\">Der Fährmann</span>"), std::string::npos);
  // The films end at the end marker.
  EXPECT_EQ(page.find("Danach"), std::string::npos);
}

TEST_F(HtmlCommand, PutsSeveralCataloguesOnOnePage) {
  ASSERT_EQ(runHtml(testing::forCommand("html", operands({"kasso.dat", "b.dat"})), fake.ports),
            exit_status::kDone);
  const std::string page = fake.out.str();
  EXPECT_NE(page.find("<h1>Films of kasso.dat, b.dat</h1>"), std::string::npos);
  // With several catalogues on a page, a film's row names its file after the tape number.
  EXPECT_NE(page.find("<td>6</td><td>b.dat</td>"), std::string::npos);
}

TEST_F(HtmlCommand, TakesTheShelfBesideEachCatalogueAndSaysWhatOfItDoesNotRead) {
  // The tape file is found by the catalogue's name with another ending. Its second row has a
  // length that is no time, which counts as the one problem reported below; tape 9 is on the page
  // nevertheless. It can only come from this row, as the film with number 9 stands after the end
  // marker.
  fake.files.files["kasso.tapes"] =
      "number,length,place,lent to,lent on,due,note\n4,3:00,Regal 2,,,,\n9,lang,,,,,\n";
  fake.environment["KASSO_TAPE_LENGTH"] = "1:30";
  ASSERT_EQ(runHtml(testing::forCommand("html", operands({"kasso.dat", "b.dat"})), fake.ports),
            exit_status::kDone);
  const std::string page = fake.out.str();
  // Tape 4 has its own length of 3:00, or 180 minutes. The film takes 83 of them and leaves 97.
  EXPECT_NE(page.find("<h4>Tape 4</h4><p class=\"fill\"><label for=\"fill-0-0\">83 of 180 minutes, "
                      "97 left</label>"),
            std::string::npos);
  EXPECT_NE(page.find("<p>Place: Regal 2</p>"), std::string::npos);
  EXPECT_NE(page.find("<h4>Tape 9</h4>"), std::string::npos);
  // No tape file lies beside b.dat, so tape 6 gets the length from the environment: 1:30 is 90
  // minutes, and a film of 92 runs 2 over.
  EXPECT_NE(page.find("<h4>Tape 6</h4><p class=\"fill\"><label for=\"fill-1-0\">92 of 90 minutes, "
                      "<span class=\"over\">2 over</span>"),
            std::string::npos);
  EXPECT_EQ(fake.err.str(),
            "kasso html: kasso.tapes: 1 problem ('kasso check kasso.dat' shows them); what reads "
            "is used\n");
}

TEST_F(HtmlCommand, WritesNothingWhenACatalogueCannotBeHad) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string tapeLength;  ///< KASSO_TAPE_LENGTH
    ExitStatus status;
    std::string err;
  };
  // A catalogue that cannot be opened is a failure, while a wrong setting or a name that cannot be
  // shown is a usage error. Each case also lists b.dat, which could be read, to show that no page
  // is begun for the part that works.
  const Case cases[] = {
      {"missing",
       {"b.dat", "nix.dat"},
       "",
       exit_status::kFailed,
       "kasso: nix.dat: no such file, or not a regular file\n"},
      {"a tape length that is no time",
       {"b.dat"},
       "lang",
       exit_status::kUsage,
       "kasso html: KASSO_TAPE_LENGTH: 'lang' is no time; give minutes (104) or hours and minutes "
       "(1:44)\n"},
      {"a name code page 437 lacks",
       {"b.dat", "\xe2\x82\xac.dat"},
       "",
       exit_status::kUsage,
       "kasso: \xe2\x82\xac.dat: code page 437 has no character U+20AC '\xe2\x82\xac'; kasso "
       "cannot show or type this file name\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own ports, so that the streams hold the text of one run only. The
    // catalogues are copied from the fixture.
    testing::FakeCommandPorts fresh;
    fresh.files.files = fake.files.files;
    fresh.environment["KASSO_TAPE_LENGTH"] = c.tapeLength;
    EXPECT_EQ(runHtml(testing::forCommand("html", operands(c.files)), fresh.ports), c.status)
        << c.name;
    EXPECT_EQ(fresh.out.str(), "") << c.name;
    EXPECT_EQ(fresh.err.str(), c.err) << c.name;
  }
}

}  // namespace
}  // namespace kasso
