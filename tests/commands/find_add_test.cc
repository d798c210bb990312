/*
 * Runs the find and add commands on catalogues in a fake file system. A search is judged by its
 * status, its lines and its messages, an addition by the bytes of the catalogue it leaves behind.
 * Texts are written in UTF-8 here while the catalogues hold code page 437, so the tests convert a
 * catalogue with umlauts on the way in and expect UTF-8 on the way out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "commands/add.h"
#include "commands/find.h"
#include "printout/film_columns.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// Builds the arguments as if they had been parsed. The number is set only when given, because it
// changes what the operands mean to find: without it the first operand is the text to search for,
// with it every operand is a file.
CommandArguments words(std::vector<std::string> operands,
                       std::optional<std::string> number = std::nullopt) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  if (number) arguments.values["--number"] = *number;
  return arguments;
}

// Number 31 stands on two films before the zz record and on one after it, and the last title also
// holds "Mann". A search that ran past the marker would therefore list one film too many, by text
// as well as by number.
const std::string kCatalogue =
    "Der Fährmann,83,1:23,4\r\n"
    "Der dritte Mann,104,1:44,31\r\n"
    "ÄÖÜ und ß,90,1:30,31\r\n"
    "Ein sehr langer Titel der breiter ist als seine Spalte,100,1:40,7\r\n"
    "zz,,,\r\n"
    "Mann nach dem Ende,1,1,31\r\n";

TEST(Find, ListsMatchingFilmsInFileOrderAsColumns) {
  struct Case {
    std::vector<std::string> operands;
    std::optional<std::string> number;
    int status;
    std::vector<std::string> titles;  ///< the films listed, in order
  };
  // Letter case does not count, umlauts included, and the text may stand anywhere in a title:
  // "mann" is found inside "Fährmann". An empty text matches each film before the marker. Status 1
  // means that the search ran and found nothing.
  const Case cases[] = {
      {{"mann"}, {}, 0, {"Der Fährmann", "Der dritte Mann"}},  // never past the end marker
      {{"DER D"}, {}, 0, {"Der dritte Mann"}},
      {{"äöü UND ß"}, {}, 0, {"ÄÖÜ und ß"}},
      {{"STRASSE"}, {}, 1, {}},
      {{""},
       {},
       0,
       {"Der Fährmann", "Der dritte Mann", "ÄÖÜ und ß",
        "Ein sehr langer Titel der breiter ist als seine Spalte"}},
      {{"Der dritte Mann und mehr"}, {}, 1, {}},
      {{}, "31", 0, {"Der dritte Mann", "ÄÖÜ und ß"}},
      {{}, "3", 1, {}},  // a number matches whole
      {{"kasso.dat"}, "4", 0, {"Der Fährmann"}},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = toCp437(kCatalogue);
    EXPECT_EQ(runFind(testing::forCommand("find", words(c.operands, c.number)), fake.ports),
              c.status)
        << c.number.value_or(c.operands.at(0));
    std::vector<std::string> lines;
    std::istringstream out(fake.out.str());
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The counts must agree before the loop, which uses one index for both the lines and the
    // expected titles.
    ASSERT_EQ(lines.size(), c.titles.size()) << fake.out.str();
    // The blank after the title shows that the title is complete. Even the one too wide for its
    // column is followed by a blank.
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind(c.titles[i] + " ", 0), 0u) << lines[i];
  }
}

TEST(Find, EndsWithTwoWhenTheCatalogueCannotBeRead) {
  // A directory is named as one, also where an open of it only fails as no regular file.
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"missing.dat", "kasso: missing.dat: no such file, or not a regular file\n"},
      {"films", "kasso: films: is a directory\n"},
      {"locked.dat", "kasso: locked.dat: access denied\n"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.directories.insert("films");
    fake.files.refused["locked.dat"] = 75;
    // Status 2 tells a search that could not read its catalogue from one that found nothing, which
    // ends with 1.
    EXPECT_EQ(runFind(testing::forCommand("find", words({"mann", c.name})), fake.ports), 2)
        << c.name;
    EXPECT_EQ(fake.err.str(), c.message);
    EXPECT_EQ(fake.out.str(), "");
  }
}

TEST(Find, AlignsColumnsLikeTheListAndKeepsAWideTitleWhole) {
  // The title column is 41 characters wide (15 of the title and 26 blanks), the minutes 11 (3 and
  // 8) and the real time 15 (4 and 11). The number comes last and is not padded.
  EXPECT_EQ(filmColumns({"Der dritte Mann", "104", "1:44", "31"}),
            "Der dritte Mann" + std::string(26, ' ') + "104" + std::string(8, ' ') + "1:44" +
                std::string(11, ' ') + "31\n");
  // This title has 44 characters, 3 more than its column. It is not cut; one blank parts it from
  // the minutes, which start at offset 45 instead of 41, and the later columns keep their widths.
  // The umlaut is one byte in code page 437 and two in the output, so widths must be counted
  // before the conversion to UTF-8.
  EXPECT_EQ(filmColumns({toCp437("Über") + std::string(40, 'x'), "1", "2", "3"}),
            "Über" + std::string(40, 'x') + " 1" + std::string(10, ' ') + "2" +
                std::string(14, ' ') + "3\n");
  // Texts that fill their columns exactly are followed at once by the next, as on the screen.
  EXPECT_EQ(filmColumns({toCp437("Ä") + std::string(40, 't'), std::string(11, 'm'),
                         std::string(15, 'r'), "7"}),
            "Ä" + std::string(40, 't') + std::string(11, 'm') + std::string(15, 'r') + "7\n");
}

// Several catalogues are searched in turn, each line after its file's name, as grep does; a
// file that cannot be read is named and the others are still searched.
TEST(Find, SearchesEveryFileAndNamesTheFileOfEachLine) {
  struct Case {
    std::vector<std::string> operands;
    std::optional<std::string> number;
    int status;
    std::string out;
    std::string err;  ///< part of what it says
  };
  const std::string other = "Mannheim,1,0:01,31\r\n";
  const std::string third = "Der Mann im Mond,90,1:30,5\r\n";
  // The status sums up all files. It is 0 as soon as one film matches, even if another file could
  // not be read; 1 if at least one file was searched and none matched; and 2 if no file could be
  // searched. A name that code page 437 cannot hold counts as a file that cannot be read.
  const Case cases[] = {
      {{"mann", "a.dat", "fehlt.dat", "b.dat"},
       {},
       0,
       "a.dat: Mannheim" + std::string(33, ' ') + "1" + std::string(10, ' ') + "0:01" +
           std::string(11, ' ') + "31\nb.dat: Der Mann im Mond" + std::string(25, ' ') + "90" +
           std::string(9, ' ') + "1:30" + std::string(11, ' ') + "5\n",
       "kasso: fehlt.dat: no such file"},
      {{"a.dat", "b.dat"},
       "5",
       0,
       "b.dat: " + filmColumns({"Der Mann im Mond", "90", "1:30", "5"}),
       ""},
      {{"mond", "a.dat", "fehlt.dat"}, {}, 1, "", "kasso: fehlt.dat: no such file"},
      {{"mann", "fehlt.dat", "\xE2\x82\xAC.dat"}, {}, 2, "", "U+20AC"},
      {{"mann", "fehlt.dat"}, {}, 2, "", "kasso: fehlt.dat: no such file"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["a.dat"] = other;
    fake.files.files["b.dat"] = third;
    EXPECT_EQ(runFind(testing::forCommand("find", words(c.operands, c.number)), fake.ports),
              c.status)
        << c.operands[0];
    EXPECT_EQ(fake.out.str(), c.out);
    EXPECT_NE(fake.err.str().find(c.err), std::string::npos) << fake.err.str();
  }
}

TEST(Find, RefusesATextCodePage437Lacks) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = toCp437(kCatalogue);
  // The catalogue is there and readable, so the status 1 comes from the text alone.
  EXPECT_EQ(runFind(testing::forCommand("find", words({"5 €"})), fake.ports), 1);
  EXPECT_NE(fake.err.str().find("U+20AC"), std::string::npos) << fake.err.str();
  EXPECT_EQ(fake.out.str(), "");

  // Latin-1 bytes, from a terminal in another character set, are named as such.
  testing::FakeCommandPorts latin1;
  latin1.files.files["kasso.dat"] = toCp437(kCatalogue);
  // The byte E4 opens a sequence of three bytes in UTF-8, but the "s" after it cannot continue
  // one. The message must speak of the encoding and not of U+FFFD, the replacement character,
  // which the user never typed.
  EXPECT_EQ(runFind(testing::forCommand("find", words({"K\xE4se"})), latin1.ports), 1);
  EXPECT_NE(latin1.err.str().find("not UTF-8"), std::string::npos) << latin1.err.str();
  EXPECT_EQ(latin1.err.str().find("U+FFFD"), std::string::npos) << latin1.err.str();
}

TEST(Add, PutsTheFilmAtItsPlaceAndKeepsTheRecordsAfterTheEndMarker) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = "Alien,1,1,1\r\nDune,2,2,2\r\nzz,,,\r\nZorro,3,3,3\r\n";
  ASSERT_EQ(
      runAdd(testing::forCommand("add", words({"Casablanca", "102", "1:42", "3"})), fake.ports), 0)
      << fake.err.str();
  // By title the film belongs between Alien and Dune. Zorro, after the marker, takes no part in
  // the list but must survive the rewrite.
  EXPECT_EQ(fake.files.files["kasso.dat"],
            "Alien,1,1,1\r\nCasablanca,102,1:42,3\r\nDune,2,2,2\r\nzz,,,\r\nZorro,3,3,3\r\n");
  EXPECT_EQ(fake.err.str(), "");
}

TEST(Add, MakesAMissingFileAndNamesTheFilmsThatShareTheNumber) {
  testing::FakeCommandPorts fake;
  ASSERT_EQ(runAdd(testing::forCommand("add", words({"Brazil", "132", "2:12", "7", "neu.dat"})),
                   fake.ports),
            0);
  ASSERT_EQ(runAdd(testing::forCommand("add", words({"Alien", "117", "1:57", "7", "neu.dat"})),
                   fake.ports),
            0);
  // Alien was added second but sorts before Brazil, so the order of the file does not depend on
  // the order of the calls.
  EXPECT_EQ(fake.files.files["neu.dat"], "Alien,117,1:57,7\r\nBrazil,132,2:12,7\r\n");
  // A number shared with another film is only reported and the film is added all the same. Both
  // calls write to one error stream, so this also shows that the first call said nothing.
  EXPECT_EQ(fake.err.str(), "kasso add: number 7 also holds \"Brazil\"\n");
}

TEST(Add, RefusesAndWritesNothing) {
  struct Case {
    std::vector<std::string> operands;
    std::string catalogue;  ///< "" for no file
    std::string message;
  };
  // The edges are a field of 256 bytes, one more than the 255 allowed, and a catalogue of 200
  // records, which has no room for another. Complaints about the film or a full catalogue start
  // with the command's name; a catalogue that fails to load is reported as "kasso:" and its file.
  const Case cases[] = {
      {{"", "1", "1", "1"}, "a,1,1,1\r\n", "kasso add: the title is empty\n"},
      // Blanks alone are no title: the menu's field input takes them as an empty line.
      {{"   ", "1", "1", "1"}, "a,1,1,1\r\n", "kasso add: the title is empty\n"},
      {{"K\xE4se", "1", "1", "1"}, "a,1,1,1\r\n", "kasso add: the title is not UTF-8 text\n"},
      {{"zz", "1", "1", "1"}, "a,1,1,1\r\n", "kasso add: the title \"zz\" would end the list"},
      {{"5 €", "1", "1", "1"}, "a,1,1,1\r\n", "kasso add: the title holds U+20AC"},
      {{"a", std::string(256, '9'), "1", "1"}, "a,1,1,1\r\n", "kasso add: the minutes is 256"},
      {{"a", "1", "1\t", "1"}, "a,1,1,1\r\n", "kasso add: the real time holds the control"},
      {{"a", "1", "1", "1"},
       testing::catalogueRecords(200),
       "kasso add: kasso.dat: the catalogue is full"},
      {{"a", "1", "1", "1"}, "a,1,1,1\r\nb,1\r\n", "kasso: kasso.dat: input past end of file"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    if (!c.catalogue.empty()) fake.files.files["kasso.dat"] = c.catalogue;
    EXPECT_EQ(runAdd(testing::forCommand("add", words(c.operands)), fake.ports), 1) << c.message;
    EXPECT_EQ(fake.err.str().rfind(c.message, 0), 0u) << fake.err.str();
    if (c.catalogue.empty()) {
      EXPECT_FALSE(fake.files.files.contains("kasso.dat"));
    } else {
      // A refusal must leave the catalogue as it was, byte for byte.
      EXPECT_EQ(fake.files.files["kasso.dat"], c.catalogue);
    }
  }
}

TEST(Add, RefusesAFileTheReaderMisreadsUnlessForced) {
  struct Case {
    std::string catalogue;
    std::string finding;  ///< how the message begins: the first misread line
  };
  // Each of these files loads without an error, because the reader takes four fields to a record
  // wherever the lines end. In the second case 5 and 3 fields make 8, so it reads the records
  // a,1,2,3 and 4,b,1,2. Only a look at the lines themselves shows that something is wrong, which
  // is why add checks them before it rewrites the file.
  const Case cases[] = {
      // Alien,117,1:57,12Brazil and 132,2:12,7,"" for the reader.
      {"Alien,117,1:57,12\nBrazil,132,2:12,7,\r\n", "kasso.dat:1: the line ends with LF alone"},
      {"a,1,2,3,4\r\nb,1,2\r\n", "kasso.dat:1: the line has 5 fields"},
      {"a,1,2,3\r\nb,1\r\n2,3\r\n", "kasso.dat:2: the line has 2 fields"},
      {"a,1,2,3\r\n\r\nb,1,2\r\n", "kasso.dat:2: a blank line"},
      {"\xEF\xBB\xBF"
       "a,1,2,3\r\n",
       "kasso.dat:1: the file begins with a UTF-8 byte order mark"},
      {"a,1,2,3\r\nK\xC3\xA4se,1,2,3\r\n", "kasso.dat:2: \"\xC3\xA4\" is written in UTF-8"},
      {"a,1,2,3\r\n\x1A"
       "b,1,2,3\r\n",
       "kasso.dat:2: a Ctrl-Z ends the file"},
  };
  for (const Case& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = c.catalogue;
    EXPECT_EQ(
        runAdd(testing::forCommand("add", words({"Casablanca", "102", "1:42", "3"})), fake.ports),
        1)
        << c.finding;
    EXPECT_EQ(fake.files.files["kasso.dat"], c.catalogue);
    const std::string err = fake.err.str();
    EXPECT_EQ(err.rfind(c.finding, 0), 0u) << err;
    // The findings come first, each on its own line, and the refusal with the way out follows
    // them.
    EXPECT_NE(err.find("\nkasso: kasso.dat: not changed, as the reader misreads the file ('kasso "
                       "check kasso.dat' shows how); --force changes it all the same\n"),
              std::string::npos)
        << err;

    // New ports give the forced run the same bytes to start from and an empty error stream.
    testing::FakeCommandPorts forced;
    forced.files.files["kasso.dat"] = c.catalogue;
    CommandArguments force = words({"Casablanca", "102", "1:42", "3"});
    force.options.insert("--force");
    EXPECT_EQ(runAdd(testing::forCommand("add", force), forced.ports), 0) << forced.err.str();
    // Only the new record is looked for, since the records around it are those the reader made of
    // the misread lines.
    EXPECT_NE(forced.files.files["kasso.dat"].find("Casablanca,102,1:42,3\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace kasso
