#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso add TITLE MINUTES REALTIME NUMBER [FILE]: puts a new film into the catalogue at its
/// place by title and saves. A FILE that does not exist is made with this one film.
ExitStatus runAdd(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
