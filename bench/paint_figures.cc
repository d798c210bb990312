// The bytes the screen painter sends to the terminal for the program's own screens, run in
// process on the demo-like catalogue of 200 films with the keys typed one at a time: per typed
// character, per Backspace, Del, insert and cursor key in a field, per list page turn over a
// walk down and up the whole list, per full repaint, back to the menu from the list and for the
// number prompt over the menu, the measured frames each against its limit counted cell by cell.
// Bytes only: they do not depend on the machine. Prints one line per figure.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "support/painted_run.h"

namespace {

using kasso::testing::demoLikeCatalogue;
using kasso::testing::PaintedRun;

std::string repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += " " + key;
  return keys;
}

std::string letters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += std::string(" ") + static_cast<char>('a' + i % 26);
  return keys;
}

double mean(const std::vector<std::size_t>& sizes) {
  return static_cast<double>(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0})) /
         static_cast<double>(sizes.size());
}

std::size_t median(std::vector<std::size_t> sizes) {
  std::sort(sizes.begin(), sizes.end());
  return sizes[sizes.size() / 2];
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void printField(const char* what, const std::vector<std::size_t>& sizes) {
  std::printf("bytes per %s in a field: %.1f (%zu keys, %zu to %zu)\n", what, mean(sizes),
              sizes.size(), *std::min_element(sizes.begin(), sizes.end()),
              *std::max_element(sizes.begin(), sizes.end()));
}

// The title field of the replace screen: 40 letters typed, 5 Backspaces at the end, then in
// the middle of the line 5 Del, 5 letters inserted, the cursor keys and 5 Backspaces.
void printFieldFigures() {
  constexpr int kTyped = 40;
  constexpr int kEach = 5;
  // Frame 3 shows the title field, after n, 1 and Enter.
  const std::string keys = "n 1 <Enter>" + letters(kTyped) + repeated("<BS>", kEach) + " <Home>" +
                           repeated("<Right>", 10) + repeated("<Del>", kEach) + " <Ins>" +
                           letters(kEach) + repeated("<Left>", kEach) + repeated("<Right>", kEach) +
                           repeated("<BS>", kEach);
  PaintedRun run(demoLikeCatalogue(), keys);
  std::size_t at = 4;
  auto next = [&](std::size_t count) {
    std::vector<std::size_t> sizes = run.frameSizes(at, at + count - 1);
    at += count;
    return sizes;
  };
  printField("typed character", next(kTyped));
  printField("Backspace at the end", next(kEach));
  next(11);  // Home and the Rights that bring the cursor into the line
  printField("Del in mid-line", next(kEach));
  next(1);  // Ins
  printField("character inserted in mid-line", next(kEach));
  std::vector<std::size_t> cursorKeys = next(2 * kEach);
  printField("cursor key (Left, Right)", cursorKeys);
  printField("Backspace in mid-line", next(kEach));
}

// A frame's bytes beside its limit counted cell by cell.
void printAgainstLimit(const char* what, std::size_t bytes, std::size_t limit) {
  std::printf("%s: %zu bytes, limit %zu, %.3fx\n", what, bytes, limit,
              static_cast<double>(bytes) / static_cast<double>(limit));
}

// From the first page to the last (19 turns down) and back (19 turns up).
void printListFigures() {
  constexpr int kTurns = 19;
  PaintedRun run(demoLikeCatalogue(), "b" + repeated("<Down>", kTurns) + repeated("<Up>", kTurns));
  const std::vector<std::size_t> turns = run.frameSizes(2, 1 + 2 * kTurns);
  const std::vector<std::size_t> limits = run.frameLimits();
  std::vector<double> ratios;
  for (std::size_t k = 2; k <= 1 + 2 * kTurns; ++k)
    ratios.push_back(static_cast<double>(run.keys.frames()[k].size()) /
                     static_cast<double>(limits[k]));
  std::printf(
      "bytes per list page turn, 200 films, %zu turns down and up: median %zu, max %zu, mean "
      "%.0f; against each turn's limit median %.3fx, max %.3fx\n",
      turns.size(), median(turns), *std::max_element(turns.begin(), turns.end()), mean(turns),
      medianOf(ratios), *std::max_element(ratios.begin(), ratios.end()));
  printAgainstLimit("the first list page over the menu", run.keys.frames()[1].size(), limits[1]);
  std::printf("bytes of a full repaint: the menu at start %zu, a list page %zu\n",
              run.keys.frames()[0].size(), run.keys.fullRepaint().size());
}

// b, Enter and n: the list over the menu, the menu over the list, the prompt over the menu.
void printScreenChangeFigures() {
  PaintedRun run(demoLikeCatalogue(), "b <Enter> n");
  const std::vector<std::string>& frames = run.keys.frames();
  const std::vector<std::size_t> limits = run.frameLimits();
  printAgainstLimit("the menu's first frame", frames[0].size(), limits[0]);
  printAgainstLimit("back to the menu from the list", frames[2].size(), limits[2]);
  printAgainstLimit("the number prompt over the menu", frames[3].size(), limits[3]);
}

}  // namespace

int main() {
  printFieldFigures();
  printListFigures();
  printScreenChangeFigures();
  return 0;
}
