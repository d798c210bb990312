// The commands of the shelf file over files in memory and a fixed today (2027-01-10): tape,
// lend, return, lent, the shelf in tapes, and check of a shelf file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/shelf_file.h"
#include "commands/check.h"
#include "commands/lend.h"
#include "commands/lent.h"
#include "commands/stats.h"
#include "commands/tape.h"
#include "commands/tapes.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

// Tape 12 holds two films, 117 + 102 = 219 minutes. Casablanca has no h:mm time, so its length
// comes from the minutes alone. With the usual 240 minutes that leaves 21, a number that returns
// in several tests.
const std::string kCatalogue =
    "Alien,117,1:57,12\r\n"
    "Brazil,132,2:12,7\r\n"
    "Casablanca,102,,12\r\n"
    "Eisblumen,92,1:32,3\r\n";
const std::string kHeader = "number,length,place,lent to,lent on,due,note\n";

// Builds arguments as if they had been parsed already. Only values is filled and not everyValue,
// which is enough for the commands here as none of them is given an option twice.
CommandArguments words(std::vector<std::string> operands,
                       std::map<std::string, std::string> values = {},
                       std::vector<std::string> options = {}) {
  CommandArguments arguments;
  arguments.operands = std::move(operands);
  arguments.values.insert(values.begin(), values.end());
  arguments.options.insert(options.begin(), options.end());
  return arguments;
}

// A command line refused, with its exit status and what it says.
struct Refusal {
  const char* name;
  CommandArguments arguments;
  int status;
  std::string err;
};

struct Ran {
  int status;
  std::string out, err;
};

// Runs the command over the catalogue and the shelf file (none when empty); the catalogue must
// come out byte for byte as it went in.
class ShelfCommands : public ::testing::Test {
 protected:
  // New for each test but shared by the runs within it, so the shelf file that one command writes
  // is what the next one reads.
  testing::FakeCommandPorts fake;

  void SetUp() override { fake.files.files["kasso.dat"] = kCatalogue; }

  Ran run(ExitStatus (*command)(const CommandArguments&, CommandPorts&),
          const CommandArguments& arguments) {
    // Cleared first, so a Ran holds the output of this one command and not of those before it.
    fake.out.str("");
    fake.err.str("");
    const int status = command(testing::forCommand(command, arguments), fake.ports);
    EXPECT_EQ(fake.files.files["kasso.dat"], kCatalogue);
    return {status, fake.out.str(), fake.err.str()};
  }
  // Creates an empty kasso.tapes when there is none. A test that wants to show that no file was
  // written has to ask with count, and before calling this.
  std::string shelf() { return fake.files.files["kasso.tapes"]; }
};

