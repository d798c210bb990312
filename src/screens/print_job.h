#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Prints the films, 25 to a page under the page header, each page closed by its number.
/// Sends nothing for an empty table; returns to the main menu.
ScreenId PrintJob(Context& ctx);

}  // namespace kasso
