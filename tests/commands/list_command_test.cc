/*
 * Checks that the list command prints the same rows as the interactive list screen, and that a
 * file which cannot be listed gives a message and no output. The first test loads one catalogue
 * twice, once through runList and once into a World whose screen can be read back row by row, and
 * compares the two page by page. The catalogue is made of edge cases: fields as wide as their
 * columns, letters outside ASCII and a record behind the end marker.
 */
#include "commands/list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "catalogue/catalogue_file.h"
#include "screens/list_screen.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

std::string withoutTrailingBlanks(std::string text) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Thirteen films, two pages, with fields that fill their columns exactly, then a record after
// an end marker in mid-file.
std::string catalogue() {
  std::string bytes;
  for (int i = 0; i < 13; ++i) {
    const std::string n = std::to_string(i);
    // For i = 12 this gives the fields 912, 1:32 and 12; the modulo keeps the minutes at two
    // digits.
    bytes +=
        "Film Nr. " + n + " über Lübeck,9" + n + ",1:3" + std::to_string(i % 10) + "," + n + "\r\n";
  }
  // Goes in front of the 13 records of the loop, so 14 films stand before the end marker. Its
  // fields are 41, 11, 15 and 10 characters wide.
  bytes.insert(0, std::string(41, 'T') + "," + std::string(11, '1') + "," + std::string(15, 'R') +
                      "," + std::string(10, 'N') + "\r\n");
  // Converted as a whole at the end: ü is two bytes in UTF-8 but one in code page 437, and the
  // columns count the latter.
  return toCp437(bytes + "zz,,,\r\nNach dem Ende,1,1,1\r\n");
}

TEST(ListCommand, ShowsEachFilmAsTheListScreenDoes) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = catalogue();
  ASSERT_EQ(runList(testing::forCommand("list", CommandArguments{}), fake.ports), 0)
      << fake.err.str();
  EXPECT_EQ(fake.err.str(), "");
  std::vector<std::string> lines;
  std::istringstream out(fake.out.str());
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u) << fake.out.str();
  // The second column begins right where the 41 characters of the title end.
  EXPECT_EQ(lines[0].substr(41, 11), std::string(11, '1'));

  testing::World world;
  world.files.files["kasso.dat"] = catalogue();
  loadCatalogue(world.catalogue, "kasso.dat", world.table, world.state);
  for (std::size_t first = 0; first < lines.size(); first += 10) {
    // The screen draws its page and then waits for a key; the exception comes when the script has
    // no more, and leaves the drawn page to be read. The second pass has one <Down> to use first,
    // which brings up films 10 to 13.
    EXPECT_THROW(ListScreen(world.ctx), testing::ScriptEnded);
    // The page also draws the rows from the end marker on; the list ends before them.
    for (std::size_t film = first; film < first + 10 && film < lines.size(); ++film) {
      // Films stand on every other row from row 4: film 12 on the second page is at 4 + 2 * 2 = 8.
      // The screen indents them by three blanks.
      const std::string row = world.screen.rowText(4 + 2 * static_cast<int>(film - first));
      EXPECT_EQ(withoutTrailingBlanks(row), "   " + lines[film]) << "film " << film;
    }
    world.keys.add("<Down>");
  }
}

TEST(ListCommand, SaysWhyAFileCannotBeListed) {
  const struct {
    std::string bytes;
    // Matched as the beginning of err, so more text may follow. The first file ends after two of
    // four fields, the second is one byte over the limit.
    const char* said;
  } cases[] = {
      {"Alien,117\r\n", "kasso: kaputt.dat: input past end of file"},
      {std::string(kLargestCatalogue + 1, 'a'),
       "kasso: kaputt.dat: the file is larger than 16 MB, more than kasso reads (a catalogue of "
       "200 films is far smaller)\n"},
  };
  for (const auto& [bytes, said] : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kaputt.dat"] = bytes;
    fake.files.readChunk = CatalogueChannel::kReadBlock;
    CommandArguments arguments;
    arguments.operands = {"kaputt.dat"};
    EXPECT_EQ(runList(testing::forCommand("list", arguments), fake.ports), 1) << said;
    EXPECT_EQ(fake.out.str(), "") << said;
    EXPECT_EQ(fake.err.str().rfind(said, 0), 0u) << fake.err.str();
  }
}

}  // namespace
}  // namespace kasso
