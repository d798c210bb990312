#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// The columns where a film's title, minutes, real time and number begin in the list.
inline constexpr int kListTitleColumn = 4, kListMinutesColumn = 45, kListRealTimeColumn = 56,
                     kListNumberColumn = 71;

/// Shows the film table ten rows to a page; Down and Up page, Enter and Esc return to the menu.
ScreenId ListScreen(Context& ctx);

}  // namespace kasso
