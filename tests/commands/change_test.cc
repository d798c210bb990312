/*
 * Runs the change command, and add where the two share a warning, on fake ports that hold the
 * files and both output streams in memory. A test stores a catalogue in code page 437, passes a
 * title with option values, and compares the exit status, the stored bytes and the messages. The
 * title picks the film, --number decides between films of the same title, and the other options
 * give new fields. Refusals are checked to leave the file unsaved, and a film is put back at its
 * place by title.
 */
#include "commands/change.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "commands/add.h"
#include "printout/film_columns.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

// In UTF-8; the file holds it in code page 437.
const std::string kCatalogue =
    "Alien,117,1:57,12\r\n"
    "Brazil,132,2:12,7\r\n"
    "Der dritte Man,104,1:44,31\r\n"
    "Dune,137,2:17,3\r\n"
    "Dune,140,2:20,4\r\n"
    "zz,,,\r\n"
    "Zorro,3,3,3\r\n";

// The title is the only operand; options that are not in the map stay absent, which the command
// tells apart from an option given with a value.
CommandArguments changeOf(const std::string& title, std::map<std::string, std::string> values) {
  CommandArguments arguments;
  arguments.operands = {title};
  for (auto& [option, value] : values) arguments.values[option] = value;
  return arguments;
}

TEST(Change, GivesTheFilmTheFieldsAndANewTitleItsPlaceByTitle) {
  const std::string prefix = "kasso change: kasso.dat: ";
  struct Case {
    std::string title;
    std::map<std::string, std::string> values;
    std::string after;  ///< the catalogue, UTF-8
    std::string err;
  };
  // The catalogue has a film after the "zz" end marker. In these expected files Zorro stays behind
  // the marker, so a change must carry over what follows the list and must not sort a film in
  // beyond it: "Ärger" lands between Dune and zz.
  const Case cases[] = {
      {"Der dritte Man",
       {{"--title", "Der dritte Mann"}},
       "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDer dritte Mann,104,1:44,31\r\n"
       "Dune,137,2:17,3\r\nDune,140,2:20,4\r\nzz,,,\r\nZorro,3,3,3\r\n",
       prefix + "changed \"Der dritte Man\" (104, 1:44, number 31) to \"Der dritte Mann\" (104, "
                "1:44, number 31)\n"},
      // A new title moves the film; one that sorts after every other goes last of the films.
      {"Alien",
       {{"--title", "Ärger"}},
       "Brazil,132,2:12,7\r\nDer dritte Man,104,1:44,31\r\nDune,137,2:17,3\r\n"
       "Dune,140,2:20,4\r\nÄrger,117,1:57,12\r\nzz,,,\r\nZorro,3,3,3\r\n",
       prefix + "changed \"Alien\" (117, 1:57, number 12) to \"Ärger\" (117, 1:57, number 12)\n"},
      {"Brazil",
       {{"--minutes", "142"}, {"--time", "2:22"}},
       "Alien,117,1:57,12\r\nBrazil,142,2:22,7\r\nDer dritte Man,104,1:44,31\r\n"
       "Dune,137,2:17,3\r\nDune,140,2:20,4\r\nzz,,,\r\nZorro,3,3,3\r\n",
       prefix + "changed \"Brazil\" (132, 2:12, number 7) to \"Brazil\" (142, 2:22, number 7)\n"},
      // Another tape: the film keeps its place and the films already on it are named.
      {"Dune",
       {{"--number", "4"}, {"--tape", "12"}},
       "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDer dritte Man,104,1:44,31\r\n"
       "Dune,137,2:17,3\r\nDune,140,2:20,12\r\nzz,,,\r\nZorro,3,3,3\r\n",
       prefix + "changed \"Dune\" (140, 2:20, number 4) to \"Dune\" (140, 2:20, number 12)\n" +
           prefix + "number 12 also holds \"Alien\"\n"},
      // A field given as a text with a comma is written in quotes, as add writes it.
      {"Brazil",
       {{"--title", "Brazil, 1985"}},
       "Alien,117,1:57,12\r\n\"Brazil, 1985\",132,2:12,7\r\nDer dritte Man,104,1:44,31\r\n"
       "Dune,137,2:17,3\r\nDune,140,2:20,4\r\nzz,,,\r\nZorro,3,3,3\r\n",
       prefix + "changed \"Brazil\" (132, 2:12, number 7) to \"Brazil, 1985\" (132, 2:12, number "
                "7)\n"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    // A fresh fake for each case, so one change can't become the starting point of the next.
    fake.files.files["kasso.dat"] = toCp437(kCatalogue);
    EXPECT_EQ(runChange(testing::forCommand("change", changeOf(c.title, c.values)), fake.ports), 0)
        << c.err;
    EXPECT_EQ(fake.files.files["kasso.dat"], toCp437(c.after)) << c.err;
    // One save per change: moving a film to its new place may not be done as a removal and an
    // addition that each write the file.
    EXPECT_EQ(fake.files.saved.size(), 1u) << c.err;
    EXPECT_EQ(fake.err.str(), c.err);
    EXPECT_EQ(fake.out.str(), "");
  }
}

TEST(Change, RefusesAndWritesNothing) {
  const std::string prefix = "kasso change: kasso.dat: ";
  struct Case {
    std::string title;
    std::map<std::string, std::string> values;
    ExitStatus status;
    std::string err;
  };
  // Builds the expected film lines with filmColumns itself, so this test checks which films are
  // listed, their order and their indent, but not the column layout.
  const auto listed = [](const FilmRow& film) { return "  " + filmColumns(film); };
  // A failed lookup or a bad field ends with kFailed; giving no new field at all is a usage error.
  // --number alone falls under the latter, because it only selects a film and changes nothing.
  const Case cases[] = {
      {"Dune",
       {{"--tape", "9"}},
       exit_status::kFailed,
       prefix + "2 films \"Dune\"; say which with --number N:\n" +
           listed({"Dune", "137", "2:17", "3"}) + listed({"Dune", "140", "2:20", "4"})},
      {"Dune",
       {{"--number", "5"}, {"--tape", "9"}},
       exit_status::kFailed,
       prefix + "no film \"Dune\" on number 5; films of that title:\n" +
           listed({"Dune", "137", "2:17", "3"}) + listed({"Dune", "140", "2:20", "4"})},
      // Not found: the films that find would find when case is ignored are named.
      {"der dritte",
       {{"--tape", "9"}},
       exit_status::kFailed,
       prefix +
           "no film \"der dritte\"; titles are matched exactly, case too; these hold it when "
           "case is ignored:\n" +
           listed({"Der dritte Man", "104", "1:44", "31"})},
      {"Zorro", {{"--tape", "9"}}, exit_status::kFailed, prefix + "no film \"Zorro\"\n"},
      {"zz",
       {{"--tape", "9"}},
       exit_status::kFailed,
       prefix + "\"zz\" marks the end of the list and is no film\n"},
      {"Alien", {{"--title", "zz"}}, exit_status::kFailed, "kasso change: the title \"zz\""},
      {"Alien", {{"--title", " "}}, exit_status::kFailed, "kasso change: the title is empty\n"},
      {"Alien", {{"--minutes", "1\t"}}, exit_status::kFailed, "kasso change: the minutes holds"},
      {"Alien",
       {{"--number", "12"}},
       exit_status::kUsage,
       "kasso change: nothing to change; give the new fields with --title, --minutes, --time "
       "or --tape\nTry 'kasso --help'.\n"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = toCp437(kCatalogue);
    EXPECT_EQ(runChange(testing::forCommand("change", changeOf(c.title, c.values)), fake.ports),
              c.status)
        << c.err;
    EXPECT_EQ(fake.files.saved.size(), 0u) << c.err;
    // rfind with position 0 matches only at the start, so an expected text may be just the
    // beginning of the message, as in "kasso change: the minutes holds".
    EXPECT_EQ(fake.err.str().rfind(c.err, 0), 0u) << fake.err.str();
  }
}

TEST(Change, RefusesAFileTheReaderMisreadsUnlessForced) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = "Alien,117,1:57,12\r\nBrazil,1,2\r\n3\r\n";
  EXPECT_EQ(
      runChange(testing::forCommand("change", changeOf("Alien", {{"--tape", "9"}})), fake.ports),
      1);
  EXPECT_EQ(fake.err.str().rfind("kasso.dat:2: the line has 3 fields", 0), 0u) << fake.err.str();
  EXPECT_TRUE(fake.files.saved.empty());
  CommandArguments forced = changeOf("Alien", {{"--tape", "9"}});
  // The same arguments with --force go through on the same fake. The save count of 1 at the end
  // therefore covers both runs and shows that only the forced one wrote.
  forced.options.insert("--force");
  EXPECT_EQ(runChange(testing::forCommand("change", forced), fake.ports), 0) << fake.err.str();
  EXPECT_EQ(fake.files.saved.size(), 1u);
}

// The steps share one fake, and each starts from the catalogue the step before left behind; the
// error stream is emptied in between so that a check sees only its own step.
TEST(AddAndChange, SayWhenTheMinutesAndTheRealTimeLookSwapped) {
  const std::string swapped =
      "the minutes '1:57' read as a real time and the real time '117' as minutes: the two look "
      "swapped (the film is kept as given)\n";
  testing::FakeCommandPorts fake;
  CommandArguments add;
  add.operands = {"Alien", "1:57", "117", "12"};
  // There is no kasso.dat yet, so add creates it. ASSERT is used because the later steps have no
  // film to change if this one fails.
  ASSERT_EQ(runAdd(testing::forCommand("add", add), fake.ports), 0);
  EXPECT_EQ(fake.err.str(), "kasso add: " + swapped);
  EXPECT_EQ(fake.files.files["kasso.dat"], "Alien,1:57,117,12\r\n");

  // Put right, the warning goes; a change of another field says nothing of the old ones.
  fake.err.str("");
  // The film is still swapped here, with minutes 1:57 and real time 117, but only the tape is
  // given, so the warning must stay away.
  ASSERT_EQ(
      runChange(testing::forCommand("change", changeOf("Alien", {{"--tape", "13"}})), fake.ports),
      0);
  EXPECT_EQ(fake.err.str().find("swapped"), std::string::npos) << fake.err.str();
  fake.err.str("");
  // Both fields are given and now read the right way round, 117 as minutes and 1:57 as a real
  // time.
  ASSERT_EQ(runChange(testing::forCommand(
                          "change", changeOf("Alien", {{"--minutes", "117"}, {"--time", "1:57"}})),
                      fake.ports),
            0);
  EXPECT_EQ(fake.err.str().find("swapped"), std::string::npos) << fake.err.str();
  fake.err.str("");
  ASSERT_EQ(runChange(testing::forCommand(
                          "change", changeOf("Alien", {{"--minutes", "1:57"}, {"--time", "117"}})),
                      fake.ports),
            0);
  // The first line reports the change itself; the text after its line end must be the warning and
  // nothing more.
  EXPECT_EQ(fake.err.str().substr(fake.err.str().find('\n') + 1),
            "kasso change: kasso.dat: " + swapped);
}

}  // namespace
}  // namespace kasso
