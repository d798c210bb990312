// How often the real binary opens a catalogue that it changes, counted by strace: once for the
// load and its check, once for the comparison before the save's rename.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;

TEST(CatalogueOpens, AnAddReadsItsCatalogueOnceAndOnceMoreBeforeTheRename) {
  // LeakSanitizer does not work under ptrace.
  if (testing::runShell("strace -o /dev/null true 2>&1 && echo works") != "works\n")
    GTEST_SKIP() << "strace cannot trace here (not installed, or no ptrace)";
  testing::ScratchDirectory scratch{"kasso-opens"};
  std::ofstream(scratch.path + "/kasso.dat", std::ios::binary) << "Alt,1,1,1\r\n";
  const std::string trace = scratch.path + "/trace";
  EXPECT_EQ(
      testing::runShell(
          "cd " + shellQuote(scratch.path) +
          " && ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 strace -f -e trace=open,openat -o " +
          shellQuote(trace) + " " + shellQuote(KASSO_BINARY) + " add Neu 2 2 2 2>&1; echo $?"),
      "0\n");
  std::istringstream lines(testing::fileBytes(trace));
  int opens = 0;
  for (std::string line; std::getline(lines, line);)
    // Opens with O_PATH only find the place of the lock and of the save.
    if (line.find("\"kasso.dat\"") != std::string::npos && line.find("O_PATH") == std::string::npos)
      ++opens;
  EXPECT_EQ(opens, 2) << testing::fileBytes(trace);
  EXPECT_EQ(testing::fileBytes(scratch.path + "/kasso.dat"), "Alt,1,1,1\r\nNeu,2,2,2\r\n");
}

}  // namespace
}  // namespace kasso
