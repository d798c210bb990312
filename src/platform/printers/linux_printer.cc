#include "platform/printers/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/failure.h"

namespace kasso {
namespace {

// The parallel lp driver, or the USB printer class driver (the first 16 USB minors).
bool isLinePrinter(unsigned long device) {
  const unsigned int major = ::major(device), minor = ::minor(device);
  return major == LP_MAJOR || (major == USB_CHAR_MAJOR && minor < 16);
}

// Raw output, so that no LF becomes CR LF and no tab is expanded. The line's own flow control
// (XON/XOFF, which serial printers use) is kept.
bool setRawMode(int fd, termios& saved) {
  if (::tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  ::cfmakeraw(&raw);
  raw.c_iflag |= saved.c_iflag & (IXON | IXOFF);
  return ::tcsetattr(fd, TCSANOW, &raw) == 0;
}

// The terminal kasso runs on, by any of its names: the controlling terminal (also reached as
// /dev/tty), or the terminal on its standard input, output or error. Film data sent there
// would act on the screen as control sequences.
bool isOwnTerminal(int fd, unsigned long device) {
  if (::isatty(fd) != 1) return false;
  if (::tcgetsid(fd) >= 0) return true;
  for (int own : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat status {};
    if (::isatty(own) == 1 && ::fstat(own, &status) == 0 && status.st_rdev == device) return true;
  }
  return false;
}

}  // namespace

int printerWriteFailure(int error, int lpStatus) {
  switch (error) {
    case ENODEV:
    case ENXIO:
      return failure::kDeviceUnavailable;
    case ENOSPC:
      return failure::kOutOfPaper;
    case EIO:
      if (lpStatus == kUnknownStatus) return failure::kDeviceIoError;
      // The lp driver's own order: paper out, then off line, then a fault.
      if ((lpStatus & LP_POUTPA) != 0) return failure::kOutOfPaper;
      if ((lpStatus & LP_PSELECD) == 0) return failure::kDeviceTimeout;
      if ((lpStatus & LP_PERRORP) == 0) return failure::kDeviceFault;
      return failure::kDeviceIoError;
    default:
      return failure::kDeviceIoError;
  }
}

LinuxPrinter::LinuxPrinter(std::string path, BeforeWrite beforeWrite)
    : path_(std::move(path)), beforeWrite_(std::move(beforeWrite)) {}

LinuxPrinter::~LinuxPrinter() {
  close();
}

void LinuxPrinter::close() {
  if (fd_ < 0) return;
  if (terminal_) ::tcsetattr(fd_, TCSANOW, &savedMode_);
  // The abort setting belongs to the device, not to this handle: give it back as the driver
  // starts it, so that the next program may retry as usual.
  if (linePrinter_) ::ioctl(fd_, LPABORT, 0);
  ::close(fd_);
  fd_ = -1;
}

void LinuxPrinter::open() {
  // Not blocking in open: a FIFO without a reader or a serial line without carrier would
  // otherwise hang here, and the lp driver would judge the printer before the first byte.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(failure::kDeviceUnavailable, "open", errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
    ::close(fd);
    fail(failure::kDeviceUnavailable, "not a character device", 0);
  }
  if (isOwnTerminal(fd, status.st_rdev)) {
    ::close(fd);
    fail(failure::kDeviceUnavailable, "the terminal kasso runs on", 0);
  }
  prepare(fd, status.st_rdev);
  fd_ = fd;
}

void LinuxPrinter::prepare(int fd, unsigned long device) {
  const int flags = ::fcntl(fd, F_GETFL);
  terminal_ = ::isatty(fd) == 1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      (terminal_ && !setRawMode(fd, savedMode_))) {
    const int error = errno;
    ::close(fd);
    terminal_ = false;
    fail(failure::kDeviceUnavailable, "set up", error);
  }
  linePrinter_ = !terminal_ && isLinePrinter(device);
  // Report a printer error at once instead of retrying it for ever.
  if (linePrinter_) ::ioctl(fd, LPABORT, 1);
}

int LinuxPrinter::readStatus() const {
  int status = 0;
  if (!linePrinter_ || ::ioctl(fd_, LPGETSTATUS, &status) != 0) return kUnknownStatus;
  return status;
}

void LinuxPrinter::writeByte(std::uint8_t byte) {
  if (fd_ < 0) open();
  for (;;) {
    if (beforeWrite_) beforeWrite_(fd_);
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return;
    if (written == 0) fail(failure::kDeviceUnavailable, "write", 0);
    // A signal came while the printer held the byte: the hook acts on it, then the byte is
    // offered again.
    if (errno == EINTR) continue;
    const int error = errno;
    fail(printerWriteFailure(error, error == EIO ? readStatus() : kUnknownStatus), "write", error);
  }
}

void LinuxPrinter::fail(int number, const char* step, int error) {
  // A printer that failed is opened anew for the next byte: one switched off and on again (a
  // USB printer gets a new device then) or plugged in again is found without a restart.
  close();
  std::string where = "printer " + path_ + " (" + step;
  if (error != 0) where += std::string(": ") + std::strerror(error);
  raiseFailure(number, Operation::Print, where + ")");
}

}  // namespace kasso
