/*
 * Runs the export command on catalogues held in a fake file system and compares the CSV on its
 * output, the message on its error stream and its status. Each test puts bytes into the fake
 * files, calls the helper and then reads the streams of the same ports.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/export.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

int exportCatalogue(testing::FakeCommandPorts& fake, std::vector<std::string> operands = {}) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  return runExport(testing::forCommand("export", arguments), fake.ports);
}

TEST(Export, WritesEveryRecordAsUtf8CsvInFileOrder) {
  testing::FakeCommandPorts fake;
  // The films are out of title order and must stay so. The zz record, which ends the list of films
  // for find, ends nothing here: it and the film after it are exported as well.
  fake.files.files["kasso.dat"] =
      "Zorro \x84\x94\x81\xE1,90,1:30,2\r\n"  // umlauts and sharp s
      "\"Krieg, Frieden\",\" 5\",,7\r\n"      // a comma and a leading blank need quotes
      "Smile \x01 \x7F,1,2,3\r\n"             // control codes as their glyphs
      "Der \"Pate\",175,2:55,4\r\n"
      "zz,,,\r\n"
      "Nach dem Ende,1,1,1\r\n";
  ASSERT_EQ(exportCatalogue(fake), 0) << fake.err.str();
  EXPECT_EQ(fake.out.str(),
            "Titel,Minuten,Echtzeit,Nummer\n"
            "Zorro \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F,90,1:30,2\n"
            "\"Krieg, Frieden\",\" 5\",,7\n"
            "Smile \xE2\x98\xBA \xE2\x8C\x82,1,2,3\n"
            "\"Der \"\"Pate\"\"\",175,2:55,4\n"
            "zz,,,\n"
            "Nach dem Ende,1,1,1\n");
  EXPECT_EQ(fake.err.str(), "");
}

TEST(Export, NamesTheFileAndWritesNothingWhenTheLoadFails) {
  struct Case {
    std::string bytes;  ///< the catalogue; "" for none
    std::string message;
  };
  const Case cases[] = {
      {"", "kasso: films.dat: no such file, or not a regular file\n"},
      {"a,1,2,3\r\nb,1\r\n", "kasso: films.dat: input past end of file"},
      {testing::catalogueRecords(201), "kasso: films.dat: more than 200 records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("the case that says " + c.message);
    testing::FakeCommandPorts fake;
    if (!c.bytes.empty()) fake.files.files["films.dat"] = c.bytes;
    EXPECT_EQ(exportCatalogue(fake, {"films.dat"}), 1);
    EXPECT_EQ(fake.out.str(), "");
    // Searching back from position 0 finds the text only at the very start, so a message may go on
    // after the part given in the case.
    EXPECT_EQ(fake.err.str().rfind(c.message, 0), 0u) << fake.err.str();
  }
}

}  // namespace
}  // namespace kasso
