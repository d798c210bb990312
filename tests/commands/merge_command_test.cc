/*
 * Runs the merge command from its command line down to the saved files. Each test hands the merge
 * helper the words and a map of files and gets back the status, err and every file as it stands
 * afterwards, so a comparison of the whole map also catches a file that should not have been
 * touched or created. Covered are the three-way merge of catalogues and of shelf files, the union
 * of two files, and the refusals. Status 1 has two meanings here: a conflict, where the result is
 * written all the same, and a refusal, where nothing is.
 */
#include "commands/merge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "support/command_ports.h"

namespace kasso {
namespace {

using Files = std::map<std::string, std::string>;

// The records stand in the order of their titles, and the merged results below keep that order.
const std::string kBase = "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDune,137,2:17,3\r\n";

struct MergeRun {
  int status;
  Files files;
  std::string err;
};

MergeRun merge(std::vector<std::string_view> words, const Files& files) {
  testing::FakeCommandPorts fake;
  fake.files.files = files;
  words.insert(words.begin(), "merge");
  const int status =
      runCommandLine(words, fake.ports, [](const std::string&) { return exit_status::kUsage; });
  // Holds for each run in these tests: what merge has to say goes to err, and its result into a
  // file.
  EXPECT_EQ(fake.out.str(), "");
  return {status, fake.files.files, fake.err.str()};
}

TEST(MergeCommand, WritesBothVersionsChangesIntoOurs) {
  // Ours adds Zardoz and theirs takes out Brazil. The changes touch different films, so both are
  // applied, and only ours is rewritten.
  const std::string ours = kBase + "Zardoz,105,1:45,9\r\n";
  const std::string theirs = "Alien,117,1:57,12\r\nDune,137,2:17,3\r\n";
  const MergeRun run =
      merge({"base", "ours", "theirs"}, {{"base", kBase}, {"ours", ours}, {"theirs", theirs}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files,
            (Files{{"base", kBase},
                   {"ours", "Alien,117,1:57,12\r\nDune,137,2:17,3\r\nZardoz,105,1:45,9\r\n"},
                   {"theirs", theirs}}));
}

TEST(MergeCommand, AConflictEndsWith1AfterWritingAWholeCatalogueThatKeepsEveryNewFilm) {
  // Ours changed the length of Brazil from 132 to 142 while theirs removed the film. The changed
  // record wins, as dropping it would lose an edit; the status tells the caller that a decision
  // was made.
  const std::string ours = "Alien,117,1:57,12\r\nBrazil,142,2:22,7\r\nDune,137,2:17,3\r\n";
  const std::string theirs = "Alien,117,1:57,12\r\nDune,137,2:17,3\r\n";
  const MergeRun run =
      merge({"base", "ours", "theirs"}, {{"base", kBase}, {"ours", ours}, {"theirs", theirs}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "kasso merge: ours: \"Brazil\" (7): ours replaced it by \"Brazil\", theirs took it out: "
      "\"Brazil\" kept\n");
  EXPECT_EQ(run.files.at("ours"), ours);
}

TEST(MergeCommand, TheUnionPutsBackWhatFileLacksAndLeavesOtherAsItIs) {
  // Lacks Brazil and Dune, hence the 2 films of the message. They are put in at their places by
  // title and not at the end.
  const std::string file = "Alien,117,1:57,12\r\nZardoz,105,1:45,9\r\n";
  const MergeRun run =
      merge({"--union", "copy.dat", "films.dat"}, {{"copy.dat", kBase}, {"films.dat", file}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files, (Files{{"copy.dat", kBase},
                              {"films.dat",
                               "Alien,117,1:57,12\r\nBrazil,132,2:12,7\r\nDune,137,2:17,3\r\n"
                               "Zardoz,105,1:45,9\r\n"}}));
  EXPECT_EQ(run.err,
            "kasso merge: films.dat: 2 films of copy.dat put in (a film that one of them had taken "
            "out is back: remove it if it should go)\n");
  // A second union finds nothing to add and still ends with 0. It uses the form with the equals
  // sign.
  const MergeRun again = merge({"--union=copy.dat", "films.dat"}, run.files);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "kasso merge: films.dat: it has every film of copy.dat already\n");
  // Without a FILE the union goes into kasso.dat, here an empty one that ends up as a copy of the
  // other.
  EXPECT_EQ(merge({"--union", "copy.dat"}, {{"copy.dat", kBase}, {"kasso.dat", ""}})
                .files.at("kasso.dat"),
            kBase);
}

TEST(MergeCommand, MergesShelfFilesLineByTapeKeepingOursWhereBothChangedATape) {
  // The files have the same names as in the catalogue tests and no option says what they are, so
  // the content decides that they are merged as shelf files.
  const std::string header = "number,length,place,lent to,lent on,due,note\n";
  const std::string base = header + "1,1:00,,,,,\n2,1:00,Keller,,,,\n";
  const std::string ours = header + "1,1:30,,,,,\n2,1:00,Keller,,,,\n";
  const std::string theirs = header + "1,2:00,,,,,\n2,1:00,Regal,,,,\n3,4:00,,,,,\n";
  // Line by line: both sides changed tape 1, so ours (1:30) stays and the other line is quoted in
  // err. Only theirs changed tape 2, so Regal is taken, and tape 3 is new and added.
  const MergeRun run =
      merge({"base", "ours", "theirs"}, {{"base", base}, {"ours", ours}, {"theirs", theirs}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.files.at("ours"), header + "1,1:30,,,,,\n2,1:00,Regal,,,,\n3,4:00,,,,,\n");
  EXPECT_EQ(run.err,
            "kasso merge: ours: tape 1: both changed its line; ours is kept, theirs has "
            "1,2:00,,,,,\n");
  // With theirs equal to base the change of tape 1 is on one side only, which is no conflict.
  EXPECT_EQ(merge({"base", "ours", "base"}, {{"base", base}, {"ours", ours}}).status, 0);
}

TEST(MergeCommand, RefusesAMisreadVersionUnlessForcedAndAWrongNumberOfOperands) {
  // Five fields, then three: the reader runs them together.
  const std::string misread = "Alien,117,1:57,12,x\r\nDune,137,2:17\r\n";
  const Files files{{"base", kBase}, {"ours", kBase}, {"theirs", misread}};
  const MergeRun refused = merge({"base", "ours", "theirs"}, files);
  EXPECT_EQ(refused.status, 1);
  // A refusal leaves all three files as they were, unlike a conflict.
  EXPECT_EQ(refused.files, files);
  EXPECT_NE(refused.err.find("theirs: not merged, as the reader misreads the file ('kasso check "
                             "theirs' shows how); --force merges it all the same\n"),
            std::string::npos)
      << refused.err;
  const MergeRun forced = merge({"--force", "base", "ours", "theirs"}, files);
  EXPECT_EQ(forced.files.at("ours"), "Alien,117,1:57,12\r\nx,Dune,137,2:17\r\n");
  EXPECT_EQ(forced.files.at("theirs"), misread);

  struct Case {
    std::vector<std::string_view> words;
    std::string err;
  };
  // The usage shown is that of the form used: three operands without --union, at most one file
  // beside it.
  const Case cases[] = {
      {{"base", "ours"},
       "kasso merge: missing argument (usage: kasso merge BASE OURS THEIRS)\nTry 'kasso "
       "--help'.\n"},
      {{"--union", "other", "a", "b"},
       "kasso merge: unexpected argument 'b' (usage: kasso merge --union OTHER [FILE])\nTry "
       "'kasso --help'.\n"},
  };
  for (const Case& c : cases) {
    const MergeRun run = merge(c.words, files);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.files, files) << c.err;
  }
}

}  // namespace
}  // namespace kasso
