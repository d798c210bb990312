#pragma once

#include <csignal>
#include <initializer_list>
#include <vector>

namespace kasso {

/// Signals turned into bytes on a pipe (the self-pipe trick): the handlers only write the
/// signal's number, and the program acts on it when it next polls. One exists at a time.
class SignalPipe {
 public:
  explicit SignalPipe(std::initializer_list<int> signals);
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
  struct Installed {
    int signal;
    struct sigaction previous;
  };
  int readFd_ = -1;
  std::vector<Installed> installed_;
};

}  // namespace kasso
