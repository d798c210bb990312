#pragma once

#include <map>
#include <sstream>
#include <string>

#include "commands/command.h"
#include "support/fake_file_system.h"

namespace kasso::testing {

/// Ports for a command over files in memory and variables of its own, keeping what it writes
/// to stdout and stderr.
struct FakeCommandPorts {
  FakeFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  std::map<std::string, std::string> environment;
  CommandPorts ports{files, out, err, [this](const char* name) -> std::optional<std::string> {
                       const auto found = environment.find(name);
                       if (found == environment.end()) return std::nullopt;
                       return found->second;
                     }};
};

}  // namespace kasso::testing
