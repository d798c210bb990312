#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso tape NUMBER [--length TIME] [--place TEXT] [--note TEXT] [FILE]: the tape's films,
/// the minutes they take, its length and what is left, its place, loan and note. The options
/// set these on the shelf first (an empty text clears one); a number that no film has is a
/// blank tape, kept on the shelf. Exit 1 for a tape that neither a film nor the shelf knows.
ExitStatus runTape(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
