#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso import [--force] CSV [FILE]: a catalogue made from the films of a CSV file, sorted by
/// title. Nothing is written when the CSV is refused, nor over an existing FILE without --force.
ExitStatus runImport(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
