/*
 * Runs the import command, which turns a CSV into a new, sorted catalogue, and checks the bytes
 * written, the saves made and the messages. The fake file system can refuse a name, fail a write,
 * limit the size of a read and count the bytes read, so the tests also cover failures and how much
 * of a file is used. The last test replaces the command itself to see what happens when memory
 * runs out.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "commands/import.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

// With one operand the catalogue goes to kasso.dat; a second operand names another file.
int import(testing::FakeCommandPorts& fake, std::vector<std::string> operands, bool force = false) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  if (force) arguments.options.insert("--force");
  return runImport(testing::forCommand("import", arguments), fake.ports);
}

TEST(Import, WritesTheSortedCatalogueAsTheMenuProgramSavesIt) {
  testing::FakeCommandPorts fake;
  // Semicolons separate the fields here and the header is recognised as such. In the catalogue the
  // separator is a comma, so the title that holds one stays in quotes.
  fake.files.files["films.csv"] =
      "Titel;Minuten;Echtzeit;Nummer\r\n"
      "Zauberberg;120;2:00;3\r\n"
      "\"Krieg, Frieden\";200;3:20;1\r\n"
      "\xC3\x84rger im Paradies;90;1:30;2\r\n";
  EXPECT_EQ(import(fake, {"films.csv"}), 0) << fake.err.str();
  // Ärger comes after Zauberberg: its first byte in code page 437 is 8E, which is above that of Z.
  EXPECT_EQ(fake.files.files["kasso.dat"],
            "\"Krieg, Frieden\",200,3:20,1\r\n"
            "Zauberberg,120,2:00,3\r\n"
            "\x8Erger im Paradies,90,1:30,2\r\n");
  EXPECT_EQ(fake.files.saved, std::vector<std::string>{"kasso.dat"});
  EXPECT_EQ(fake.err.str(), "");
}

TEST(Import, ARefusedCsvWritesNothingAndNamesEachLine) {
  testing::FakeCommandPorts fake;
  // The first row is good, yet nothing may be saved as long as another one is refused. All bad
  // rows are named in one run, not just the first.
  fake.files.files["films.csv"] = "ok,1\n,2\nzz,3\n";
  EXPECT_EQ(import(fake, {"films.csv", "neu.dat"}), 1);
  EXPECT_TRUE(fake.files.saved.empty());
  EXPECT_EQ(fake.err.str(),
            "films.csv:2: the title is empty\n"
            "films.csv:3: the title \"zz\" would end the list of films\n");
}

TEST(Import, NamesANameThatCannotBeReplacedInsteadOfAskingForForce) {
  testing::FakeCommandPorts fake;
  fake.files.files["films.csv"] = "neu,1\n";
  fake.files.refused["adir"] = failure::kPathFileAccess;  // as a directory is
  for (bool force : {false, true}) {
    // Both rounds share the ports, so the message of the first must be cleared before the second
    // is compared.
    fake.err.str("");
    EXPECT_EQ(import(fake, {"films.csv", "adir"}, force), 1);
    // The message is the same with and without --force, since forcing would not help with a name
    // that cannot be opened.
    EXPECT_EQ(fake.err.str(), "kasso: adir: access denied\n");
  }
  EXPECT_TRUE(fake.files.saved.empty());
}

TEST(Import, ReplacesAnExistingCatalogueOnlyWithForce) {
  testing::FakeCommandPorts fake;
  fake.files.files["films.csv"] = "neu,1\n";
  fake.files.files["kasso.dat"] = "alt,1,2,3\r\n";
  EXPECT_EQ(import(fake, {"films.csv"}), 1);
  EXPECT_EQ(fake.files.files["kasso.dat"], "alt,1,2,3\r\n");
  EXPECT_NE(fake.err.str().find("--force"), std::string::npos);
  EXPECT_EQ(import(fake, {"films.csv"}, true), 0);
  // Fields missing from the CSV row are written empty, so that the record still has the four
  // fields the reader needs.
  EXPECT_EQ(fake.files.files["kasso.dat"], "neu,1,,\r\n");
}

TEST(Import, SaysWhyAFileCannotBeReadOrWritten) {
  testing::FakeCommandPorts fake;
  EXPECT_EQ(import(fake, {"missing.csv"}), 1);
  EXPECT_EQ(fake.err.str(), "kasso: missing.csv: no such file, or not a regular file\n");

  testing::FakeCommandPorts full;
  full.files.files["films.csv"] = "neu,1\n";
  // The fault makes the write of the catalogue fail; the command reports it as a full disk.
  full.files.writeFault = testing::FakeFileSystem::Fault{0, 61};
  EXPECT_EQ(import(full, {"films.csv"}), 1);
  EXPECT_EQ(full.err.str(), "kasso: kasso.dat: disk full\n");
  // A failed write must not leave a file behind, not even a partial one.
  EXPECT_EQ(full.files.files.count("kasso.dat"), 0u);
}

TEST(Import, ReadsNoFileLargerThanACatalogueCanBe) {
  // Blank lines alone: only the size is wrong with the larger file.
  for (const std::size_t size : {kLargestInput, kLargestInput + 1}) {
    testing::FakeCommandPorts fake;
    // The film's row is 6 bytes long, so the blank lines fill the file to exactly the size wanted:
    // once the largest allowed, once a single byte more.
    fake.files.files["films.csv"] = "neu,1\n" + std::string(size - 6, '\n');
    const bool tooLarge = size > kLargestInput;
    EXPECT_EQ(import(fake, {"films.csv"}), tooLarge ? 1 : 0);
    EXPECT_EQ(fake.err.str(), tooLarge ? "kasso: films.csv: the file is larger than 16 MB, more "
                                         "than kasso reads (a catalogue of 200 films is far "
                                         "smaller)\n"
                                       : "");
    EXPECT_EQ(fake.files.files.count("kasso.dat"), tooLarge ? 0u : 1u);
  }
}

// The refusal is known at the film past 200: what follows it is never read, in UTF-8 and in
// another character set, also one whose characters the reads cut in two.
TEST(Import, ReadsAsFarAsTheFilmPastTwoHundredAndNoFurther) {
  std::string films;
  for (int i = 0; i < 250; ++i) films += "Film " + std::to_string(i) + ",90\n";
  // The films take 2890 bytes and a megabyte of blank lines follows, so reading on to the end
  // would show clearly in the count.
  const std::string utf8 = films + std::string(1024 * 1024, '\n');
  std::string utf16;
  // For ASCII text, UTF-16LE is each byte followed by a zero.
  for (char byte : utf8) utf16 += {byte, '\0'};
  struct Case {
    const char* encoding;  // "" for none
    const std::string& csv;
  };
  for (const Case& c : {Case{"", utf8}, Case{"ISO-8859-1", utf8}, Case{"UTF-16LE", utf16}}) {
    testing::FakeCommandPorts fake;
    fake.files.files["films.csv"] = c.csv;
    fake.files.readChunk = 4095;  // an odd number of bytes in each read
    CommandArguments arguments;
    arguments.operands = {"films.csv"};
    if (*c.encoding != '\0') arguments.values["--encoding"] = c.encoding;
    EXPECT_EQ(runImport(testing::forCommand("import", arguments), fake.ports), 1) << c.encoding;
    EXPECT_EQ(fake.err.str(), "films.csv:201: film 201: a catalogue holds at most 200 films\n")
        << c.encoding;
    // The limit is 8 times 2890, or 23120 bytes. Film 201 ends at byte 2302 in UTF-8, within the
    // first read of 4095, and at byte 4604 in UTF-16, within the second. That leaves room for some
    // reading ahead, but far less than the megabyte.
    EXPECT_LE(fake.files.bytesRead, 8 * films.size()) << c.encoding << ": of " << c.csv.size();
  }
}

// Takes the place of a command that has already written something when an allocation fails.
ExitStatus allocationFails(const CommandArguments&, CommandPorts& ports) {
  ports.out << "half";
  throw std::bad_alloc();
}

TEST(Import, ACommandOutOfMemorySaysSoAndEndsWithOne) {
  testing::FakeCommandPorts fake;
  // The exception must not get out of the wrapper, which turns it into a message with the
  // command's name and status 1. Output written before it is not taken back.
  EXPECT_EQ(runWithinMemory(allocationFails, "import", {}, fake.ports), 1);
  EXPECT_EQ(fake.err.str(), "kasso import: out of memory\n");
  EXPECT_EQ(fake.out.str(), "half");
}

}  // namespace
}  // namespace kasso
