#pragma once

#include <functional>

#include "base/exit_status.h"
#include "console/screen.h"
#include "platform/terminal/terminal.h"

namespace kasso {

/// The program's part of a run: draws on the screen, reads keys from the terminal (its
/// KeySource; present() brings it up to date before any other wait) and returns the exit
/// status. It may end by Ctrl+Break (BreakSignal) or by an unhandled Failure instead.
using TerminalProgram = std::function<ExitStatus(Screen&, Terminal&)>;

/// Runs the program on the terminal of stdin and stdout and returns the exit status (see
/// console/exit_status.h): no terminal when they are none or it is smaller than 80x25 (nothing
/// drawn), break after Ctrl+Break, by signal for a signal that ends the run, unhandled failure
/// for a failure (with a line on stderr). The terminal is handed back on every way out.
ExitStatus runInTerminal(const TerminalProgram& program);

/// Whether standard output is a terminal.
bool standardOutputIsTerminal();

}  // namespace kasso
