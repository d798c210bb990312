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

/// As DeviceWait, for a print command; false instead when the user gave up waiting for it.
using CommandWait = std::function<bool(std::span<pollfd> fds)>;

/// A printer behind a shell command, such as a spooler's `lp`: each print run is one job. The
/// command is started by /bin/sh -c at the run's first byte, in a session of its own, and gets
/// the run's bytes on its standard input as UTF-8 text, each byte as its code page 437 glyph
/// (CR and LF kept), and a form feed after each page. What it writes to its standard output is
/// dropped; of its standard error the last line is kept. finishRun closes its input and waits
/// for it to end. A command that cannot start, stops reading before the run is over, ends with
/// a status other than 0 or is given up by the wait is a printer that is not ready; it is
/// stopped and the next byte starts it anew.
class CommandPrinter : public PrinterDevice {
 public:
  explicit CommandPrinter(std::string command, CommandWait wait = {});
  /// A run still going is abandoned: the command and whatever it started are ended.
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  void writeByte(std::uint8_t byte) override;
  void finishRun() override;
  void pageEnd() override;
  bool isRunning() const { return pid_ > 0; }
  /// The last line the command of the last run wrote on its standard error, without its line
  /// end; empty when it wrote none.
  const std::string& lastSaid() const { return said_; }

 private:
  void start();
  void send(std::string_view bytes);
  void waitFor(std::span<pollfd> fds);
  void drainOutput();
  void keepSaid(std::string_view bytes);
  bool inputConsumed();
  int waitForExit();
  void closeAll();
  void abandon();
  [[noreturn]] void fail(int number, const std::string& what, int error);

  std::string command_;
  CommandWait wait_;
  pid_t pid_ = -1;
  int input_ = -1;    ///< the command's standard input, our end
  int output_ = -1;   ///< its standard error, our end
  std::string line_;  ///< what it has written since its last line end
  std::string said_;  ///< its last line written whole
  int exited_ = -1;   ///< readable once the command has ended
};

}  // namespace kasso
