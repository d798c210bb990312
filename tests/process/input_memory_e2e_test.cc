// The memory the commands take on input that can be no catalogue: one 8 MB line of separators
// for import and check, one 64 MB field for every command that loads a catalogue, measured as
// the peak resident size of the real binary in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/exec_arguments.h"
#include "support/files.h"

namespace kasso {
namespace {

// A forked child's peak counts the pages it had from the test too, so each run is compared
// with a bare one forked from the same test.
struct ChildRun {
  int status = -1;
  long peakKilobytes = 0;
};

// kasso with the words in the directory, its output thrown away.
ChildRun runKasso(const std::string& directory, std::vector<std::string> words) {
  words.insert(words.begin(), KASSO_BINARY);
  std::vector<char*> argv = testing::pointersTo(words);
  // AddressSanitizer holds freed blocks back (its quarantine) to catch late uses; what counts
  // here is what the program itself holds, so a sanitized child keeps none back.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> environment = testing::environmentWith(
      {"ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") +
       ":quarantine_size_mb=0"});
  std::vector<char*> envp = testing::pointersTo(environment);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKilobytes = usage.ru_maxrss;
  }
  return run;
}

// Written a block at a time: the test itself stays as small as it was for the bare run.
void writeLine(const std::string& path, std::size_t size, char separator) {
  const std::string block(64 * 1024, separator);
  std::ofstream file(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += block.size()) file << block;
}

TEST(InputMemoryEndToEnd, AnEightMegabyteLineOfSeparatorsTakesAFewTimesItsSize) {
  constexpr std::size_t kSize = 8 * 1024 * 1024;
  testing::ScratchDirectory directory;
  const ChildRun bare = runKasso(directory.path, {"--version"});
  ASSERT_EQ(bare.status, 0);
  for (const char separator : {',', ';'}) {
    writeLine(directory.path + "/line.csv", kSize, separator);
    writeLine(directory.path + "/line.dat", kSize, separator);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"import", "line.csv", "new.dat"}, {"check", "line.dat"}}) {
      const ChildRun run = runKasso(directory.path, words);
      EXPECT_EQ(run.status, 1) << words[0] << " " << separator;
      // Beyond what the program takes to start: the file and a few copies of it at most.
      EXPECT_LT(run.peakKilobytes - bare.peakKilobytes, static_cast<long>(4 * kSize / 1024))
          << words[0] << " " << separator;
    }
  }
}

TEST(InputMemoryEndToEnd, ACatalogueOfOneLongFieldIsRefusedWithinAFewTimesTheLargestRead) {
  constexpr std::size_t kSize = 64 * 1024 * 1024;  // four times what the reader takes
  constexpr long kLargestRead = 16 * 1024;         // kilobytes
  testing::ScratchDirectory directory;
  const ChildRun bare = runKasso(directory.path, {"--version"});
  ASSERT_EQ(bare.status, 0);
  writeLine(directory.path + "/field.dat", kSize, 'a');
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"list", "field.dat"},
                                             {"find", "a", "field.dat"},
                                             {"tapes", "field.dat"},
                                             {"export", "field.dat"},
                                             {"print", "field.dat"},
                                             {"remove", "a", "field.dat"},
                                             {"add", "Neu", "1", "1", "1", "field.dat"}}) {
    const ChildRun run = runKasso(directory.path, words);
    EXPECT_EQ(run.status, words[0] == "find" ? 2 : 1) << words[0];
    EXPECT_LT(run.peakKilobytes - bare.peakKilobytes, 4 * kLargestRead) << words[0];
  }
}

}  // namespace
}  // namespace kasso
