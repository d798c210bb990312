#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/printer_channel.h"

namespace kasso {

/// Waits until one of the descriptors has one of its events, with the revents filled in; it
/// may bring the screen up to date and act on signals meanwhile, and what it throws abandons
/// the wait. Without one, a plain poll waits.
using DeviceWait = std::function<void(std::span<pollfd> fds)>;

/// A printer behind a shell command, such as a spooler's `lp`: each print run is one job. The
/// command is started by /bin/sh -c at the run's first byte, in a session of its own, and gets
/// the run's bytes on its standard input as UTF-8 text, each byte as its code page 437 glyph
/// (CR and LF kept). What it writes to its standard output and error is read and dropped.
/// finishRun closes its input and waits for it to end. A command that cannot start, stops
/// reading before the run is over or ends with a status other than 0 is a printer that is not
/// ready; it is stopped and the next byte starts it anew.
class CommandPrinter : public PrinterDevice {
 public:
  explicit CommandPrinter(std::string command, DeviceWait wait = {});
  /// A run still going is abandoned: the command and whatever it started are ended.
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  void writeByte(std::uint8_t byte) override;
  void finishRun() override;
  bool isRunning() const { return pid_ > 0; }

 private:
  void start();
  void send(std::string_view bytes);
  void waitFor(std::span<pollfd> fds);
  void drainOutput();
  bool inputConsumed();
  int waitForExit();
  void closeAll();
  void abandon();
  [[noreturn]] void fail(int number, const std::string& what, int error);

  std::string command_;
  DeviceWait wait_;
  pid_t pid_ = -1;
  int input_ = -1;   ///< the command's standard input, our end
  int output_ = -1;  ///< its standard output and error, our end
  int exited_ = -1;  ///< readable once the command has ended
};

/// The UTF-8 text a spooler gets for printer bytes: each byte as its code page 437 glyph,
/// CR and LF as they are.
std::string printerGlyphs(std::string_view bytes);

}  // namespace kasso
