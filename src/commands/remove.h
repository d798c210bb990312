#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso remove TITLE [--number N] [FILE]: takes out the film whose title is exactly TITLE
/// (and whose number is N), keeping the others, their order and the records after a "zz" in
/// mid-file, and saves. Exit 1, writing nothing, when no film or several films match.
ExitStatus runRemove(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
