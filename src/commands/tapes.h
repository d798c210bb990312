#pragma once

#include "commands/command.h"

namespace kasso {

/// The tape length when neither --length nor KASSO_TAPE_LENGTH gives one: an E-240 tape.
inline constexpr int kDefaultTapeLength = 240;

/// kasso tapes [--length MINUTES] [--room TIME] [FILE]: one line per recording number, in the
/// order of the numbers, with its films and the minutes they take (and with a length, the
/// minutes left); with --room only the recordings with that much left, the best fit first.
/// Exit 1 when --room finds none.
ExitStatus runTapes(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
