#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "console/printer_channel.h"
#include "platform/command_printer.h"
#include "platform/printer_lookup.h"

namespace kasso {

/// The printer that the lookup chooses, a device or a spooler command, behind the one printer
/// port. The choice is made at the first byte of a run and made again after every failure; a
/// command also after every run, since each run is one job, while a device stays open.
class SystemPrinter : public PrinterDevice {
 public:
  using Choose = std::function<PrinterChoice()>;

  /// `wait` waits for the chosen printer's descriptors (see DeviceWait).
  explicit SystemPrinter(DeviceWait wait, Choose choose = defaultChoice);

  void writeByte(std::uint8_t byte) override;
  void finishRun() override;

  /// The printer in use, if any: a device kept open or a command of a run going on.
  const std::optional<PrinterChoice>& current() const { return choice_; }

  /// choosePrinter over this process's environment.
  static PrinterChoice defaultChoice();

 private:
  void drop();

  DeviceWait wait_;
  Choose choose_;
  std::optional<PrinterChoice> choice_;
  std::unique_ptr<PrinterDevice> printer_;
};

}  // namespace kasso
