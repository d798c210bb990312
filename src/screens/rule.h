#pragma once

#include "console/screen.h"

namespace kasso {

/// A green line of dashes that sets a question or a notice apart; the colour is 7 afterwards.
void drawRule(Screen& screen, int row, int column, int width);

}  // namespace kasso
