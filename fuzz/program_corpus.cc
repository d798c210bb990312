// Writes the seed corpus of the whole-program fuzz target: one input per golden flow case,
// made of the case's kasso.dat, keys and the faults the fuzz input can plan.
//   program_corpus <flows directory> <corpus directory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/failure.h"
#include "console/keys.h"
#include "program_input.h"

namespace {

namespace fs = std::filesystem;
using kasso::fuzzing::FaultKind;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys file without its comment lines.
std::string scriptText(const std::string& keysFile) {
  std::istringstream in(keysFile);
  std::string script;
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') script += line + " ";
  }
  return script;
}

// The faults of a case that the fuzz input can express, the first two of them.
void addFaults(const std::string& faultsFile, kasso::fuzzing::ProgramInput& input) {
  std::istringstream lines(faultsFile);
  std::size_t planned = 0;
  for (std::string line; std::getline(lines, line) && planned < input.faults.size();) {
    std::istringstream in(line);
    std::string kind, name;
    kasso::fuzzing::Fault fault;
    in >> kind;
    if (kind == "printer-fails-at") {
      fault.kind = FaultKind::PrinterFailsAt;
      in >> fault.count >> fault.number;
    } else if (kind == "printer-refuses") {
      fault.kind = FaultKind::PrinterRefuses;
      in >> fault.count;
    } else if (kind == "write-fails-after") {
      fault.kind = FaultKind::WriteFailsAfter;
      in >> fault.count >> fault.number;
    } else if (kind == "commit-fails") {
      fault.kind = FaultKind::CommitFails;
      in >> fault.number;
    } else if (kind == "refused" && (in >> name) && name == "kasso.dat") {
      fault.kind = FaultKind::Refused;
      in >> fault.number;
    } else {
      continue;
    }
    input.faults[planned++] = fault;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: program_corpus FLOWS-DIRECTORY CORPUS-DIRECTORY\n");
    return 2;
  }
  const fs::path flows = argv[1], corpus = argv[2];
  fs::create_directories(corpus);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(flows)) {
    const fs::path dir = entry.path();
    if (!entry.is_directory() || !fs::exists(dir / "keys")) continue;
    kasso::fuzzing::ProgramInput input;
    addFaults(readFile(dir / "faults"), input);
    if (fs::exists(dir / "kasso.dat")) {
      input.catalogue = readFile(dir / "kasso.dat");
    } else if (input.faults[1].kind == FaultKind::None) {
      // No file at start: every open of it is refused as not found.
      input.faults[1] = {FaultKind::Refused, 0, kasso::failure::kFileNotFound};
    }
    input.keys = kasso::parseKeys(scriptText(readFile(dir / "keys")));
    std::ofstream(corpus / (dir.parent_path().filename().string() + "_" + dir.filename().string()),
                  std::ios::binary)
        << kasso::fuzzing::encodeInput(input);
  }
  return 0;
}
