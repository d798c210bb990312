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
inline constexpr int kIllegalCall = 5;     ///< a value outside its range
inline constexpr int kDeviceTimeout = 24;  ///< the printer is not ready
inline constexpr int kDeviceFault = 25;    ///< a write fault
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileName = 52;  ///< an empty file name
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;  ///< any other device error
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kIllegalFileName = 64;
inline constexpr int kTooManyFiles = 67;  ///< a file that cannot be created
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;  ///< a lock, sharing or write-protection refusal
inline constexpr int kDiskNotReady = 71;
inline constexpr int kMediaError = 72;
inline constexpr int kPathFileAccess = 75;  ///< access to the file denied
inline constexpr int kPathNotFound = 76;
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
