#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>

#include "console/printer_channel.h"

namespace kasso {

/// The printer's device file: `configured` (the value of KASSO_PRINTER) when it is set and
/// not empty, else /dev/usb/lp0 when that exists, else /dev/lp0.
std::string printerDevicePath(const char* configured);

/// lp status bits as LPGETSTATUS reports them; kUnknownStatus when none could be read.
inline constexpr int kUnknownStatus = -1;

/// The failure number for an errno of a printer write, with the lp status read after EIO.
int printerWriteFailure(int error, int lpStatus);

/// A printer reached through a Linux character device: a parallel or USB printer (the lp
/// drivers), or a terminal device such as a serial printer. Opened for the first byte and kept
/// open until destroyed; an open that fails is tried again at the next byte.
class LinuxPrinter : public PrinterDevice {
 public:
  /// Runs before every write request on the device's descriptor, and again after a signal
  /// interrupted one: it may wait until the device takes a byte, brings the screen up to date
  /// and acts on signals; what it throws abandons the byte.
  using BeforeWrite = std::function<void(int fd)>;
  /// Names the device file. Asked at every open, so that a printer whose device appears only
  /// once it is switched on (a USB printer) is found when the job is tried again.
  using ChoosePath = std::function<std::string()>;

  explicit LinuxPrinter(std::string path, BeforeWrite beforeWrite = {});
  LinuxPrinter(ChoosePath choosePath, BeforeWrite beforeWrite);
  ~LinuxPrinter() override;
  LinuxPrinter(const LinuxPrinter&) = delete;
  LinuxPrinter& operator=(const LinuxPrinter&) = delete;

  void writeByte(std::uint8_t byte) override;
  bool isOpen() const { return fd_ >= 0; }

 private:
  void open();
  void prepare(int fd, unsigned long device);
  int readStatus() const;
  [[noreturn]] void fail(int number, const char* step, int error) const;

  ChoosePath choosePath_;
  BeforeWrite beforeWrite_;
  std::string path_;  ///< the device of the last open
  int fd_ = -1;
  bool linePrinter_ = false;
  bool terminal_ = false;
  termios savedMode_{};
};

}  // namespace kasso
