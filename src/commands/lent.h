#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso lent [--overdue] [FILE]...: every lent tape (with --overdue those due before today)
/// with its loan and its films, each line after its file's name when several are given. Exit
/// 0 when one is listed, 1 when none, 2 when no catalogue can be read, as find.
ExitStatus runLent(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
