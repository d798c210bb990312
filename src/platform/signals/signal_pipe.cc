#include "platform/signals/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace kasso {
namespace {

volatile sig_atomic_t gWriteFd = -1;

extern "C" void onSignal(int signal) {
  int savedErrno = errno;
  auto byte = static_cast<unsigned char>(signal);
  if (write(gWriteFd, &byte, 1) < 0) {
    // The pipe is full: enough wake-ups are waiting already.
  }
  errno = savedErrno;
}

// Without SA_RESTART: a signal ends a write that blocks (a printer that does not take its byte)
// with EINTR, so that the program can act on it at once instead of after the write.
struct sigaction handlerAction() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return action;
}

}  // namespace

std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM,
                              SIGTERM,   SIGUSR1, SIGUSR2, SIGSTKFLT, SIGXCPU,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

SignalPipe::SignalPipe(const std::vector<int>& signals) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  readFd_ = fds[0];
  gWriteFd = fds[1];
  struct sigaction action = handlerAction();
  for (int signal : signals) handlers_.install(signal, action);
}

SignalPipe::~SignalPipe() {
  handlers_.restore();
  int writeFd = gWriteFd;
  gWriteFd = -1;
  close(writeFd);
  close(readFd_);
}

std::vector<int> SignalPipe::take() {
  std::vector<int> signals;
  unsigned char buffer[64];
  for (;;) {
    ssize_t count = read(readFd_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    signals.insert(signals.end(), buffer, buffer + count);
  }
  return signals;
}

void SignalPipe::stopProcess() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGTSTP, &defaultAction, nullptr);
  raise(SIGTSTP);
  struct sigaction action = handlerAction();
  sigaction(SIGTSTP, &action, nullptr);
}

}  // namespace kasso
