#include "commands/print.h"

#include "base/failure.h"
#include "base/message.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_save.h"
#include "commands/stream_printer.h"
#include "console/printer_channel.h"
#include "printout/printed_list.h"

namespace kasso {

ExitStatus runPrint(const CommandArguments& arguments, CommandPorts& ports) {
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  // Printer bytes, the control bytes of titles among them, would drive the terminal.
  if (ports.outIsTerminal && !arguments.has("--utf8")) {
    ports.err << "kasso print: "
              << _("standard output is a terminal; redirect the printer bytes (kasso print > "
                   "FILE) or show them with --utf8")
              << "\n";
    return exit_status::kUsage;
  }
  FilmTable table;
  ProgramState state;
  CatalogueChannel catalogue(ports.files);
  // The catalogue loaded as the menu program's start-up loads it, then its first print run.
  resetAll(table, state);
  try {
    loadLocked(catalogue, *name, table, state);
  } catch (const Failure& failure) {
    reportLoadFailure(given, *name, failure, catalogue, ports);
    return exit_status::kFailed;
  }
  StreamPrinter device(ports.out, arguments.has("--utf8"));
  PrinterChannel printer(device);
  try {
    printList(printer, table, state.pageNumber);
  } catch (const Failure& failure) {
    finishOutput(ports);
    ports.err << "kasso: " << escaped(given) << ": "
              << formatted(_("the printout stopped: %s"), {failureText(failure.number)}) << "\n";
    return exit_status::kFailed;
  }
  closeCatalogue(catalogue);
  return finishOutput(ports);
}

}  // namespace kasso
