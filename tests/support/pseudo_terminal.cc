/*
 * Opens a terminal pair, reads its master side against a single deadline and switches output flow
 * through its slave side. A descriptor of -1 means not open, which ends the read loop and skips
 * the close.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace kasso::testing {

PseudoTerminal::PseudoTerminal() {
  char name[128] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
  path_ = name;
  // Not inherited by the programs a test starts (a tmux server lives on): closing the master
  // must hang the printer up.
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  closeMaster();
}

std::string PseudoTerminal::read(std::size_t count, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + timeout;
  std::string bytes;
  while (bytes.size() < count && master_ >= 0) {
    // Counted anew each round, so trickling bytes don't stretch the wait: 3000 ms into 10000, poll
    // gets at most 7000. Below 0 poll would wait without limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0))) != 1) break;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

void PseudoTerminal::letThrough(bool flowing) {
  ::tcflow(slave_, flowing ? TCOON : TCOOFF);
}

void PseudoTerminal::closeMaster() {
  if (master_ >= 0) ::close(master_);
  // Keeps the destructor's call from closing the same number twice.
  master_ = -1;
}

}  // namespace kasso::testing
