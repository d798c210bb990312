#pragma once

#include "catalogue/film_table.h"
#include "console/printer_channel.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// Prints the films, 25 to a page under the page header, each page closed by its number.
/// Sends nothing for an empty table; returns to the main menu.
ScreenId PrintJob(Context& ctx);

/// One print run of the films on any printer, without the screen: the width set to 100, the
/// pages numbered on from `state.pageNumber`, the run finished at the end. Sends nothing and
/// changes no state for an empty table.
void printList(PrinterChannel& printer, const FilmTable& table, ProgramState& state);

}  // namespace kasso
