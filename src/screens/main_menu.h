#pragma once

#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Resets the table and the state, arms the failure trap and loads the catalogue.
ScreenId StartUp(Context& ctx);

/// Draws the framed menu and waits for a command key.
ScreenId MainMenu(Context& ctx);

/// Saves the table (unless the last load failed), then ends like AbortWithoutSave.
ScreenId QuitAndSave(Context& ctx);

/// Closes the catalogue file and leaves the farewell screen.
ScreenId AbortWithoutSave(Context& ctx);

}  // namespace kasso
