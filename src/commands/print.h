#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso print [--utf8] [FILE]: the printout of the first print run after start-up on stdout,
/// in code page 437 with CR LF, or with --utf8 each byte as its glyph in UTF-8.
ExitStatus runPrint(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
