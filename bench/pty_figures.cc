// Figures of kasso on a pseudo-terminal of its own: the time from start to the menu painted and
// the peak memory against a bare C++ program and, when it is installed, less showing its first
// screen; and the bytes it writes per typed character and per list page turn, each awaited on a
// model of the terminal before the next key.
// Prints one line per figure. Usage: kasso_pty_figures KASSO BARE
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/demo_like_catalogue.h"
#include "support/files.h"
#include "support/pty_program.h"
#include "support/terminal_stream.h"

namespace {

using kasso::testing::PtyProgram;
using kasso::testing::TerminalStream;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 21;
constexpr int kTypedCharacters = 40;
constexpr int kPageTurns = 19;  // from the first page of 200 films to the last

PtyProgram start(const std::string& program, const std::string& directory) {
  PtyProgram::Options options;
  options.program = program;
  options.directory = directory;
  return PtyProgram(options);
}

// The program on its terminal: the bytes it has sent, and what they show.
struct Watched {
  explicit Watched(PtyProgram& program) : run(program) {}

  PtyProgram& run;
  TerminalStream terminal;
  std::size_t bytes = 0;

  // Reads until the terminal meets the condition; false when it did not in time.
  template <typename Condition>
  bool until(Condition condition) {
    return condition(terminal) || run.readUntil([&](std::string_view fresh) {
      terminal.feed(fresh);
      bytes += fresh.size();
      return condition(terminal);
    });
  }
  bool untilShown(std::string_view text) {
    return until([&](const TerminalStream& t) { return t.shows(text); });
  }
};

void finish(PtyProgram& run, std::string_view keys) {
  run.send(keys);
  run.readToEnd([](std::string_view) {});
  run.waitForExit();
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// How long a program took from its start to a first screen, and the most memory it had had
// resident by then (kilobytes).
struct StartUp {
  double milliseconds;
  long peakKilobytes;
};

// Until the bytes of the screen's last glyph have come, looked for in the bytes as they come,
// as for less: a model of the terminal fed on the way would take time of its own.
bool untilSent(PtyProgram& run, std::string_view bytes) {
  std::string output;
  return run.readUntil([&](std::string_view fresh) {
    output += fresh;
    return output.find(bytes) != std::string::npos;
  });
}

std::optional<StartUp> startToMenu(const std::string& kasso, const std::string& directory) {
  const Clock::time_point started = Clock::now();
  PtyProgram run = start(kasso, directory);
  if (!untilSent(run, "\u255D")) return std::nullopt;  // the frame's last corner
  const double taken = milliseconds(Clock::now() - started);
  const long peak = run.peakKilobytes();
  finish(run, "\x1bx");  // Alt+X: no save
  return StartUp{taken, peak};
}

// less on a file of the catalogue's 200 lines, until the last line of its first screen has come.
std::optional<StartUp> lessToFirstScreen(const std::string& less, const std::string& directory) {
  PtyProgram::Options options;
  options.program = less;
  options.arguments = {"films.txt"};
  options.directory = directory;
  options.environment = {"LESS=", "LESSHISTFILE=-", "LESSOPEN=", "LESSCLOSE="};
  const Clock::time_point started = Clock::now();
  PtyProgram run(options);
  if (!untilSent(run, "Film 24 ")) return std::nullopt;
  const double taken = milliseconds(Clock::now() - started);
  const long peak = run.peakKilobytes();
  finish(run, "q");
  return StartUp{taken, peak};
}

// The bare program ends at once: its peak memory is not known.
StartUp startToEnd(const std::string& bare, const std::string& directory) {
  const Clock::time_point started = Clock::now();
  PtyProgram run = start(bare, directory);
  run.readToEnd([](std::string_view) {});  // the terminal closes when the program ends
  const double taken = milliseconds(Clock::now() - started);
  run.waitForExit();
  return StartUp{taken, 0};
}

// The medians of the runs that came to their screen, or nothing when none did.
struct Medians {
  double milliseconds;
  long peakKilobytes;
  std::size_t runs;
};

template <typename Run>
std::optional<Medians> medians(Run run) {
  std::vector<double> times;
  std::vector<double> peaks;
  for (int i = 0; i < kRuns; ++i) {
    if (std::optional<StartUp> once = run()) {
      times.push_back(once->milliseconds);
      peaks.push_back(static_cast<double>(once->peakKilobytes));
    }
  }
  if (times.empty()) return std::nullopt;
  return Medians{median(times), static_cast<long>(median(peaks)), times.size()};
}

void printStartUp(const std::string& kasso, const std::string& bare, const std::string& directory) {
  const std::optional<Medians> menu = medians([&] { return startToMenu(kasso, directory); });
  const std::optional<Medians> floor =
      medians([&] { return std::optional<StartUp>(startToEnd(bare, directory)); });
  if (!menu || !floor) {
    std::printf("start to menu painted, 200 films: no menu came\n");
    return;
  }
  std::printf("start to menu painted, 200 films: %.2f ms, peak memory %ld kB (medians of %zu)\n",
              menu->milliseconds, menu->peakKilobytes, menu->runs);
  std::printf("bare C++ program, start to end: %.2f ms (median of %zu)\n", floor->milliseconds,
              floor->runs);
  const char* const less = "/usr/bin/less";
  const std::optional<Medians> pager =
      ::access(less, X_OK) == 0 ? medians([&] { return lessToFirstScreen(less, directory); })
                                : std::nullopt;
  if (!pager) {
    std::printf("less, start to its first screen: %s\n",
                ::access(less, X_OK) == 0 ? "no screen came" : "less is not installed");
    return;
  }
  std::printf(
      "less, start to its first screen of 200 lines: %.2f ms, peak memory %ld kB (medians of "
      "%zu); kasso against less: start %.2fx, peak memory %.2fx\n",
      pager->milliseconds, pager->peakKilobytes, pager->runs,
      menu->milliseconds / pager->milliseconds,
      static_cast<double>(menu->peakKilobytes) / static_cast<double>(pager->peakKilobytes));
}

// Typed into the title field of the replace screen, which has the row to itself; each
// character is awaited on the terminal before the next one is typed.
void printBytesPerCharacter(const std::string& kasso, const std::string& directory) {
  PtyProgram run = start(kasso, directory);
  Watched watched{run};
  bool ready = watched.untilShown("Version 3.3");
  run.send("n");
  ready = ready && watched.untilShown("Geben");
  run.send("1\r");
  ready = ready && watched.until([](const TerminalStream& t) {
    return t.shows("bereschreiben") && t.cursorShown();
  });
  const std::size_t before = watched.bytes;
  for (int i = 0; ready && i < kTypedCharacters; ++i) {
    const int column = watched.terminal.cursorColumn();
    run.send(std::string(1, static_cast<char>('a' + i % 26)));
    ready = watched.until([&](const TerminalStream& t) { return t.cursorColumn() == column + 1; });
  }
  const std::size_t typed = watched.bytes - before;
  finish(run, "\x03");  // Ctrl+C in a field: ends without saving
  if (!ready) {
    std::printf("bytes per typed character in a field: the field did not answer\n");
    return;
  }
  std::printf("bytes per typed character in a field: %.1f (%d characters)\n",
              static_cast<double>(typed) / kTypedCharacters, kTypedCharacters);
}

// Whether the terminal shows the list page that begins with film `first` (from 0) whole: its
// first row, and its last row up to the number at its end.
bool showsPage(const TerminalStream& terminal,
               const std::vector<kasso::testing::DemoLikeFilm>& films, std::size_t first) {
  const auto& last = films[first + 9];
  const std::string lastRow = terminal.row(22);
  return terminal.row(4).find(films[first].title) == 3 && lastRow.find(last.title) == 3 &&
         lastRow.ends_with(last.number + std::string(10 - last.number.size(), ' '));
}

std::size_t median(std::vector<std::size_t> sizes) {
  std::sort(sizes.begin(), sizes.end());
  return sizes[sizes.size() / 2];
}

// Down from the first page to the last and back up, each page awaited whole.
void printBytesPerPage(const std::string& kasso, const std::string& directory) {
  const std::vector<kasso::testing::DemoLikeFilm> films = kasso::testing::demoLikeFilms();
  PtyProgram run = start(kasso, directory);
  Watched watched{run};
  bool ready = watched.untilShown("Version 3.3");
  std::size_t before = watched.bytes;
  run.send("b");
  ready = ready && watched.until([&](const TerminalStream& t) { return showsPage(t, films, 0); });
  const std::size_t first = watched.bytes - before;
  std::vector<std::size_t> turns;
  for (int turn = 1; ready && turn <= 2 * kPageTurns; ++turn) {
    const int page = turn <= kPageTurns ? turn : 2 * kPageTurns - turn;
    before = watched.bytes;
    run.send(turn <= kPageTurns ? "\x1b[B" : "\x1b[A");
    ready = watched.until([&](const TerminalStream& t) {
      return showsPage(t, films, static_cast<std::size_t>(page) * 10);
    });
    turns.push_back(watched.bytes - before);
  }
  finish(run, "\r\x1bx");
  if (!ready) {
    std::printf("bytes per list page turn: the list did not answer\n");
    return;
  }
  std::printf(
      "bytes per list page turn on a terminal, 200 films, %zu turns down and up: median %zu, "
      "max %zu (the first page from the menu %zu)\n",
      turns.size(), median(turns), *std::max_element(turns.begin(), turns.end()), first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s KASSO BARE\n", argv[0]);
    return 2;
  }
  const kasso::testing::ScratchDirectory scratch("kasso-figures");
  std::ofstream(scratch.path + "/kasso.dat", std::ios::binary)
      << kasso::testing::demoLikeCatalogue();
  {
    std::ofstream films(scratch.path + "/films.txt", std::ios::binary);
    for (const kasso::testing::DemoLikeFilm& film : kasso::testing::demoLikeFilms())
      films << "Film " << film.number << " " << film.title << "\n";
  }
  // The programs start in the scratch directory.
  const std::string kasso = std::filesystem::absolute(argv[1]);
  const std::string bare = std::filesystem::absolute(argv[2]);
  printStartUp(kasso, bare, scratch.path);
  printBytesPerCharacter(kasso, scratch.path);
  printBytesPerPage(kasso, scratch.path);
  return 0;
}
