#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kasso {

/// The kind of operation that failed; the failure trap tells a save's failure by it.
enum class Operation : std::uint8_t {
  Load,      ///< loading a catalogue, its lock included
  Save,      ///< saving a catalogue, its lock and backup included
  Screen,    ///< a screen position or colour
  Keyboard,  ///< reading the keys
  Print,     ///< the printer, a device or a print command
};

/// What a service raises instead of returning a result. The failure trap is its only handler.
struct Failure {
  int number;  ///< 1 to 255
  Operation operation;
  std::string where;  ///< where it was raised, for the unhandled-failure line
  /// The German text of the number, in code page 437.
  std::string message() const;
};

/// The failure numbers that the services raise.
namespace failure {
enum Number : int {
  kIllegalCall = 5,     ///< a value outside its range
  kDeviceTimeout = 24,  ///< the printer is not ready
  kDeviceFault = 25,    ///< a write fault
  kOutOfPaper = 27,
  kBadFileName = 52,  ///< an empty file name
  kFileNotFound = 53,
  kDeviceIoError = 57,  ///< any other device error
  kDiskFull = 61,
  kInputPastEnd = 62,
  kIllegalFileName = 64,
  kTooManyFiles = 67,  ///< a file that cannot be created
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,  ///< a lock, sharing or write-protection refusal
  kDiskNotReady = 71,
  kMediaError = 72,
  kPathFileAccess = 75,  ///< access to the file denied
  kPathNotFound = 76,
};
}  // namespace failure

/// The English text of a failure number, marked for translation but not translated; nullptr
/// for a number that no service raises.
const char* failureDescription(int number);

[[noreturn]] void raiseFailure(int number, Operation operation, std::string_view where);

/// Raised where the operation's own name says: "loadCatalogue", "saveCatalogue", "screen",
/// "keyboard" or "printer".
[[noreturn]] void raiseFailure(int number, Operation operation);

/// Ctrl+Break or Ctrl+C in a field: ends the program at once, without saving. Not a failure.
struct BreakSignal {};

}  // namespace kasso
