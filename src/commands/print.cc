/*
 * Plays the printout of one catalogue through a printer whose paper is standard output. The
 * operand, the terminal check and the load come before the first printer byte, so a refusal leaves
 * standard output empty; a Failure thrown by the printout can come after part of the pages.
 */
#include "commands/print.h"

#include "base/failure.h"
#include "base/message.h"
#include "commands/stream_printer.h"
#include "console/printer_channel.h"
#include "printout/printed_list.h"

namespace kasso {

ExitStatus runPrint(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  // Printer bytes, the control bytes of titles among them, would drive the terminal.
  if (ports.outIsTerminal && !arguments.has("--utf8")) {
    ports.err << "kasso print: "
              << _("standard output is a terminal; redirect the printer bytes (kasso print > "
                   "FILE) or show them with --utf8")
              << "\n";
    return exit_status::kUsage;
  }
  FilmTable table;
  if (!loadForCommand(*file, table, ports)) return exit_status::kFailed;
  StreamPrinter device(ports.out, arguments.has("--utf8"));
  PrinterChannel printer(device);
  try {
    float pageNumber = 0;  // the first print run of a start-up
    printList(printer, table, pageNumber);
  } catch (const Failure& failure) {
    // Finishes the part already printed before the message tells of the stop; its status is
    // dropped, as the command fails either way.
    finishOutput(ports);
    ports.err << "kasso: " << escaped(file->given) << ": "
              << formatted(_("the printout stopped: %s"), {failureText(failure.number)}) << "\n";
    return exit_status::kFailed;
  }
  return finishOutput(ports);
}

}  // namespace kasso
