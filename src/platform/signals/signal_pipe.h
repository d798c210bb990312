#pragma once

#include <csignal>
#include <vector>

#include "platform/signals/installed_handlers.h"

namespace kasso {

/// The signals whose default action ends the process and that a handler can catch, without the
/// crashes (CrashHandler) and SIGXFSZ (ignored: a write past the file size limit fails instead).
std::vector<int> endingSignals();

/// Signals turned into bytes on a pipe (the self-pipe trick): the handlers only write the
/// signal's number, and the program acts on it when it next polls. A blocked system call that
/// a signal interrupts fails with EINTR (no SA_RESTART). One exists at a time.
class SignalPipe {
 public:
  explicit SignalPipe(const std::vector<int>& signals);
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  /// Becomes readable when a signal has arrived.
  int fd() const { return readFd_; }
  /// The signals that arrived since the last call, in order.
  std::vector<int> take();
  /// Stops the process as SIGTSTP would have without the handler; returns once continued.
  void stopProcess();

 private:
  int readFd_ = -1;
  InstalledHandlers handlers_;
};

}  // namespace kasso
