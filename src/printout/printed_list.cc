#include "printout/printed_list.h"

#include <array>
#include <string>
#include <string_view>

namespace kasso {
namespace {

constexpr std::array<std::string_view, kPrintedHeaderLines> kHeader = {
    "                             K A S S O L I S T E                      Ver 3.3",
    "                                                                             ",
    "                               Ulvenar  Torbek                               ",
    "",
    "  Filmtitel:                              Minuten:    Echtzeit:     Nummer:",
    "=============================================================================",
    "",
};
constexpr std::string_view kFooter = "                                  Seite: ";

// Rows from the first end marker on are not films, and the table ends at row 199.
bool atEnd(const FilmTable& table, int row) {
  return row >= FilmTable::kRows || table[row].isEndMarker();
}

// The blanks that fill a field's column. A field longer than its column is printed whole with
// one blank after it; the rest of the line moves right and the channel's fit and wrap rules
// take care of the long line.
std::string padding(int width, const std::string& field) {
  const int count = width - static_cast<int>(field.size());
  return std::string(count < 0 ? 1 : static_cast<std::size_t>(count), ' ');
}

void printFilmLine(PrinterChannel& printer, const FilmRow& film) {
  printer.printerText("  ");
  printer.printerText(film.title);
  printer.printerText(padding(kTitleWidth, film.title));
  printer.printerText(film.minutes);
  printer.printerText(padding(kMinutesWidth, film.minutes));
  printer.printerText(film.realTime);
  printer.printerText(padding(kRealTimeWidth, film.realTime));
  printer.printerLine(film.number);
}

// The header, 25 slots (filler slots once the films have run out) and the footer.
// Returns the row the next page starts at.
int printPage(PrinterChannel& printer, const FilmTable& table, float& pageNumber, int nextRow) {
  for (std::string_view line : kHeader) printer.printerLine(line);
  for (int slot = 0; slot < kFilmSlotsPerPage; ++slot) {
    // Each slot is two lines: the film's (or an empty filler) and an empty one.
    if (atEnd(table, nextRow)) {
      printer.printerLine("");
    } else {
      printFilmLine(printer, table[nextRow]);
      ++nextRow;
    }
    printer.printerLine("");
  }
  pageNumber += 1;
  printer.printerLine("");
  printer.printerLine("");
  printer.printerText(kFooter);
  printer.printerNumberLine(static_cast<long>(pageNumber));
  printer.pageEnd();
  return nextRow;
}

}  // namespace

bool nothingToPrint(const FilmTable& table) {
  return atEnd(table, 0);
}

void printList(PrinterChannel& printer, const FilmTable& table, float& pageNumber,
               const std::function<void()>& pageStart) {
  printer.setPrinterWidth(kPrintedLineWidth);
  if (nothingToPrint(table)) return;
  for (int nextRow = 0;;) {
    pageStart();
    if (atEnd(table, nextRow)) break;
    nextRow = printPage(printer, table, pageNumber, nextRow);
  }
  printer.finishRun();
}

}  // namespace kasso
