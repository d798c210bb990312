#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso list [--by title|number|length] [FILE]: every film as the list screen's columns, in
/// UTF-8: in the list's order, or sorted by title (as the locale collates), number or length.
ExitStatus runList(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
