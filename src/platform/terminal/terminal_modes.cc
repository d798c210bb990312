/*
 * Gathers the bytes that switch modes on and off and sends them around raw mode; taken_ makes
 * handBack do nothing unless a takeOver came before it.
 */
#include "platform/terminal/terminal_modes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kasso {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      pollfd out = {fd, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    // Any other failure drops the remaining bytes without telling the caller.
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void TerminalModes::add(std::string_view on, std::string_view off) {
  on_ += on;
  off_ += off;
}

void TerminalModes::takeOver() {
  raw_.enter();
  writeAll(output_, on_);
  taken_ = 1;
}

void TerminalModes::handBack(std::string_view cursor, bool lineBelow) {
  if (taken_ == 0) return;
  // Cleared before the writes, so a handBack that interrupts this one returns at once.
  taken_ = 0;
  int savedErrno = errno;
  writeAll(output_, cursor);
  writeAll(output_, off_);
  // Output processing is still off: the line end is spelled out.
  if (lineBelow) writeAll(output_, "\r\n");
  raw_.restore();
  errno = savedErrno;
}

}  // namespace kasso
