#pragma once

#include <functional>
#include <optional>

#include "console/failure.h"
#include "console/screen.h"
#include "platform/terminal.h"

namespace kasso {

inline constexpr int kExitNoTerminal = 2;
inline constexpr int kExitBreak = 130;

/// The program's part of a run: draws on the screen, reads keys from the terminal (its
/// KeySource; present() brings it up to date before any other wait), returns the exit status,
/// and sets the failure that ended it, if one did.
using TerminalProgram = std::function<int(Screen&, Terminal&, std::optional<Failure>&)>;

/// Runs the program on the terminal of stdin and stdout and returns the exit status: 2 when
/// they are no terminal or it is smaller than 80x25 (nothing drawn), 130 after Ctrl+Break,
/// 128 + the signal for SIGTERM, SIGHUP and SIGINT, 1 for an unhandled failure (with a line on
/// stderr). The terminal's modes are restored on every way out.
int runInTerminal(const TerminalProgram& program);

}  // namespace kasso
