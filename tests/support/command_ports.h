#pragma once

#include <map>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "commands/command.h"
#include "support/fake_file_system.h"

namespace kasso::testing {

/// A clock that says the day it is set to.
struct FixedClock : Clock {
  Date day{2027, 1, 10};
  Date today() const override { return day; }
};

/// Ports for a command over files in memory, variables of its own and a fixed today, keeping
/// what it writes to stdout and stderr.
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
  FixedClock clock;
  FakeCommandPorts() { ports.clock = &clock; }
};

/// The arguments as the command line's parser leaves them for the command `name`: with the
/// place of its FILE operand.
inline CommandArguments forCommand(std::string_view name, CommandArguments arguments) {
  placeFileOperand(*commandNamed(name), arguments);
  return arguments;
}

/// The same for the command whose unit is `run`.
inline CommandArguments forCommand(CommandFunction run, CommandArguments arguments) {
  for (const CommandEntry& entry : commandTable())
    if (entry.run == run) placeFileOperand(entry, arguments);
  return arguments;
}

}  // namespace kasso::testing
