#pragma once

#include "base/exit_status.h"
#include "base/failure.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Runs the screens from start-up to the end of the program and returns the exit status.
/// BreakSignal passes through to the caller; so does an unhandled failure, once its line is on
/// the screen.
ExitStatus runProgram(Context& ctx);

/// Runs one screen and returns the next.
ScreenId runScreen(ScreenId id, Context& ctx);

/// runScreen, with a failure handed to the trap while it is armed and not running; any other
/// failure passes through, unhandled.
ScreenId runGuarded(ScreenId id, Context& ctx);

}  // namespace kasso
