#pragma once

#include <string>
#include <string_view>

namespace kasso {

/// What a service raises instead of returning a result. The failure trap is its only handler.
struct Failure {
  int number;         ///< 1 to 255
  std::string where;  ///< the operation that raised it, for the unhandled-failure line
  std::string message() const;
};

/// The German message of a failure number, in code page 437.
std::string failureMessage(int number);

[[noreturn]] void raiseFailure(int number, std::string_view where);

/// Ctrl+Break or Ctrl+C in a field: ends the program at once, without saving. Not a failure.
struct BreakSignal {};

}  // namespace kasso
