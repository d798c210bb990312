/*
 * Derives raw mode from the termios that save stored, so save must succeed before enter or restore
 * is called.
 */
#include "platform/terminal/raw_mode.h"

#include <cerrno>

namespace kasso {
namespace {

// tcsetattr may be interrupted by a signal before it has done anything.
void apply(int fd, const termios& modes) {
  // TCSADRAIN lets output already written go out under the old modes first.
  while (tcsetattr(fd, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool RawMode::save() {
  return tcgetattr(fd_, &saved_) == 0;
}

void RawMode::enter() const {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read blocks until one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  apply(fd_, raw);
}

void RawMode::restore() const {
  apply(fd_, saved_);
}

}  // namespace kasso
