/*
 * Collects the printer settings from the environment into a plain struct and picks one target from
 * it. The choice reads no environment variable itself, so a lookup filled by hand is decided by
 * the same rules.
 */
#include "platform/printers/printer_lookup.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/process/command_path.h"

namespace kasso {
namespace {

// An unset variable and one set to nothing both come back empty, so choosePrinter passes over
// either.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The text as one word of the shell: between single quotes, each of its own as '\''.
std::string shellWord(std::string_view text) {
  std::string word = "'";
  // A name such as it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the
  // quoting opens again.
  for (char byte : text) word += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
  return word + "'";
}

}  // namespace

PrinterLookup printerLookupFromEnvironment() {
  PrinterLookup lookup;
  lookup.printCommand = environment("KASSO_PRINT_COMMAND");
  lookup.printer = environment("KASSO_PRINTER");
  lookup.path = environment("PATH");
  return lookup;
}

PrinterChoice choosePrinter(const PrinterLookup& lookup) {
  using Kind = PrinterChoice::Kind;
  if (!lookup.printCommand.empty()) return {Kind::Command, lookup.printCommand};
  if (!lookup.printer.empty()) return {Kind::Device, lookup.printer};
  for (const std::string& device : lookup.devices) {
    // Asks only for existence; permission to write plays no part in the choice.
    if (::access(device.c_str(), F_OK) == 0) return {Kind::Device, device};
  }
  if (!lookup.path.empty() && onSearchPath(lookup.path, "lp")) {
    std::string command = "lp";
    // Else the queue shows the job as "(stdin)".
    if (!lookup.jobName.empty()) command += " -t " + shellWord(lookup.jobName);
    // Added unquoted because it may hold several words: job "a b" with options "-o x" gives lp -t
    // 'a b' -o x.
    if (!lookup.spoolerOptions.empty()) command += " " + lookup.spoolerOptions;
    return {Kind::Command, command};
  }
  return {Kind::Device, lookup.devices.empty() ? std::string() : lookup.devices.back()};
}

}  // namespace kasso