TEST_F(ShelfCommands, TapesTakeEachTapesOwnLengthListBlankTapesAndLeaveLentOnesOutOfRoom) {
  // One tape for each situation: 7 is lent and a day overdue on the fixed date, 12 and 99 have a
  // length of their own, and 100 is blank and without a length. Tape 3 has a film but no line
  // here.
  fake.files.files["kasso.tapes"] = kHeader +
                                    "7,3:00,,Anna,2027-01-02,2027-01-09,\n"
                                    "12,4:00,Regal 2,,,,\n"
                                    "99,2:00,,,,,\n"
                                    "100,,,,,,\n";
  struct Case {
    const char* name;
    CommandArguments arguments;
    int status;
    std::string out, err;
  };
  // A tape's own length goes before --length: tape 7 keeps 180 - 132 = 48 minutes left, while tape
  // 3 gets 100 - 92 = 8. For --room 0:40 tape 12 has too little with 21, and the others are sorted
  // by what is left: 120, 148, 240. For 2:30 nothing fits: tape 99 has 120 and tape 100 only the
  // 60 of --length. The lent tape 7 is not mentioned there, since its 48 would not do either.
  const Case cases[] = {
      {"OwnLengthsOnly",
       {},
       0,
       "3: 1 film, 92 minutes\n"
       "7: 1 film, 132 minutes, 48 left, lent to Anna on 2027-01-02, due 2027-01-09, overdue\n"
       "12: 2 films, 219 minutes, 21 left\n"
       "99: 0 films, 0 minutes, 120 left\n"
       "100: 0 films, 0 minutes\n",
       ""},
      {"TheLengthGivenForTheOthers", words({}, {{"--length", "100"}}), 0,
       "3: 1 film, 92 minutes, 8 left\n"
       "7: 1 film, 132 minutes, 48 left, lent to Anna on 2027-01-02, due 2027-01-09, overdue\n"
       "12: 2 films, 219 minutes, 21 left\n"
       "99: 0 films, 0 minutes, 120 left\n"
       "100: 0 films, 0 minutes, 100 left\n",
       ""},
      // 240 minutes where the shelf knows no length; the lent tape 7 would have room.
      {"RoomOnTapesThatAreThereTheBestFitFirst", words({}, {{"--room", "0:40"}}), 0,
       "99: 0 films, 0 minutes, 120 left\n3: 1 film, 92 minutes, 148 left\n"
       "100: 0 films, 0 minutes, 240 left\n",
       "kasso tapes: kasso.dat: 1 lent tape with room left out ('kasso lent' lists it)\n"},
      {"NoRoomOnTheLentTapeAlone", words({}, {{"--room", "2:30"}, {"--length", "1:00"}}), 1, "",
       "kasso tapes: kasso.dat: no recording has 150 minutes left\n"},
  };
  for (const Case& c : cases) {
    const Ran result = run(runTapes, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

TEST_F(ShelfCommands, TapeShowsATapeAndSetsItsLengthPlaceAndNote) {
  Ran result = run(runTape, words({"12"}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Alien                                    117        1:57           12\n"
            "Casablanca                               102                       12\n"
            "12: 2 films, 219 minutes, 21 left\n"
            "length: not known; what is left is of 4:00\n");
  // Asked before the first call of shelf, which would create the entry.
  EXPECT_EQ(fake.files.files.count("kasso.tapes"), 0u);  // showing writes nothing

  // The tape is now 180 minutes long, so its 219 minutes run 39 over. The note begins with an
  // equals sign: the file holds it behind an apostrophe, which spreadsheets take as the mark of
  // plain text, and the command shows it without.
  result = run(runTape,
               words({"12"}, {{"--length", "3:00"}, {"--place", "Regal 2"}, {"--note", "=Kopie"}}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(result.out.find("12:")),
            "12: 2 films, 219 minutes, 39 over\nlength: 3:00\nplace: Regal 2\nnote: =Kopie\n");
  EXPECT_EQ(shelf(), kHeader + "12,3:00,Regal 2,,,,'=Kopie\n");

  // An empty text clears one; a tape with films that the shelf knows nothing of leaves it.
  run(runTape, words({"12"}, {{"--length", ""}, {"--note", ""}}));
  EXPECT_EQ(shelf(), kHeader + "12,,Regal 2,,,,\n");
  run(runTape, words({"12"}, {{"--place", ""}}));
  EXPECT_EQ(shelf(), kHeader);

  // Any text is kept exactly and shown escaped.
  result = run(runTape, words({"12"}, {{"--place", "\x1B[2J\u202E=HYPERLINK(\"x\")"}}));
  EXPECT_EQ(result.out.substr(result.out.find("place:")),
            "place: \\033[2J\\u202e=HYPERLINK(\"x\")\n");
  // The quotes are doubled and the field is quoted, as in any CSV file. The control characters are
  // stored as they are; only the display escapes them.
  EXPECT_EQ(shelf(), kHeader + "12,,\"\x1B[2J\u202E=HYPERLINK(\"\"x\"\")\",,,,\n");
  // Clears the place again, so that tape 99 below starts from a file with the header alone.
  run(runTape, words({"12"}, {{"--place", ""}}));

  // A number that no film has is a blank tape, and stays one.
  fake.environment["KASSO_TAPE_LENGTH"] = "180";
  // Setting an empty place is enough to make the tape known. Its line is kept though all fields
  // but the number are empty, unlike that of tape 12: without it nothing would record that tape 99
  // exists.
  result = run(runTape, words({"99"}, {{"--place", ""}}));
  EXPECT_EQ(result.out,
            "99: 0 films, 0 minutes, 180 left\nlength: not known; what is left is of 3:00\n");
  EXPECT_EQ(shelf(), kHeader + "99,,,,,,\n");
}

TEST_F(ShelfCommands, TapeRefusesWhatCannotBeATapeOrASetting) {
  // Status 2 is for an option that cannot be read as a time, status 1 for a tape or text that
  // cannot be used. The place is one character over the 255 that are kept.
  const Refusal cases[] = {
      {"NoSuchTape", words({"77"}), 1,
       "kasso tape: kasso.dat: no tape 77: no film has that number and the shelf does not know "
       "it\n"},
      {"NoTime", words({"12"}, {{"--length", "E-180"}}), 2,
       "kasso tape: --length: 'E-180' is no time; give minutes (104) or hours and minutes "
       "(1:44)\n"},
      {"NumberCodePage437Lacks", words({"5€"}), 1,
       "kasso tape: code page 437 has no character U+20AC '€', so no film has the number "
       "'5€'\n"},
      {"EmptyNumber", words({""}), 1, "kasso tape: the tape's number is empty\n"},
      {"LongPlace", words({"12"}, {{"--place", std::string(256, 'x')}}), 1,
       "kasso tape: the place is 256 characters long; at most 255 are kept\n"},
      {"NoteNotUtf8", words({"12"}, {{"--note", "\xFF"}}), 1,
       "kasso tape: the note is not UTF-8 text\n"},
  };
  for (const Refusal& c : cases) {
    const Ran result = run(runTape, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    // The cases share one fixture, so a file written by one of them would also show in all that
    // follow.
    EXPECT_EQ(fake.files.files.count("kasso.tapes"), 0u) << c.name;
  }
}

TEST_F(ShelfCommands, LendReturnAndLentFollowTheLoanOfAWholeTape) {
  // The day of the loan comes from the fake clock, the due date from --until.
  Ran result = run(runLend, words({"12", "Anna"}, {{"--until", "2027-02-01"}}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "kasso lend: kasso.dat: tape 12: lent to Anna on 2027-01-10, due 2027-02-01\n");
  EXPECT_EQ(shelf(), kHeader + "12,,,Anna,2027-01-10,2027-02-01,\n");

  result = run(runTape, words({"12"}));
  EXPECT_EQ(result.out.substr(result.out.find("12:")),
            "12: 2 films, 219 minutes, 21 left, lent to Anna on 2027-01-10, due 2027-02-01\n"
            "length: not known; what is left is of 4:00\n");
  result = run(runLend, words({"12", "Bo"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kasso lend: kasso.dat: tape 12 is lent already: lent to Anna on 2027-01-10, due "
            "2027-02-01\n");
  // A name may be any text: it is kept exactly and shown escaped.
  EXPECT_EQ(run(runLend, words({"7", "\x1B]0;x\a\u202EBo, \"B\""})).status, 0);
  EXPECT_EQ(shelf(), kHeader +
                         "7,,,\"\x1B]0;x\a\u202E"
                         "Bo, \"\"B\"\"\",2027-01-10,,\n"
                         "12,,,Anna,2027-01-10,2027-02-01,\n");

  // One day after the due date of tape 12. Tape 7 was lent without a due date and so never becomes
  // overdue.
  fake.clock.day = {2027, 2, 2};
  result = run(runLent, words({}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "7: lent to \\033]0;x\\a\\u202eBo, \"B\" on 2027-01-10\n"
            "  Brazil                                   132        2:12           7\n"
            "12: lent to Anna on 2027-01-10, due 2027-02-01, overdue\n"
            "  Alien                                    117        1:57           12\n"
            "  Casablanca                               102                       12\n");
  // Over several catalogues each line after its file's name; one that cannot be read is passed.
  fake.files.files["b.dat"] = "Dune,137,2:17,1\r\n";
  // With --overdue only tape 12 is left. b.dat has no shelf file and adds nothing, and the missing
  // fehlt.dat is reported without changing the status, since something was listed.
  result = run(runLent, words({"b.dat", "kasso.dat", "fehlt.dat"}, {}, {"--overdue"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "kasso.dat: 12: lent to Anna on 2027-01-10, due 2027-02-01, overdue\n"
            "kasso.dat:   Alien                                    117        1:57           12\n"
            "kasso.dat:   Casablanca                               102                       12\n");
  EXPECT_EQ(result.err, "kasso: fehlt.dat: no such file, or not a regular file\n");

  result = run(runReturn, words({"12"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "kasso return: kasso.dat: tape 12 is back: it was lent to Anna on 2027-01-10, due "
            "2027-02-01, overdue\n");
  // The second return of the same tape is refused, as the first one ended the loan.
  EXPECT_EQ(run(runReturn, words({"12"})).err, "kasso return: kasso.dat: tape 12 is not lent\n");
  // Tape 7 is still lent but not overdue, and an empty list ends with 1.
  EXPECT_EQ(run(runLent, words({}, {}, {"--overdue"})).status, 1);
  run(runReturn, words({"7"}));
  // Both tapes have films and no other settings, so with the loans their lines go as well.
  EXPECT_EQ(shelf(), kHeader);
  result = run(runLent, words({}));
  EXPECT_EQ(result.status, 1);
  // Nothing lent is told by the status alone, with no word on out or err.
  EXPECT_EQ(result.out + result.err, "");
}

TEST_F(ShelfCommands, LendRefusesNoTapeNoNameAndNoDate) {
  // A name of blanks counts as empty. 2027 is no leap year, so 29 February is refused just like a
  // date in another notation.
  const Refusal cases[] = {
      {"NoSuchTape", words({"77", "Anna"}), 1,
       "kasso lend: kasso.dat: no tape 77: no film has that number and the shelf does not know "
       "it\n"},
      {"NoName", words({"12", " "}), 2, "kasso lend: the name to lend the tape to is empty\n"},
      {"NoDate", words({"12", "Anna"}, {{"--until", "1.2.2027"}}), 2,
       "kasso lend: --until: '1.2.2027' is no date; give it as YYYY-MM-DD (2027-02-01)\n"},
      {"NoDay", words({"12", "Anna"}, {{"--until", "2027-02-29"}}), 2,
       "kasso lend: --until: '2027-02-29' is no date; give it as YYYY-MM-DD (2027-02-01)\n"},
  };
  for (const Refusal& c : cases) {
    const Ran result = run(runLend, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
  EXPECT_EQ(run(runReturn, words({"77"})).err,
            "kasso return: kasso.dat: no tape 77: no film has that number and the shelf does not "
            "know it\n");
  EXPECT_EQ(fake.files.files.count("kasso.tapes"), 0u);
}

TEST_F(ShelfCommands, AMisreadShelfIsChangedOnlyWithForceAndThenKeptAsABackup) {
  const std::string misread = kHeader + "12,E-240,,,,,\n";
  fake.files.files["kasso.tapes"] = misread;
  Ran result = run(runLend, words({"12", "Anna"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kasso.tapes:2: length: 'E-240' is no time; write minutes (240) or h:mm (4:00)\n"
            "kasso: kasso.tapes: not changed, as kasso misreads the file ('kasso check "
            "kasso.dat' shows how); --force changes it all the same\n");
  EXPECT_EQ(shelf(), misread);

  // Commands that only read it use what reads, and say so.
  result = run(runTapes, words({}));
  EXPECT_EQ(result.err,
            "kasso tapes: kasso.tapes: 1 problem ('kasso check kasso.dat' shows them); what "
            "reads is used\n");

  result = run(runLend, words({"12", "Anna"}, {}, {"--force"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "kasso: kasso.tapes: the version it replaces is kept as kasso.tapes.~1~\n"
            "kasso lend: kasso.dat: tape 12: lent to Anna on 2027-01-10\n");
  // The unreadable length is gone from the new file; the backup below is the only place that still
  // has it.
  EXPECT_EQ(shelf(), kHeader + "12,,,Anna,2027-01-10,,\n");
  EXPECT_EQ(fake.files.files["kasso.tapes.~1~"], misread);
}

TEST_F(ShelfCommands, AChangeHoldsTheCataloguesLockFromBeforeItsLoadsThroughTheSave) {
  // As if another process held the lock: the change is refused and the message names the process.
  fake.files.lockHolders["kasso.dat"] = 4711;
  EXPECT_EQ(run(runTape, words({"12"}, {{"--length", "3:00"}})).err,
            "kasso: kasso.dat: another kasso (process 4711) is changing it; nothing was "
            "written\n");
  fake.files.lockHolders.clear();
  // Gives the shelf a file to read, so that its reads show in the log.
  fake.files.files["kasso.tapes"] = kHeader;
  fake.files.log.clear();
  EXPECT_EQ(run(runTape, words({"12"}, {{"--length", "3:00"}})).status, 0);
  // The order is the point: with the lock taken after the reads, or released before the commit,
  // another kasso could save in between and its change would be overwritten. The lock is the
  // catalogue's, though only the shelf file is changed.
  EXPECT_EQ(fake.files.log, (std::vector<std::string>{"lock kasso.dat", "read kasso.dat",
                                                      "read kasso.tapes", "read kasso.tapes",
                                                      "commit kasso.tapes", "unlock kasso.dat"}));
}

TEST_F(ShelfCommands, CheckChecksTheShelfFileBesideTheCatalogue) {
  Ran result = run(runCheck, words({}));
  const std::string sharedNumber =
      "kasso.dat:3: note: the number \"12\" is also the number of the film on line 1: n finds "
      "only that one\n";
  // Without a shelf file check says nothing of one.
  EXPECT_EQ(result.out, "kasso.dat: 4 films, no problems, 1 note\n");  // no shelf file: as before
  EXPECT_EQ(result.err, sharedNumber);
  EXPECT_EQ(result.status, 0);  // a shared number is a note

  // The line of tape 12 ends after two fields; missing fields at the end count as empty and are no
  // problem.
  fake.files.files["kasso.tapes"] = kHeader + "12,4:00\n99,,,,,,\n";
  result = run(runCheck, words({}));
  EXPECT_EQ(result.out,
            "kasso.dat: 4 films, no problems, 1 note\nkasso.tapes: 2 tapes, no problems\n");
  EXPECT_EQ(result.err, sharedNumber);

  // Two problems and not three: the second line of tape 12 is left out, so its impossible month 13
  // is not reported on top. The short header is a problem, but the tape under it is still read.
  fake.files.files["kasso.tapes"] = "number,length\n12,4:00\n12,3:00,,,2027-13-01\n";
  result = run(runCheck, words({}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "kasso.dat: 4 films, no problems, 1 note\nkasso.tapes: 1 tape, 2 problems\n");
  EXPECT_EQ(
      result.err,
      sharedNumber +
          "kasso.tapes:1: the header is not \"number,length,place,lent to,lent on,due,note\"\n"
          "kasso.tapes:3: tape 12 is on line 2 already; this line is left out\n");

  // One byte over the limit, and empty lines only, so the size is the one reason to refuse it.
  fake.files.files["kasso.tapes"] = std::string(kShelfFileBytes + 1, '\n');
  result = run(runCheck, words({}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            sharedNumber +
                "kasso: kasso.tapes: the file is larger than 1 MB, more than the tapes of a "
                "catalogue need; kasso does not read it\n");
}

TEST_F(ShelfCommands, StatsSumTheCataloguesAndNameTheTitlesOnSeveralTapesWithTheirFiles) {
  // Only tape 7 and the blank tape 99 have a known length, 3:00 + 4:00 = 7:00 together.
  fake.files.files["kasso.tapes"] = kHeader + "7,3:00,,Anna,2027-01-02,2027-01-09,\n99,4:00\n";
  fake.files.files["b.dat"] = "Brazil,132,2:12,1\r\nDune,?,?,2\r\n";
  Ran result = run(runStats, words({"kasso.dat", "b.dat", "fehlt.dat"}));
  EXPECT_EQ(result.status, 0);
  // The sums run over both files: 443 minutes in kasso.dat and 132 in b.dat make 575, or 9:35, and
  // Dune without a readable length is counted apart. The fill compares only tapes of known length
  // with their own films: the 132 minutes on tape 7 are 31% of 420. The missing third file is
  // passed over, and the status stays 0.
  EXPECT_EQ(result.out,
            "films: 6\n"
            "tapes: 6 (5 with films, 1 blank)\n"
            "running time: 9:35 (575 minutes)\n"
            "films of unknown length: 1\n"
            "fill of the tapes of known length (2): 2:12 of 7:00, 31%\n"
            "lent: 1 tape, 1 overdue\n"
            "titles on more than one tape:\n"
            "  Brazil: kasso.dat 7, b.dat 1\n");
  EXPECT_EQ(result.err, "kasso: fehlt.dat: no such file, or not a regular file\n");

  result = run(runStats, words({"b.dat"}));
  EXPECT_EQ(result.out,
            "films: 2\n"
            "tapes: 2 (2 with films, 0 blank)\n"
            "running time: 2:12 (132 minutes)\n"
            "films of unknown length: 1\n"
            "fill: no tape's length is known ('kasso tape NUMBER --length TIME' gives one)\n"
            "lent: 0 tapes, 0 overdue\n"
            "titles on more than one tape: none\n");
  // With no catalogue left to sum the same missing file ends the run with 2.
  EXPECT_EQ(run(runStats, words({"fehlt.dat"})).status, 2);
}

}  // namespace
}  // namespace kasso
