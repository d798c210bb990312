#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso list [FILE]: every film in the list's order as the list screen's columns, in UTF-8.
ExitStatus runList(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
