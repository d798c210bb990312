// The shelf commands on the real binary and the real file system: many at once on one shelf,
// and a walk through the demo as a new user would take it, the catalogue left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;

// Being a set, the result ignores the order of the lines and counts a repeated line once, so
// commands that finish in any order can be compared with a fixed expectation.
std::set<std::string> linesOf(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// A scratch directory with its own copy of the demo catalogue, so the commands never write to the
// source tree; demo keeps the original bytes to compare with afterwards.
struct DemoDirectory {
  testing::ScratchDirectory scratch{"kasso-shelf"};
  std::string demo = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  DemoDirectory() {
    std::filesystem::copy_file(KASSO_SOURCE_DIR "/demo/kasso.dat", scratch.path + "/kasso.dat");
  }
  // What the shell line says on both streams, run in the directory in the C locale.
  std::string run(const std::string& line) const {
    // The line runs after k is set, so a test writes "$k" for the binary.
    return testing::runShell("cd " + shellQuote(scratch.path) +
                             " && export LC_ALL=C.UTF-8 LANGUAGE= && k=" +
                             shellQuote(KASSO_BINARY) + " && " + line + " 2>&1");
  }
};

TEST(ShelfEndToEnd, TwentyLendsAndLengthsAtOnceKeepEveryTapeAndLeaveNoFileBehind) {
  const DemoDirectory directory;
  // Each background command echoes its tape number and exit status only if it fails, and wait
  // holds the shell until all twenty have ended. Empty output thus means twenty successes.
  EXPECT_EQ(directory.run("for i in $(seq 1 10); do { \"$k\" lend $i \"Leser $i\" || echo "
                          "\"lend $i ended with $?\"; } & done; for i in $(seq 11 20); do { "
                          "\"$k\" tape $i --length 3:00 >/dev/null || echo \"tape $i ended with "
                          "$?\"; } & done; wait"),
            "");
  // The heading and one record for each tape: an update lost between two processes would leave a
  // line missing.
  std::set<std::string> expected{"number,length,place,lent to,lent on,due,note"};
  const std::string today = directory.run("date +%F");
  // The first 10 characters of today are the date without its newline; tape 3 gives "3,,,Leser 3,"
  // then the date and two empty fields.
  for (int i = 1; i <= 10; ++i)
    expected.insert(std::to_string(i) + ",,,Leser " + std::to_string(i) + "," +
                    today.substr(0, 10) + ",,");
  for (int i = 11; i <= 20; ++i) expected.insert(std::to_string(i) + ",3:00,,,,,");
  EXPECT_EQ(linesOf(testing::fileBytes(directory.scratch.path + "/kasso.tapes")), expected);
  EXPECT_EQ(testing::fileBytes(directory.scratch.path + "/kasso.dat"), directory.demo);
  EXPECT_EQ(testing::entriesIn(directory.scratch.path), 2);  // no lock, backup or temporary file
}

TEST(ShelfEndToEnd, ANewUserPutsTapesOnTheShelfLendsOneAndFindsATitleOnTwoTapes) {
  const DemoDirectory directory;
  EXPECT_EQ(directory.run("\"$k\" tape 31 --length 3:00 --place 'Regal 2'"),
            "31: 0 films, 0 minutes, 180 left\nlength: 3:00\nplace: Regal 2\n");
  EXPECT_EQ(directory.run("\"$k\" tape 99 --length 4:00"),
            "99: 0 films, 0 minutes, 240 left\nlength: 4:00\n");
  // The redirection before the pipe is needed because the one that run() appends reaches only sed,
  // which cuts out the day of lending.
  EXPECT_EQ(directory.run("\"$k\" lend 5 Anna --until 2027-02-01 2>&1 | sed 's/ on [-0-9]*//'"),
            "kasso lend: kasso.dat: tape 5: lent to Anna, due 2027-02-01\n");
  // 1:44 asks for 104 minutes, so tapes 99 and 31 qualify. Tape 5 is lent and only counted. The
  // leading "\n" in the searches keeps "5: " from matching the end of "15: ".
  const std::string room = directory.run("\"$k\" tapes --room 1:44");
  EXPECT_NE(room.find("\n99: 0 films, 0 minutes, 240 left\n"), std::string::npos) << room;
  EXPECT_NE(room.find("\n31: 0 films, 0 minutes, 180 left\n"), std::string::npos) << room;
  EXPECT_EQ(room.find("\n5: "), std::string::npos) << room;
  EXPECT_NE(room.find("1 lent tape with room left out"), std::string::npos) << room;
  const std::string lent = directory.run("\"$k\" lent; echo \"status $?\"");
  EXPECT_NE(lent.find("5: lent to Anna on "), std::string::npos) << lent;
  EXPECT_NE(lent.find(", due 2027-02-01"), std::string::npos) << lent;
  EXPECT_NE(lent.find("\n  Die Br\u00FCcke von Altenau"), std::string::npos) << lent;
  EXPECT_NE(lent.find("status 0\n"), std::string::npos) << lent;
  // The three tapes are 31, 99 and 5, the ones the commands above recorded.
  EXPECT_EQ(directory.run("\"$k\" check"),
            "kasso.dat: 30 films, no problems\nkasso.tapes: 3 tapes, no problems\n");
  EXPECT_EQ(testing::fileBytes(directory.scratch.path + "/kasso.dat"), directory.demo);

  // This changes the catalogue, so it must follow the byte comparison. Tape 99 now holds a film,
  // which leaves 31 as the one blank tape of 32.
  directory.run("\"$k\" add 'Das Haus am Deich' 112 1:52 99");
  const std::string stats = directory.run("\"$k\" stats");
  EXPECT_NE(stats.find("tapes: 32 (31 with films, 1 blank)\n"), std::string::npos) << stats;
  EXPECT_NE(stats.find("titles on more than one tape:\n  Das Haus am Deich: 1, 99\n"),
            std::string::npos)
      << stats;
}

}  // namespace
}  // namespace kasso
