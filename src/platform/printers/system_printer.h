#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/printer_channel.h"
#include "platform/printers/command_printer.h"
#include "platform/printers/printer_lookup.h"

namespace kasso {

/// The printer that the lookup chooses, a device or a spooler command, behind the one printer
/// port. The choice is made at the first byte of a run and made again after every failure; a
/// command also after every run, since each run is one job, while a device stays open.
class SystemPrinter : public PrinterDevice {
 public:
  using Choose = std::function<PrinterChoice()>;
  /// Told the last line a print command that failed wrote on its standard error.
  using Said = std::function<void(const std::string& line)>;

  /// `wait` waits for a device's descriptors, `commandWait` for a command's (see DeviceWait
  /// and CommandWait).
  SystemPrinter(DeviceWait wait, CommandWait commandWait, Choose choose = defaultChoice);

  void writeByte(std::uint8_t byte) override;
  void finishRun() override;
  void pageEnd() override;

  /// Whom to tell what a failed print command said (nobody: not told).
  void tellWhatCommandsSaid(Said said) { said_ = std::move(said); }

  /// The printer in use, if any: a device kept open or a command of a run going on.
  const std::optional<PrinterChoice>& current() const { return choice_; }

  /// choosePrinter over this process's environment.
  static PrinterChoice defaultChoice();

 private:
  void guarded(const std::function<void()>& step);
  void drop();

  DeviceWait wait_;
  CommandWait commandWait_;
  Choose choose_;
  Said said_;
  CommandPrinter* command_ = nullptr;  ///< printer_, when it is a command
  std::optional<PrinterChoice> choice_;
  std::unique_ptr<PrinterDevice> printer_;
};

}  // namespace kasso
