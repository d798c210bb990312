#pragma once

#include <sstream>

#include "commands/command.h"
#include "support/fake_file_system.h"

namespace kasso::testing {

/// Ports for a command over files in memory, keeping what it writes to stdout and stderr.
struct FakeCommandPorts {
  FakeFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  CommandPorts ports{files, out, err};
};

}  // namespace kasso::testing
