#pragma once

namespace kasso {

/// Every status the program ends with; no other place spells one.
namespace exit_status {
enum Code : int {
  kDone = 0,  ///< the program ended by one of its exits; a command did what it was asked
  /// A command refused its data or found a problem; or a failure that no trap took.
  kFailed = 1,
  /// A command line that asks for nothing the program does, no terminal of at least 80x25 for
  /// the menu (nothing drawn), or none of the catalogues that find names could be read (as grep).
  kUsage = 2,
  kBreak = 130,  ///< Ctrl+Break in a field
};

/// A signal from outside (SIGTERM, SIGQUIT, ...) that ended the run.
constexpr Code bySignal(int signal) {
  return static_cast<Code>(128 + signal);
}
}  // namespace exit_status

using ExitStatus = exit_status::Code;

}  // namespace kasso
