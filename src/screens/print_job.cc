#include "screens/print_job.h"

#include <array>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/failure.h"
#include "console/printer_channel.h"
#include "screens/rule.h"

namespace kasso {
namespace {

constexpr std::array<std::string_view, 7> kHeader = {
    "                             K A S S O L I S T E                      Ver 3.3",
    "                                                                             ",
    "                               Ulvenar  Torbek                               ",
    "",
    "  Filmtitel:                              Minuten:    Echtzeit:     Nummer:",
    "=============================================================================",
    "",
};
constexpr std::string_view kFooter = "                                  Seite: ";
constexpr int kSlotsPerPage = 25;

// Rows from the first end marker on are not films, and the table ends at row 199.
bool atEnd(const FilmTable& table, int row) {
  return row >= FilmTable::kRows || table[row].isEndMarker();
}

// The blanks that fill a field's column. A field longer than its column cannot be printed;
// what went out of the line before it stays on paper.
std::string padding(int width, const std::string& field, std::string_view name) {
  const int count = width - static_cast<int>(field.size());
  if (count < 0)
    raiseFailure(failure::kIllegalCall,
                 "PrintJob (" + std::string(name) + " too long for its column)");
  return std::string(static_cast<std::size_t>(count), ' ');
}

void printFilmLine(PrinterChannel& printer, const FilmRow& film) {
  printer.printerText("  ");
  printer.printerText(film.title);
  printer.printerText(padding(kTitleWidth, film.title, "title"));
  printer.printerText(film.minutes);
  printer.printerText(padding(kMinutesWidth, film.minutes, "minutes"));
  printer.printerText(film.realTime);
  printer.printerText(padding(kRealTimeWidth, film.realTime, "real time"));
  printer.printerLine(film.number);
}

// The header, 25 slots (filler slots once the films have run out) and the footer.
// Returns the row the next page starts at.
int printPage(Context& ctx, int nextRow) {
  PrinterChannel& printer = ctx.printer;
  for (std::string_view line : kHeader) printer.printerLine(line);
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    // Each slot is two lines: the film's (or an empty filler) and an empty one.
    if (atEnd(ctx.table, nextRow)) {
      printer.printerLine("");
    } else {
      printFilmLine(printer, ctx.table[nextRow]);
      ++nextRow;
    }
    printer.printerLine("");
  }
  ctx.state.pageNumber += 1;
  printer.printerLine("");
  printer.printerLine("");
  printer.printerText(kFooter);
  printer.printerNumberLine(static_cast<long>(ctx.state.pageNumber));
  return nextRow;
}

void showWaitMessage(Screen& screen) {
  screen.setColour(7);
  screen.locate(4, 9);
  screen.printLine(toCp437("Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt."));
  drawRule(screen, 5, 9, 63);
}

}  // namespace

ScreenId PrintJob(Context& ctx) {
  int nextRow = 0;
  ctx.screen.clearScreen();
  ctx.printer.setPrinterWidth(kPrintedLineWidth);
  if (atEnd(ctx.table, 0)) return ScreenId::MainMenu;
  showWaitMessage(ctx.screen);
  for (;;) {
    // Set at every page: any failure from here on is the printer's.
    ctx.state.failureContext = "drucker";
    if (atEnd(ctx.table, nextRow)) return ScreenId::MainMenu;
    nextRow = printPage(ctx, nextRow);
  }
}

}  // namespace kasso
