/*
 * Runs the tapes command against an in-memory catalogue and compares exit status, output and error
 * text exactly. The films are summed by the recording number in the last field, and each sum can
 * be set against a tape length taken from an option or an environment variable. A table drives
 * most of the checks: every row gets its own fake ports, so no state passes from one case to the
 * next. Status 0 stands for a listing, 1 for a search that finds no room and 2 for a time that
 * cannot be read.
 */
#include "commands/tapes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/command_ports.h"

namespace kasso {
namespace {

// Number 12 adds up to 117 + 102 = 219, so Casablanca counts by its minutes although its h:mm
// field is empty. The expected listings have no line for number 2: the row after zz is left out.
// With it, the search for 149 minutes would succeed, as 240 - 1 leaves 239.
const std::string kCatalogue =
    "Alien,117,1:57,12\r\n"
    "Brazil,132,2:12,7\r\n"
    "Casablanca,102,,12\r\n"
    "Dune,?,?,3\r\n"
    "Eisblumen,92,1:32,3\r\n"
    "Metropolis,153,2:33,1\r\n"
    "zz,,,\r\n"
    "Nach dem Ende,1,0:01,2\r\n";

// Expected whenever the catalogue is read, even with status 0; the cases with status 2 lack it.
const std::string kUnknownDune =
    "kasso tapes: kasso.dat: \"Dune\" on number 3 has no real time (h:mm) or whole minutes; its "
    "length is unknown\n";

TEST(Tapes, SumsEachRecordingFindsTheBestFitAndRefusesATimeItCannotRead) {
  // Starts with the quote that closes the refused value, so each case supplies only the text up to
  // that value.
  const std::string noTime = "' is no time; give minutes (104) or hours and minutes (1:44)\n";
  struct Case {
    std::map<std::string, std::string> values, environment;
    int status;
    std::string out;
    std::string err;
  };
  // With 240 minutes, number 7 has 240 - 132 = 108 left: a room of 108 still lists it, 109 does
  // not. The --length option wins over KASSO_TAPE_LENGTH, and an empty variable counts as unset.
  const Case cases[] = {
      {{},
       {},
       0,
       "1: 1 film, 153 minutes\n3: 2 films, 92 minutes and 1 of unknown length\n7: 1 film, 132 "
       "minutes\n"
       "12: 2 films, 219 minutes\n",
       kUnknownDune},
      {{{"--length", "200"}},
       {},
       0,
       "1: 1 film, 153 minutes, 47 left\n3: 2 films, 92 minutes and 1 of unknown length, 108 left\n"
       "7: 1 film, 132 minutes, 68 left\n12: 2 films, 219 minutes, 19 over\n",
       kUnknownDune},
      // The least room that holds the film first; 240 minutes when no length is given.
      {{{"--room", "1:44"}},
       {},
       0,
       "7: 1 film, 132 minutes, 108 left\n3: 2 films, 92 minutes and 1 of unknown length, 148 "
       "left\n",
       kUnknownDune},
      {{{"--room", "108"}},
       {{"KASSO_TAPE_LENGTH", "4:00"}},
       0,
       "7: 1 film, 132 minutes, 108 left\n3: 2 films, 92 minutes and 1 of unknown length, 148 "
       "left\n",
       kUnknownDune},
      {{{"--room", "109"}, {"--length", "4:00"}},
       {{"KASSO_TAPE_LENGTH", "10"}},
       0,
       "3: 2 films, 92 minutes and 1 of unknown length, 148 left\n",
       kUnknownDune},
      {{{"--room", "149"}},
       {},
       1,
       "",
       kUnknownDune + "kasso tapes: kasso.dat: no recording has 149 minutes left\n"},
      {{},
       {{"KASSO_TAPE_LENGTH", "219"}},
       0,
       "1: 1 film, 153 minutes, 66 left\n3: 2 films, 92 minutes and 1 of unknown length, 127 left\n"
       "7: 1 film, 132 minutes, 87 left\n12: 2 films, 219 minutes, 0 left\n",
       kUnknownDune},
      {{},
       {{"KASSO_TAPE_LENGTH", ""}},
       0,
       "1: 1 film, 153 minutes\n3: 2 films, 92 minutes and 1 of unknown length\n7: 1 film, 132 "
       "minutes\n"
       "12: 2 films, 219 minutes\n",
       kUnknownDune},
      // Refused before the catalogue is read.
      {{{"--room", "1,44"}}, {}, 2, "", "kasso tapes: --room: '1,44" + noTime},
      {{{"--length", "-240"}}, {}, 2, "", "kasso tapes: --length: '-240" + noTime},
      {{},
       {{"KASSO_TAPE_LENGTH", "E-240"}},
       2,
       "",
       "kasso tapes: KASSO_TAPE_LENGTH: 'E-240" + noTime},
  };
  for (const Case& c : cases) {
    std::string given = "the case of";  // its options and variables, which tell the cases apart
    for (const auto& [name, value] : c.values) given += " " + name + "=" + value;
    for (const auto& [name, value] : c.environment) given += " " + name + "=" + value;
    SCOPED_TRACE(given);
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = kCatalogue;
    fake.environment = c.environment;
    CommandArguments arguments;
    arguments.values.insert(c.values.begin(), c.values.end());
    EXPECT_EQ(runTapes(testing::forCommand("tapes", arguments), fake.ports), c.status)
        << fake.err.str();
    EXPECT_EQ(fake.out.str(), c.out);
    EXPECT_EQ(fake.err.str(), c.err);
    // The command must leave the catalogue byte for byte as it was, also when it refuses its
    // arguments.
    EXPECT_EQ(fake.files.files["kasso.dat"], kCatalogue);
  }
}

TEST(Tapes, SaysOneMinuteInTheSingular) {
  testing::FakeCommandPorts fake;
  fake.files.files["kasso.dat"] = "Kurz,1,0:01,5\r\n";
  CommandArguments arguments;
  // A length of 2 less the 1 minute recorded leaves 1, so all three figures in the line are 1.
  arguments.values["--length"] = "2";
  EXPECT_EQ(runTapes(testing::forCommand("tapes", arguments), fake.ports), 0) << fake.err.str();
  EXPECT_EQ(fake.out.str(), "5: 1 film, 1 minute, 1 left\n");
}

}  // namespace
}  // namespace kasso
