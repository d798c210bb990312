#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso change TITLE [--number N] [--title T] [--minutes M] [--time H:MM] [--tape N] [FILE]:
/// the film whose title is exactly TITLE (and whose number is N), picked as remove picks it,
/// gets the fields given; a new title moves it to its place by title. The fields follow add's
/// rules, and so do the lock, the one save, the refusal of a misread file and --force.
ExitStatus runChange(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
