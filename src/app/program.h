#pragma once

#include <optional>

#include "console/failure.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

inline constexpr int kExitUnhandledFailure = 1;

/// Runs the screens from start-up to the end of the program and returns the exit status.
/// BreakSignal passes through to the caller. An unhandled failure is also stored in *unhandled
/// when given, for the caller's diagnostic.
int runProgram(Context& ctx, std::optional<Failure>* unhandled = nullptr);

/// Runs one screen and returns the next.
ScreenId runScreen(ScreenId id, Context& ctx);

/// runScreen, with a failure handed to the trap while it is armed and not running; any other
/// failure passes through, unhandled.
ScreenId runGuarded(ScreenId id, Context& ctx);

}  // namespace kasso
