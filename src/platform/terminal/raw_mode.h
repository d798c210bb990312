#pragma once

#include <termios.h>

namespace kasso {

/// The terminal's modes as found, and raw mode on top of them: no echo, no line editing, no
/// signals from keys (Ctrl+C, Ctrl+Z and Ctrl+S arrive as their codes), no output processing.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {}

  /// Remembers the modes as they are now; false when fd is no terminal.
  bool save();
  /// Switches to raw mode (again, after a stop).
  void enter() const;
  /// Puts back the modes that save found.
  void restore() const;

 private:
  int fd_;
  termios saved_{};
};

}  // namespace kasso
