#pragma once

#include <string>

#include "console/screen.h"
#include "support/terminal_stream.h"

namespace kasso::testing {

/// A frame's limit counted cell by cell: the bytes that bring the terminal from what it shows
/// to the screen when every cell that looks otherwise is written on its own, in reading order,
/// reached from where the cursor stands by the shortest way the terminal takes there (each way
/// tried on a copy of it) and in its colours changed the shortest way from those the terminal
/// has; autowrap off for a glyph in column 80 and on again at the end; then the cursor as the
/// screen has it, and the new bells; or all that after clearing the terminal in white on black
/// (as a cleared screen of the model), where that is shorter. Besides the clear it erases,
/// inserts and deletes nothing, so a painter that does may come in under it. The bytes
/// themselves, which the terminal takes without a violation and which show the screen.
std::string cellByCellFrame(const TerminalStream& shown, const Screen& screen);

/// The same for a terminal whose contents and colours are not known: cleared first.
std::string cellByCellFirstFrame(const Screen& screen);

}  // namespace kasso::testing
