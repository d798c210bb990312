#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso lend NUMBER TO [--until DATE] [FILE]: the tape lent to TO today, due on DATE; a lent
/// tape is refused (exit 1), naming who has it.
ExitStatus runLend(const CommandArguments& arguments, CommandPorts& ports);

/// kasso return NUMBER [FILE]: the lent tape back on the shelf; exit 1 for one not lent.
ExitStatus runReturn(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
