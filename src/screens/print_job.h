#pragma once

#include "catalogue/film_table.h"
#include "console/printer_channel.h"
#include "screens/context.h"
#include "screens/screen_id.h"

namespace kasso {

/// The printed columns of a film's title, minutes and real time. A longer text is printed
/// whole with one blank after it, and the rest of its line moves right.
inline constexpr int kTitleWidth = 41, kMinutesWidth = 11, kRealTimeWidth = 15;
/// The printed line, and what of it is left for the number beside the other columns (a
/// longer number goes to a line of its own).
inline constexpr int kPrintedLineWidth = 100;
inline constexpr int kNumberWidth =
    kPrintedLineWidth - 2 - kTitleWidth - kMinutesWidth - kRealTimeWidth;

/// Prints the films, 25 to a page under the page header, each page closed by its number.
/// Sends nothing for an empty table; returns to the main menu.
ScreenId PrintJob(Context& ctx);

}  // namespace kasso
