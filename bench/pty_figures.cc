// Figures of kasso on a pseudo-terminal of its own: the time from start to the menu painted
// against a bare C++ program, and the bytes it writes per typed character and per list page.
// Prints one line per figure. Usage: kasso_pty_figures KASSO BARE
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/files.h"
#include "support/pty_program.h"

namespace {

using kasso::testing::PtyProgram;
using Clock = std::chrono::steady_clock;

// The painter ends every run of cells with autowrap on again, and shows a field's cursor last.
constexpr std::string_view kCellsEnd = "\x1b[?7h";
constexpr std::string_view kCursorShown = "\x1b[?25h";
constexpr int kRuns = 21;
constexpr int kTypedCharacters = 40;

// Titles that differ from row to row, as in a real catalogue.
void write200Films(const std::string& path) {
  static constexpr std::array<std::string_view, 10> kFirst = {
      "Abenteuer", "Die Rückkehr", "Der Schatten", "Im Auftrag", "Das Geheimnis",
      "Die Jagd",  "Der Fluch",    "Die Reise",    "Der Kampf",  "Das Erbe"};
  static constexpr std::array<std::string_view, 10> kSecond = {
      "im Weltall",  "des Kommissars", "der Wüste",   "von Atlantis",  "am Nil",
      "der Piraten", "im Eis",         "des Drachen", "aus der Tiefe", "der Zeit"};
  std::ofstream file(path, std::ios::binary);
  for (int number = 1; number <= 200; ++number) {
    std::string title = std::string(kFirst[number % 10]) + " " +
                        std::string(kSecond[(number / 10 + number * 3) % 10]) + ", Teil " +
                        std::to_string(number / 7 + 1);
    file << '"' << kasso::toCp437(title) << "\"," << 80 + number % 60 << ",1:" << 10 + number % 50
         << ',' << number << "\r\n";
  }
}

PtyProgram start(const std::string& program, const std::string& directory) {
  PtyProgram::Options options;
  options.program = program;
  options.directory = directory;
  return PtyProgram(options);
}

// The bytes up to the end of the next frame: what has come ends with `end` and holds `marker`
// (a word without blanks: unchanged cells between words are not sent).
std::optional<std::string> readFrame(PtyProgram& run, std::string_view end,
                                     std::string_view marker = "") {
  std::string frame;
  bool complete = run.readUntil([&](std::string_view fresh) {
    frame += fresh;
    return frame.ends_with(end) && frame.find(marker) != std::string::npos;
  });
  if (!complete) return std::nullopt;
  return frame;
}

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

std::optional<double> startToMenu(const std::string& kasso, const std::string& directory) {
  const Clock::time_point started = Clock::now();
  PtyProgram run = start(kasso, directory);
  if (!readFrame(run, kCellsEnd, "Version 3.3")) return std::nullopt;
  const double taken = milliseconds(Clock::now() - started);
  finish(run, "\x1bx");  // Alt+X: no save
  return taken;
}

double startToEnd(const std::string& bare, const std::string& directory) {
  const Clock::time_point started = Clock::now();
  PtyProgram run = start(bare, directory);
  run.readToEnd([](std::string_view) {});  // the terminal closes when the program ends
  const double taken = milliseconds(Clock::now() - started);
  run.waitForExit();
  return taken;
}

void printStartUp(const std::string& kasso, const std::string& bare, const std::string& directory) {
  std::vector<double> menu;
  std::vector<double> floor;
  for (int i = 0; i < kRuns; ++i) {
    if (std::optional<double> taken = startToMenu(kasso, directory)) menu.push_back(*taken);
    floor.push_back(startToEnd(bare, directory));
  }
  if (menu.empty()) {
    std::printf("start to menu painted, 200 films: no menu came\n");
    return;
  }
  std::printf("start to menu painted, 200 films: %.2f ms (median of %zu)\n", median(menu),
              menu.size());
  std::printf("bare C++ program, start to end: %.2f ms (median of %zu)\n", median(floor),
              floor.size());
}

// Typed into the title field of the replace screen, which has the row to itself.
void printBytesPerCharacter(const std::string& kasso, const std::string& directory) {
  PtyProgram run = start(kasso, directory);
  bool ready = readFrame(run, kCellsEnd, "Version 3.3").has_value();
  run.send("n");
  ready = ready && readFrame(run, kCursorShown, "Geben");
  run.send("1\r");
  ready = ready && readFrame(run, kCursorShown, "bereschreiben");
  std::size_t bytes = 0;
  for (int i = 0; ready && i < kTypedCharacters; ++i) {
    run.send(std::string(1, static_cast<char>('a' + i % 26)));
    std::optional<std::string> frame = readFrame(run, kCursorShown);
    ready = frame.has_value();
    if (frame) bytes += frame->size();
  }
  finish(run, "\x03");  // Ctrl+C in a field: ends without saving
  if (!ready) {
    std::printf("bytes per typed character in a field: the field did not answer\n");
    return;
  }
  std::printf("bytes per typed character in a field: %.1f (%d characters)\n",
              static_cast<double>(bytes) / kTypedCharacters, kTypedCharacters);
}

void printBytesPerPage(const std::string& kasso, const std::string& directory) {
  PtyProgram run = start(kasso, directory);
  bool ready = readFrame(run, kCellsEnd, "Version 3.3").has_value();
  run.send("b");
  std::optional<std::string> first = readFrame(run, kCellsEnd, "Filmtitel:");
  std::vector<std::size_t> pages;
  for (int page = 2; ready && first && page <= 20; ++page) {
    run.send("\x1b[B");  // Down
    std::optional<std::string> frame = readFrame(run, kCellsEnd);
    ready = frame.has_value();
    if (frame) pages.push_back(frame->size());
  }
  finish(run, "\r\x1bx");
  if (!ready || !first || pages.empty()) {
    std::printf("bytes per list page (Down): the list did not answer\n");
    return;
  }
  std::size_t total = 0;
  for (std::size_t size : pages) total += size;
  std::printf(
      "bytes per list page (Down), 200 films: %.0f (%zu pages, %zu to %zu; the first page "
      "from the menu %zu)\n",
      static_cast<double>(total) / static_cast<double>(pages.size()), pages.size(),
      *std::min_element(pages.begin(), pages.end()), *std::max_element(pages.begin(), pages.end()),
      first->size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s KASSO BARE\n", argv[0]);
    return 2;
  }
  const kasso::testing::ScratchDirectory scratch("kasso-figures");
  write200Films(scratch.path + "/kasso.dat");
  // The programs start in the scratch directory.
  const std::string kasso = std::filesystem::absolute(argv[1]);
  const std::string bare = std::filesystem::absolute(argv[2]);
  printStartUp(kasso, bare, scratch.path);
  printBytesPerCharacter(kasso, scratch.path);
  printBytesPerPage(kasso, scratch.path);
  return 0;
}
