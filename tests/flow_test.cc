// Golden flow cases: every folder in tests/flows/ runs the whole program over its keys and
// compares what it left behind with the expectations stored beside the keys.
// KASSO_UPDATE_FLOWS=1 writes the actual results as the expectations instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "console/failure.h"
#include "support/fakes.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;

fs::path flowsDir() {
  return fs::path(KASSO_SOURCE_DIR) / "tests" / "flows";
}

bool updating() {
  const char* value = std::getenv("KASSO_UPDATE_FLOWS");
  return value != nullptr && std::string(value) == "1";
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The keys file without its comment lines.
std::string scriptText(const std::string& keysFile) {
  std::string script;
  for (const std::string& line : splitLines(keysFile)) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') script += line + " ";
  }
  return script;
}

// What a run left behind, in the form of the expectation files.
struct Outcome {
  std::string screen;
  std::optional<int> status;  // empty while the program still runs
};

std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string line = screen.rowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// Every file of the case folder that is no expectation is an input file, placed in the fake
// file system under its own name.
void placeInputFiles(const fs::path& dir, testing::World& world) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "keys" || name == "screen" || name == "status" ||
        name == "printer" || name == "faults")
      continue;
    world.files.files[name] = readFile(entry.path()).value_or("");
  }
}

// The faults file (see README.md): one fault a line, '#' starts a comment line.
void applyFaults(const fs::path& dir, testing::World& world) {
  for (const std::string& line : splitLines(readFile(dir / "faults").value_or(""))) {
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind) || kind[0] == '#') continue;
    if (kind == "printer-fails-at") {
      std::size_t request = 0;
      int failure = 0;
      in >> request >> failure;
      world.printerDevice.failAt(request, failure);
    } else if (kind == "printer-refuses") {
      int count = 0;
      in >> count;
      world.printerDevice.refuseOpens(count);
    } else if (kind == "write-fails-after") {
      testing::FakeFileSystem::Fault fault{0, 0};
      in >> fault.afterBytes >> fault.number;
      world.files.writeFault = fault;
    } else if (kind == "commit-fails") {
      in >> world.files.commitFault;
    } else if (kind == "refused") {
      std::string name;
      FileFailure failure = 0;
      in >> name >> failure;
      world.files.refused[name] = failure;
    } else {
      ADD_FAILURE() << "unknown fault in " << dir / "faults"
                    << ": " << line;
    }
    if (in.fail())
      ADD_FAILURE() << "unreadable fault in " << dir / "faults"
                    << ": " << line;
  }
}

Outcome runCase(const fs::path& dir, testing::World& world) {
  placeInputFiles(dir, world);
  applyFaults(dir, world);
  world.keys.add(scriptText(readFile(dir / "keys").value_or("")));
  Outcome outcome;
  try {
    outcome.status = runProgram(world.ctx);
  } catch (const testing::ScriptEnded&) {
    // the keys are used up while the program waits for more
  }
  outcome.screen = screenText(world.screen);
  return outcome;
}

std::string diffLine(char mark, std::size_t index, const std::string& text) {
  std::string number = std::to_string(index + 1);
  number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
  return std::string(1, mark) + " " + number + " |" + text + "|\n";
}

// Every line numbered: equal lines once, differing ones as - (expected) and + (actual).
std::string lineDiff(const std::vector<std::string>& expected,
                     const std::vector<std::string>& actual) {
  std::string diff;
  for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const bool haveWant = i < expected.size(), haveGot = i < actual.size();
    if (haveWant && haveGot && expected[i] == actual[i]) {
      diff += diffLine(' ', i, actual[i]);
      continue;
    }
    if (haveWant) diff += diffLine('-', i, expected[i]);
    if (haveGot) diff += diffLine('+', i, actual[i]);
  }
  return diff;
}

// Compares one expectation file with the actual text, or writes it in update mode.
void expectFile(const fs::path& path, const std::string& actual) {
  if (updating()) {
    if (readFile(path) != actual) writeFile(path, actual);
    return;
  }
  std::optional<std::string> expected = readFile(path);
  ASSERT_TRUE(expected) << "missing " << path << " (KASSO_UPDATE_FLOWS=1 writes it)";
  if (*expected == actual) return;
  ADD_FAILURE() << path.filename().string() << " differs (- expected, + actual):\n"
                << lineDiff(splitLines(*expected), splitLines(actual));
}

// The exit status is checked where the case names one; update mode names it whenever the
// program ended.
void expectStatus(const fs::path& dir, const Outcome& outcome) {
  const fs::path path = dir / "status";
  if (!outcome.status) {
    EXPECT_FALSE(fs::exists(path))
        << "the program still waits for keys, yet " << path << " expects it to end";
    return;
  }
  if (updating() || fs::exists(path)) expectFile(path, std::to_string(*outcome.status) + "\n");
}

// files/<name> holds the bytes that file name must have after the run; files/<name>.absent
// says that it must not exist.
void expectFiles(const fs::path& dir, const testing::World& world) {
  constexpr std::string_view kAbsent = ".absent";
  if (!fs::is_directory(dir / "files")) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "files")) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(kAbsent)) {
      name.resize(name.size() - kAbsent.size());
      EXPECT_EQ(world.files.files.count(name), 0u) << "file " << name << " exists after the run";
      continue;
    }
    const auto file = world.files.files.find(name);
    if (file == world.files.files.end()) {
      ADD_FAILURE() << "file " << name << " does not exist after the run";
      continue;
    }
    expectFile(entry.path(), file->second);
  }
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  if (!fs::is_directory(flowsDir())) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(flowsDir()))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Flow : public ::testing::TestWithParam<std::string> {};

TEST_P(Flow, Case) {
  const fs::path dir = flowsDir() / GetParam();
  ASSERT_TRUE(fs::exists(dir / "keys")) << dir << " has no keys file";
  testing::World world;
  const Outcome outcome = runCase(dir, world);
  expectFile(dir / "screen", outcome.screen);
  expectStatus(dir, outcome);
  expectFiles(dir, world);
  if (fs::exists(dir / "printer")) expectFile(dir / "printer", world.printerDevice.bytes());
}

// Test names may hold letters, digits and underscores only.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Flow);
INSTANTIATE_TEST_SUITE_P(Flows, Flow, ::testing::ValuesIn(caseNames()), testName);

}  // namespace
}  // namespace kasso
