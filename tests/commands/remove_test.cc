/*
 * Checks which record the remove command takes out and that it leaves the rest of the file byte
 * for byte. The expected file is always built from the same records as the input, less the one
 * removed, so a lost or rewritten neighbour shows up. A title has to lead to one film, if need be
 * with the help of --number; otherwise the command lists the candidates, ends with status 1 and
 * does not save. Further tests cover the first, last and only record of a file and a file that
 * does not exist.
 */
#include "commands/remove.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "printout/film_columns.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// The records of the catalogue, in UTF-8 (the file holds them in code page 437).
const std::vector<std::string> kRecords = {
    "Alien,117,1:57,12\r\n",
    "Alien,117,1:57,14\r\n",
    "Brazil,132,2:12,7\r\n",
    "Casablanca,102,1:42,12\r\n",
    "Casablanca,102,1:42,12\r\n",
    "Dune,137,2:17,3\r\n",
    "Dune,140,2:20,3\r\n",
    "Ärger im Paradies,85,1:25,29\r\n",
    "zz,,,\r\n",
    "Zorro,3,3,3\r\n",
    "Brazil,1,1,1\r\n",
};

// The catalogue's bytes without the record at `skipped` (none when it is past the end).
std::string catalogueWithout(std::size_t skipped) {
  std::string bytes;
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    // Converted record by record, so the test addresses them by index while the file gets the code
    // page 437 bytes.
    if (i != skipped) bytes += toCp437(kRecords[i]);
  }
  return bytes;
}

std::string listed(const FilmRow& film) {
  return "  " + filmColumns(film);
}

TEST(Remove, TakesOutExactlyTheFilmNamedAndKeepsEveryOtherRecord) {
  // Past the eleven records, so catalogueWithout(kNone) is the untouched file. The loop below can
  // therefore use one expression for removals and refusals.
  constexpr std::size_t kNone = 99;
  const FilmRow alien12{"Alien", "117", "1:57", "12"}, alien14{"Alien", "117", "1:57", "14"};
  const std::string prefix = "kasso remove: kasso.dat: ";
  struct Case {
    std::string title;
    // Empty when --number is not given at all.
    std::optional<std::string> number;
    std::size_t removed;  ///< the record taken out, or kNone
    std::string err;
  };
  // Brazil is found once although the file holds it twice, because the second one stands after the
  // end marker and does not count. The two records of Casablanca are equal, so taking out index 3
  // or 4 leaves the same bytes. The two of Dune share title and number but differ in length, so no
  // --number can tell them apart. The euro sign is not in code page 437, and such a title is
  // reported like one that no film has.
  const Case cases[] = {
      {"Brazil", {}, 2, prefix + "removed \"Brazil\" (132, 2:12, number 7)\n"},
      {"Ärger im Paradies",
       {},
       7,
       prefix + "removed \"Ärger im Paradies\" (85, 1:25, number 29)\n"},
      {"Alien", "14", 1, prefix + "removed \"Alien\" (117, 1:57, number 14)\n"},
      {"Alien",
       {},
       kNone,
       prefix + "2 films \"Alien\"; say which with --number N:\n" + listed(alien12) +
           listed(alien14)},
      {"Alien", "9", kNone,
       prefix + "no film \"Alien\" on number 9; films of that title:\n" + listed(alien12) +
           listed(alien14)},
      // The same film twice: either is the one.
      {"Casablanca", {}, 3, prefix + "removed \"Casablanca\" (102, 1:42, number 12)\n"},
      {"Dune", "3", kNone,
       prefix +
           "2 films \"Dune\" on number 3; they differ, and remove cannot tell which to take "
           "out:\n" +
           listed({"Dune", "137", "2:17", "3"}) + listed({"Dune", "140", "2:20", "3"})},
      {"zz", {}, kNone, prefix + "\"zz\" marks the end of the list and is no film\n"},
      {"Zorro", {}, kNone, prefix + "no film \"Zorro\"\n"},  // after the end marker
      // Titles are matched exactly; those that hold it when case is ignored are named.
      {"alien",
       {},
       kNone,
       prefix +
           "no film \"alien\"; titles are matched exactly, case too; these hold it when case is "
           "ignored:\n" +
           listed(alien12) + listed(alien14)},
      {"Brazil ", {}, kNone, prefix + "no film \"Brazil \"\n"},
      {"5 €", {}, kNone, prefix + "no film \"5 €\"\n"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = catalogueWithout(kNone);
    CommandArguments arguments;
    arguments.operands = {c.title};
    if (c.number) arguments.values["--number"] = *c.number;
    EXPECT_EQ(runRemove(testing::forCommand("remove", arguments), fake.ports),
              c.removed == kNone ? 1 : 0)
        << c.title;
    EXPECT_EQ(fake.files.files["kasso.dat"], catalogueWithout(c.removed)) << c.title;
    // A refusal must not even write the same bytes again, which the comparison of the content
    // alone would not show.
    EXPECT_EQ(fake.files.saved.size(), c.removed == kNone ? 0u : 1u) << c.title;
    EXPECT_EQ(fake.err.str(), c.err);
    EXPECT_EQ(fake.out.str(), "");
  }
}

// The film at the edge of the file is the one removed. A file whose only film goes becomes empty,
// and an end marker stays where it is.
TEST(Remove, LeavesNoRecordBehindAtTheEndOfTheFile) {
  struct Case {
    std::string catalogue, title, after;
  };
  const Case cases[] = {
      {testing::catalogueRecords(200), "Film 199", testing::catalogueRecords(199)},
      {testing::catalogueRecords(200), "Film 0",
       testing::catalogueRecords(200).substr(testing::catalogueRecords(1).size())},
      {"Alien,117,1:57,12\r\n", "Alien", ""},
      {"Alien,117,1:57,12\r\nzz,,,\r\n", "Alien", "zz,,,\r\n"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["films.dat"] = c.catalogue;
    CommandArguments arguments;
    // The second operand names the file to change in place of kasso.dat.
    arguments.operands = {c.title, "films.dat"};
    EXPECT_EQ(runRemove(testing::forCommand("remove", arguments), fake.ports), 0) << fake.err.str();
    EXPECT_EQ(fake.files.files["films.dat"], c.after) << c.title;
  }
}

TEST(Remove, WritesNothingWhenTheFileCannotBeRead) {
  testing::FakeCommandPorts fake;
  CommandArguments arguments;
  arguments.operands = {"Alien"};
  EXPECT_EQ(runRemove(testing::forCommand("remove", arguments), fake.ports), 1);
  EXPECT_EQ(fake.err.str().rfind("kasso: kasso.dat: no such file", 0), 0u) << fake.err.str();
  // The map is looked at as a whole; reading files["kasso.dat"] here would itself create the
  // entry.
  EXPECT_TRUE(fake.files.files.empty());
}

}  // namespace
}  // namespace kasso
