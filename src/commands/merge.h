#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso merge BASE OURS THEIRS: both versions' changes against BASE in OURS, as a merge driver
/// of git wants it; exit 1 on a conflict (a film both changed differently, or more than 200),
/// the result written all the same. kasso merge --union OTHER [FILE]: every film of OTHER that
/// FILE lacks into FILE. Every file read is refused when the reader misreads it, unless --force.
ExitStatus runMerge(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
