#pragma once

namespace kasso {

/// Every status the program ends with; no other place spells one.
namespace exit_status {
inline constexpr int kDone = 0;              ///< the program ended by one of its exits
inline constexpr int kUnhandledFailure = 1;  ///< a failure no trap took, or an unexpected error
inline constexpr int kNoTerminal = 2;        ///< no terminal of at least 80x25: nothing drawn
inline constexpr int kBreak = 130;           ///< Ctrl+Break in a field
inline constexpr int kRefused = 1;  ///< a command: the data was refused or a problem was found
inline constexpr int kUsage = 2;    ///< a command line that asks for nothing the program does
/// find: not one of the catalogues it names could be read, or the output failed, as grep says.
inline constexpr int kTrouble = 2;

/// A signal from outside (SIGTERM, SIGQUIT, ...) that ended the run.
constexpr int bySignal(int signal) {
  return 128 + signal;
}
}  // namespace exit_status

}  // namespace kasso
