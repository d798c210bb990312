#pragma once

#include "commands/command.h"

namespace kasso {

/// The tape length when neither --length nor KASSO_TAPE_LENGTH gives one: an E-240 tape.
inline constexpr int kDefaultTapeLength = 240;

/// The length of a tape whose own length the shelf does not know: the option's value, else
/// KASSO_TAPE_LENGTH's; nothing inside when neither is given, nothing at all after saying on
/// err that one is no time.
std::optional<std::optional<std::int64_t>> lengthGiven(std::string_view speaker,
                                                       std::optional<std::string> option,
                                                       CommandPorts& ports);

/// kasso tapes [--length MINUTES] [--room TIME] [FILE]: one line per recording number, in the
/// order of the numbers, with its films and the minutes they take, the minutes left (of its own
/// length on the shelf, else of the length given) and whether it is lent; blank tapes of the
/// shelf too. With --room only the tapes with that much left and not lent, the best fit first.
/// Exit 1 when --room finds none.
ExitStatus runTapes(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
