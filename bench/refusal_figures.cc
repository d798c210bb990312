// Figures of the commands' early refusal: `kasso import` of a CSV and `kasso check` of a
// catalogue with more than 200 films, each of 7 KB and of 16 MB (the same films, then more), as
// whole processes; the refusal's time should not depend on what follows it.
// Prints one line per command. Usage: kasso_refusal_figures KASSO
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/files.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 21;
constexpr std::size_t kSmall = 7 * 1024;
constexpr std::size_t kLarge = 16 * 1000 * 1000;

// Film lines until the text has `size` bytes.
std::string films(std::size_t size, const char* lineEnd) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "Film " + std::to_string(i) + ",90,1:30," + std::to_string(i) + lineEnd;
  text.resize(size);
  return text;
}

// The median time of the command in the directory, its output thrown away, in milliseconds.
double medianRun(std::vector<std::string> words, const std::string& directory) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) break;
    int status = 0;
    waitpid(pid, &status, 0);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  }
  std::filesystem::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s KASSO\n", argv[0]);
    return 2;
  }
  const std::string kasso = std::filesystem::absolute(argv[1]);
  const kasso::testing::ScratchDirectory scratch("kasso-refusals");
  for (const auto& [name, size, lineEnd] :
       {std::tuple{"small", kSmall, "\n"}, std::tuple{"large", kLarge, "\n"}}) {
    std::ofstream(scratch.path + "/" + name + ".csv", std::ios::binary) << films(size, lineEnd);
    std::ofstream(scratch.path + "/" + name + ".dat", std::ios::binary) << films(size, "\r\n");
  }
  for (const char* command : {"import", "check"}) {
    const bool import = std::string(command) == "import";
    auto run = [&](const std::string& name) {
      return import ? medianRun({kasso, command, name + ".csv", "new.dat"}, scratch.path)
                    : medianRun({kasso, command, name + ".dat"}, scratch.path);
    };
    const double small = run("small");
    const double large = run("large");
    std::printf(
        "kasso %s refusing a file of more than 200 films: 16 MB %.2f ms, 7 KB %.2f ms, ratio "
        "%.2f (medians of %d)\n",
        command, large, small, small > 0 ? large / small : 0.0, kRuns);
  }
  return 0;
}
