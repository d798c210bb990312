#pragma once

#include <functional>

#include "catalogue/film_table.h"
#include "console/printer_channel.h"
#include "printout/film_columns.h"

namespace kasso {

/// The printed line, and what of it is left for the number beside the other columns (a
/// longer number goes to a line of its own).
inline constexpr int kPrintedLineWidth = 100;
inline constexpr int kNumberWidth =
    kPrintedLineWidth - 2 - kTitleWidth - kMinutesWidth - kRealTimeWidth;

/// A printed page's lines when no line is broken: the header, two lines a film slot, two empty
/// lines and the footer.
inline constexpr int kPrintedHeaderLines = 7, kFilmSlotsPerPage = 25;
inline constexpr int kPrintedPageLines = kPrintedHeaderLines + 2 * kFilmSlotsPerPage + 3;

/// Whether a print run has no film to print: the table's first row is the end marker.
bool nothingToPrint(const FilmTable& table);

/// One print run of the films up to the first end marker, 25 to a page under the page header,
/// each page closed by its number: the width set to 100, the pages numbered on from
/// `pageNumber` (which counts each page as its footer is sent), the run finished at the end.
/// `pageStart` runs before every page is begun and once more when the films have run out.
/// Sends nothing, counts nothing and runs no `pageStart` for an empty table.
void printList(
    PrinterChannel& printer, const FilmTable& table, float& pageNumber,
    const std::function<void()>& pageStart = [] {});

}  // namespace kasso
