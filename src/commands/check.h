#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso check [FILE]: what the program's reader makes of the file, one problem a line as
/// FILE:LINE: message on stderr, and a summary line on stdout; then the same of the shelf file
/// beside it, when there is one.
ExitStatus runCheck(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
