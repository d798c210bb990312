#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso find TEXT [FILE] | kasso find --number N [FILE]: the films whose title holds TEXT
/// (ignoring case) or whose number is N, in file order, as aligned columns. Exit 0 when a film
/// is found, 1 when none is.
int runFind(const CommandArguments& arguments, CommandPorts& ports);

/// One film as a line of columns like the list screen's: title, minutes, real time, number,
/// in UTF-8. A text wider than its column is written whole and followed by one blank.
std::string filmColumns(const FilmRow& film);

}  // namespace kasso
