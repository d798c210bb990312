#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso export [FILE]: every record of the catalogue as a CSV line in UTF-8, after a header.
ExitStatus runExport(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
