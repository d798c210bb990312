#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso stats [FILE]...: the films, the tapes (with films, blank), the running time, the fill
/// of the tapes of known length, the films of unknown length, the lent and overdue tapes, and
/// every title that stands on more than one tape, summed over the catalogues given. A file
/// that cannot be read is named and passed; exit 2 when none can be.
ExitStatus runStats(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
