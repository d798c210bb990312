#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "platform/terminal/raw_mode.h"

namespace kasso {

/// Writes all the bytes to fd, waiting while it is full; gives up when fd refuses them. Safe
/// in a signal handler.
void writeAll(int fd, std::string_view bytes);

/// How the program takes the terminal over and hands it back: raw mode on top of the modes as
/// found, and every mode the program switches on with the bytes that switch it off again. It is
/// the one place that knows what to put back, on every way out: the normal end, a stop, a
/// signal that ends the run, and a crash (handBack is safe in a signal handler).
///
///     modes.add("\x1b[?1h", "\x1b[?1l");  // a mode kept on while the program runs
class TerminalModes {
 public:
  TerminalModes(int input, int output) : raw_(input), output_(output) {}

  /// Remembers the modes as they are now; false when the input is no terminal.
  bool save() { return raw_.save(); }
  /// A mode for the program's time on the terminal: `on` is sent at every take-over, `off` at
  /// every hand-back. Add each once, before the first take-over.
  void add(std::string_view on, std::string_view off);
  /// Raw mode and every added mode on (at the start, and again after a stop).
  void takeOver();
  /// Moves the cursor (the bytes given), switches every added mode off, ends with a line end
  /// when asked and puts the modes as found back. Does nothing while the terminal is not taken.
  void handBack(std::string_view cursor, bool lineBelow);
  bool taken() const { return taken_ != 0; }

 private:
  RawMode raw_;
  int output_;
  std::string on_;
  std::string off_;
  volatile sig_atomic_t taken_ = 0;
};

}  // namespace kasso
