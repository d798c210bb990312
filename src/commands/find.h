#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso find TEXT [FILE]... | kasso find --number N [FILE]...: the films whose title holds TEXT
/// (ignoring case) or whose number is N, in file order, as aligned columns; with more than one
/// file, each line begins with its file's name. Exit 0 when a film is found, 1 when none is,
/// 2 when no file could be read.
ExitStatus runFind(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
