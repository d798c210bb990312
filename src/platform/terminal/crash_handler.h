#pragma once

#include <csignal>

#include "platform/signals/installed_handlers.h"
#include "platform/terminal/terminal_modes.h"

namespace kasso {

/// While it exists, a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP) hands the
/// terminal back below the screen and then ends the process by the same signal, so that a core
/// dump is still written. One exists at a time.
class CrashHandler {
 public:
  explicit CrashHandler(TerminalModes& modes);
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

 private:
  InstalledHandlers handlers_;
  stack_t previousStack_{};
};

}  // namespace kasso
