#pragma once

#include <string>
#include <vector>

namespace kasso {

/// Where a print run goes: a device file, or a command (a spooler) run by the shell.
struct PrinterChoice {
  enum class Kind { Device, Command };
  Kind kind = Kind::Device;
  std::string target;  ///< the device's path or the shell command

  bool operator==(const PrinterChoice&) const = default;
};

/// What the choice of printer looks at.
struct PrinterLookup {
  std::string printCommand;  ///< KASSO_PRINT_COMMAND
  std::string printer;       ///< KASSO_PRINTER
  std::string path;          ///< PATH, searched for the spooler's `lp`
  std::vector<std::string> devices = {"/dev/usb/lp0", "/dev/lp0"};
  std::string jobName;  ///< the name `lp` gives the job, UTF-8; none when empty
  /// Options for the `lp` that kasso starts itself (the text filter's sheet), shell words.
  std::string spoolerOptions = {};
};

/// The lookup as this process's environment gives it.
PrinterLookup printerLookupFromEnvironment();

/// The first that is there: the print command, the configured device, the first of `devices`
/// that exists, the command `lp` when PATH has it (naming the job, `-t`, and with the spooler
/// options). With none of them, the
/// last of `devices`, which then fails to open as a missing printer does.
PrinterChoice choosePrinter(const PrinterLookup& lookup);

}  // namespace kasso
