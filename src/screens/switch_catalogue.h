#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Asks for another catalogue file, saves the current one (unless the last load failed) and
/// loads the other. Also where the trap resumes after a file failure.
ScreenId SwitchCatalogue(Context& ctx);

}  // namespace kasso
