#pragma once

#include "base/failure.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// From now on failures go to the trap. Start-up calls it once, before the first load.
void armFailureTrap(Context& ctx);

/// Shows the failure screen that failureContext selects, waits for a key and returns the
/// screen to resume at. A context with no failure screen leaves the failure unhandled.
ScreenId FailureTrap(const Failure& failure, Context& ctx);

}  // namespace kasso
