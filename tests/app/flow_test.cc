// Golden flow cases: every folder in tests/flows/<group>/ runs the whole program over its keys and
// compares what it left behind (screen, exit status, printer bytes, files) with the
// expectations stored beside the keys. tests/flows/README.md describes a case folder.
// KASSO_UPDATE_GOLDEN=1 writes the actual results as the expectations instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/exit_status.h"
#include "base/failure.h"
#include "support/fakes.h"
#include "support/golden.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;

fs::path flowsDir() {
  return fs::path(KASSO_SOURCE_DIR) / "tests" / "flows";
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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

// Names in a case folder that are not input files.
bool isCaseFile(const std::string& name) {
  return name == "keys" || name == "screen" || name == "status" || name == "printer" ||
         name == "faults";
}

// The case's input files go into the fake file system under their own names.
void placeInputFiles(const fs::path& dir, testing::FakeFileSystem& files) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !isCaseFile(name)) files.files[name] = *readFile(entry.path());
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
      int failure = 0;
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

// Runs the program over the case's keys; returns the exit status, or nothing when the program
// still waits for keys after the last one.
std::optional<int> runCase(const fs::path& dir, testing::World& world) {
  world.keys.add(scriptText(readFile(dir / "keys").value_or("")));
  try {
    return runProgram(world.ctx);
  } catch (const testing::ScriptEnded&) {
    return std::nullopt;
  } catch (const BreakSignal&) {
    return exit_status::kBreak;
  } catch (const Failure&) {
    return exit_status::kFailed;
  }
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

// File and printer bytes as lines for the diff: each LF ends a line, and every byte that is
// not printable ASCII shows as an escape (CR as \r).
std::vector<std::string> byteLines(const std::string& bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<std::string> lines(1);
  for (unsigned char c : bytes) {
    std::string& line = lines.back();
    if (c == '\n') {
      line += "\\n";
      lines.emplace_back();
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\\') {
      line += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      line += static_cast<char>(c);
    } else {
      line += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

using Lines = std::vector<std::string> (*)(const std::string&);

// Compares one expectation file with the actual result, or writes it in update mode.
void expectFile(const fs::path& path, const std::string& actual, Lines lines) {
  if (testing::updatingGolden()) {
    testing::writeGolden(path, actual);
    return;
  }
  std::optional<std::string> expected = readFile(path);
  ASSERT_TRUE(expected) << "missing " << path << " (" << testing::kUpdateGolden << "=1 writes it)";
  if (*expected == actual) return;
  ADD_FAILURE() << fs::relative(path, flowsDir()).string() << " differs (- expected, + actual):\n"
                << lineDiff(lines(*expected), lines(actual));
}

// How the run ended: the exit status, or "running" when the program still waits for a key
// after the last one.
void expectStatus(const fs::path& path, std::optional<int> status) {
  expectFile(path, (status ? std::to_string(*status) : "running") + "\n", splitLines);
}

void expectPrinter(const fs::path& path, const std::string& bytes) {
  if (fs::exists(path) || (testing::updatingGolden() && !bytes.empty()))
    expectFile(path, bytes, byteLines);
}

// files/<name> holds a file's bytes after the run, files/<name>.absent says it must not exist.
// Update mode also writes the files that the run saved and the case does not name yet.
void expectFiles(const fs::path& dir, const testing::FakeFileSystem& fake) {
  const std::string absent = ".absent";
  if (fs::is_directory(dir)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(absent)) {
        name.resize(name.size() - absent.size());
        EXPECT_FALSE(fake.files.contains(name))
            << name << " exists, yet files/" << name << absent << " says it must not";
      } else if (!fake.files.contains(name)) {
        ADD_FAILURE() << name << " does not exist after the run, yet files/" << name
                      << " expects it";
      } else {
        expectFile(entry.path(), fake.files.at(name), byteLines);
      }
    }
  }
  if (!testing::updatingGolden()) return;
  for (const std::string& name : fake.saved)
    if (!fs::exists(dir / name) && !fs::exists(dir / (name + absent)))
      testing::writeGolden(dir / name, fake.files.at(name));
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  if (!fs::is_directory(flowsDir())) return names;
  for (const fs::directory_entry& group : fs::directory_iterator(flowsDir())) {
    if (!group.is_directory()) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(group.path()))
      if (entry.is_directory())
        names.push_back((fs::relative(entry.path(), flowsDir())).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Flow : public ::testing::TestWithParam<std::string> {};

TEST_P(Flow, Case) {
  const fs::path dir = flowsDir() / GetParam();
  ASSERT_TRUE(fs::exists(dir / "keys")) << dir << " has no keys file";
  testing::World world;
  placeInputFiles(dir, world.files);
  applyFaults(dir, world);
  const std::optional<int> status = runCase(dir, world);
  expectFile(dir / "screen", world.screen.toString(), splitLines);
  expectStatus(dir / "status", status);
  expectPrinter(dir / "printer", world.printerDevice.bytes());
  expectFiles(dir / "files", world.files);
}

// A wrong source path would otherwise run no case at all and pass.
TEST(Flows, CasesAreFound) {
  EXPECT_FALSE(caseNames().empty()) << "no case folders in " << flowsDir();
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
