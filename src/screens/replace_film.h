#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Command n: the film with a typed number gives way to a newly recorded one, which keeps the
/// number and sinks to its place by title.
ScreenId ReplaceFilm(Context& ctx);

}  // namespace kasso
