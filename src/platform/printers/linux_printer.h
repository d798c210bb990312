#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>

#include "console/printer_channel.h"

namespace kasso {

/// lp status bits as LPGETSTATUS reports them; kUnknownStatus when none could be read.
inline constexpr int kUnknownStatus = -1;

/// The failure number for an errno of a printer write, with the lp status read after EIO.
int printerWriteFailure(int error, int lpStatus);

/// A printer reached through a Linux character device: a parallel or USB printer (the lp
/// drivers), or a terminal device such as a serial printer, but never the terminal kasso runs
/// on. Opened for the first byte and kept open until destroyed or until it fails: after a
/// failure the device is closed and opened anew for the next byte.
class LinuxPrinter : public PrinterDevice {
 public:
  /// Runs before every write request on the device's descriptor, and again after a signal
  /// interrupted one: it may wait until the device takes a byte, brings the screen up to date
  /// and acts on signals; what it throws abandons the byte.
  using BeforeWrite = std::function<void(int fd)>;

  explicit LinuxPrinter(std::string path, BeforeWrite beforeWrite = {});
  ~LinuxPrinter() override;
  LinuxPrinter(const LinuxPrinter&) = delete;
  LinuxPrinter& operator=(const LinuxPrinter&) = delete;

  void writeByte(std::uint8_t byte) override;
  bool isOpen() const { return fd_ >= 0; }

 private:
  void open();
  void prepare(int fd, unsigned long device);
  void close();
  int readStatus() const;
  [[noreturn]] void fail(int number, const char* step, int error);

  std::string path_;
  BeforeWrite beforeWrite_;
  int fd_ = -1;
  bool linePrinter_ = false;
  bool terminal_ = false;
  termios savedMode_{};
};

}  // namespace kasso
