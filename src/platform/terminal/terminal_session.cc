#include "platform/terminal/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/cp437.h"
#include "base/exit_status.h"
#include "base/failure.h"
#include "base/message.h"
#include "base/shown_charset.h"
#include "platform/terminal/locale_charset.h"

namespace kasso {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

void complain(const std::string& line) {
  std::fprintf(stderr, "kasso: %s\n", shownCharset().encode(line).c_str());
}

}  // namespace

bool standardOutputIsTerminal() {
  return isatty(kOutput) == 1;
}

namespace {

// Whether the program can start here; says why not on stderr.
bool terminalUsable() {
  if (!isatty(kInput) || !isatty(kOutput)) {
    complain(_("standard input and output must be a terminal"));
    return false;
  }
  std::optional<TerminalSize> size = terminalSize(kOutput);
  if (size && !size->fits()) {
    complain(formatted(_("the terminal has %1$sx%2$s cells; kasso needs at least 80x25 (columns x "
                         "rows)"),
                       {std::to_string(size->columns), std::to_string(size->rows)}));
    return false;
  }
  return true;
}

void reportFailure(const Failure& failure) {
  complain("unhandled failure " + std::to_string(failure.number) + " (" +
           fromCp437(failure.message()) + ") in " + failure.where);
}

// The normal end and an unhandled failure leave the cursor where the screen has it (below the
// farewell line, or below the failure's line); after a break or a signal the shell's lines come
// below the screen.
ExitStatus runEntered(Terminal& terminal, Screen& screen, const TerminalProgram& program) {
  try {
    const ExitStatus status = program(screen, terminal);
    terminal.leave(Terminal::Exit::AtCursor);
    return status;
  } catch (const Failure& failure) {
    terminal.leave(Terminal::Exit::AtCursor);
    reportFailure(failure);
    return exit_status::kFailed;
  } catch (const BreakSignal&) {
    terminal.leave(Terminal::Exit::BelowScreen);
    return exit_status::kBreak;
  } catch (const TerminatingSignal& ended) {
    terminal.leave(Terminal::Exit::BelowScreen);
    return exit_status::bySignal(ended.signal);
  } catch (const std::exception& error) {
    terminal.leave(Terminal::Exit::BelowScreen);
    complain(std::string("unexpected error: ") + error.what());
    return exit_status::kFailed;
  }
}

}  // namespace

ExitStatus runInTerminal(const TerminalProgram& program) {
  if (!terminalUsable()) return exit_status::kUsage;
  Screen screen;
  const char* term = std::getenv("TERM");
  Terminal terminal(kInput, kOutput, screen, readTerminalKeys(term), readTerminalCharset(term));
  if (!terminal.enter()) {
    complain(_("cannot read the terminal's modes"));
    return exit_status::kUsage;
  }
  return runEntered(terminal, screen, program);
}

}  // namespace kasso
