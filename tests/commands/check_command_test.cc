/*
 * Checks the check command: it reads a catalogue from fake files, writes a one-line summary to the
 * output and the problems and notes to the error stream. Problems make it end with 1, while notes
 * alone leave the exit status at 0. The cases feed raw bytes, since line ends and field counts are
 * what is being judged. Limits on how much is read and how much is shown are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "commands/check.h"
#include "support/command_ports.h"
#include "support/fakes.h"

namespace kasso {
namespace {

// Stores the bytes as films.dat and names that file as the operand, so messages start with
// films.dat and not with the default kasso.dat.
int check(testing::FakeCommandPorts& fake, const std::string& bytes) {
  fake.files.files["films.dat"] = bytes;
  CommandArguments arguments;
  arguments.operands = {"films.dat"};
  return runCheck(testing::forCommand("check", arguments), fake.ports);
}

TEST(CheckCommand, SaysNoProblemsForASoundFile) {
  testing::FakeCommandPorts fake;
  EXPECT_EQ(check(fake, "a,1,2,3\r\nb,4,5,6\r\n"), 0);
  EXPECT_EQ(fake.out.str(), "films.dat: 2 films, no problems\n");
  EXPECT_EQ(fake.err.str(), "");
}

TEST(CheckCommand, GivesEachProblemAsFileLineMessage) {
  testing::FakeCommandPorts fake;
  // LF alone does not end a record, so the fourth field of the first film is "3\nb". That leaves
  // 4, 5 and 6 for a second record, which lacks one field: one film and two problems.
  EXPECT_EQ(check(fake, "a,1,2,3\nb,4,5,6\r\n"), 1);
  EXPECT_EQ(fake.out.str(), "films.dat: 1 film, 2 problems\n");
  const std::string err = fake.err.str();
  EXPECT_EQ(err.rfind("films.dat:1: the line ends with LF alone", 0), 0u) << err;
  EXPECT_NE(err.find("\nfilms.dat:2: the last record has 3 of its 4 fields"), std::string::npos)
      << err;
}

// The refusal is known at the record past the 200th: what follows it is never read.
TEST(CheckCommand, ReadsAsFarAsTheRecordPastTheTwoHundredthAndNoFurther) {
  testing::FakeCommandPorts fake;
  const std::string records = testing::catalogueRecords(250);
  // Four MiB of commas follow the 250 records. If they were read, bytesRead would go far past the
  // bound below, which leaves room for reading ahead in blocks.
  EXPECT_EQ(check(fake, records + std::string(4 * 1024 * 1024, ',')), 1);
  EXPECT_EQ(fake.err.str(),
            "films.dat:201: record 201: kasso holds at most 200 films and refuses the file\n");
  EXPECT_EQ(fake.out.str(), "films.dat: 200 films, 1 problem\n");
  EXPECT_LE(fake.files.bytesRead, 4 * records.size());
}

TEST(CheckCommand, SaysWhenNotEveryProblemIsShown) {
  testing::FakeCommandPorts fake;
  std::string bytes;
  for (int line = 0; line < 3000; ++line) bytes += "x\n";
  EXPECT_EQ(check(fake, bytes + ",1,2,3\r\n"), 1);
  EXPECT_EQ(fake.out.str(), "films.dat: 1 film, 6000 problems, 1 note\n");
  const std::string err = fake.err.str();
  // All 6000 problems are counted in the summary, but the error stream has 1001 lines: the 1000
  // shown and the closing line that says so.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1001);
  EXPECT_TRUE(err.ends_with("\nkasso check: films.dat: only the first 1000 problems are shown\n"))
      << err.substr(err.size() - 200);
}

// Several films on one tape, and a title wider than its column, work: notes, exit 0.
TEST(CheckCommand, NotesWhatWorksButMaySurpriseAndEndsWithZero) {
  const std::string bytes = "Alien,117,1:57,12\r\nBrazil,132,2:12,12\r\nDune,137,2:17,12\r\n" +
                            std::string(42, 'T') + ",1,1,3\r\n";
  testing::FakeCommandPorts fake;
  EXPECT_EQ(check(fake, bytes), 0);
  EXPECT_EQ(fake.out.str(), "films.dat: 4 films, no problems, 3 notes\n");
  const std::string err = fake.err.str();
  EXPECT_EQ(err.rfind("films.dat:2: note: the number \"12\" is also the number of the film on "
                      "line 1: n finds only that one\nfilms.dat:3: note: ",
                      0),
            0u)
      << err;
  EXPECT_NE(err.find("\nfilms.dat:4: note: the title is 42 characters long"), std::string::npos)
      << err;

  // --quiet leaves the notes out; a problem beside them still ends with 1.
  testing::FakeCommandPorts quiet;
  quiet.files.files["films.dat"] = bytes + "zz,,,\r\nZorro,1,1,1\r\n";
  CommandArguments arguments;
  arguments.operands = {"films.dat"};
  arguments.options.insert("--quiet");
  EXPECT_EQ(runCheck(testing::forCommand("check", arguments), quiet.ports), 1);
  EXPECT_EQ(quiet.out.str(), "films.dat: 4 films, 1 problem\n");
  EXPECT_EQ(quiet.err.str().find("note:"), std::string::npos) << quiet.err.str();
  EXPECT_EQ(quiet.err.str().rfind("films.dat:5: the title \"zz\" ends the list here", 0), 0u)
      << quiet.err.str();
}

TEST(CheckCommand, AFileThatCannotBeReadIsNamed) {
  testing::FakeCommandPorts fake;
  CommandArguments arguments;
  // Without an operand the command falls back to kasso.dat, which this fake doesn't hold.
  EXPECT_EQ(runCheck(testing::forCommand("check", arguments), fake.ports), 1);
  EXPECT_EQ(fake.err.str(), "kasso: kasso.dat: no such file, or not a regular file\n");
  EXPECT_EQ(fake.out.str(), "");
}

}  // namespace
}  // namespace kasso
