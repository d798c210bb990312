#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Shows the film table ten rows to a page; Down and Up page, Enter and Esc return to the menu.
ScreenId ListScreen(Context& ctx);

}  // namespace kasso
