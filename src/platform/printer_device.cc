#include "platform/printer_device.h"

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

#include "console/failure.h"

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

}  // namespace

std::string printerDevicePath(const char* configured) {
  if (configured != nullptr && *configured != '\0') return configured;
  if (::access("/dev/usb/lp0", F_OK) == 0) return "/dev/usb/lp0";
  return "/dev/lp0";
}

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
    : LinuxPrinter([path = std::move(path)] { return path; }, std::move(beforeWrite)) {}

LinuxPrinter::LinuxPrinter(ChoosePath choosePath, BeforeWrite beforeWrite)
    : choosePath_(std::move(choosePath)), beforeWrite_(std::move(beforeWrite)) {}

LinuxPrinter::~LinuxPrinter() {
  if (fd_ < 0) return;
  if (terminal_) ::tcsetattr(fd_, TCSANOW, &savedMode_);
  ::close(fd_);
}

void LinuxPrinter::open() {
  path_ = choosePath_();
  // Not blocking in open: a FIFO without a reader or a serial line without carrier would
  // otherwise hang here, and the lp driver would judge the printer before the first byte.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(failure::kDeviceUnavailable, "open", errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
    ::close(fd);
    fail(failure::kDeviceUnavailable, "not a character device", 0);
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

void LinuxPrinter::fail(int number, const char* step, int error) const {
  std::string where = "printer " + path_ + " (" + step;
  if (error != 0) where += std::string(": ") + std::strerror(error);
  raiseFailure(number, where + ")");
}

}  // namespace kasso
