#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "base/cp437.h"
#include "base/message.h"
#include "base/shown_output.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/film_table.h"
#include "commands/merge_notice.h"
#include "console/keyboard.h"
#include "console/printer_channel.h"
#include "platform/clock/local_clock.h"
#include "platform/editor/posix_text_editor.h"
#include "platform/files/posix_file_system.h"
#include "platform/messages/message_language.h"
#include "platform/pdf_module/pdf_module.h"
#include "platform/printers/system_printer.h"
#include "platform/terminal/key_diagnostic.h"
#include "platform/terminal/terminal_session.h"
#include "printout/sheet_fit.h"

namespace kasso {
namespace {

// The one place where the objects of a run are built and wired into the Context. The saves
// that found their file changed are handed out however the run ends; what a print command that
// failed said goes to `printSaid`. Both are told once the screen is left.
ExitStatus runKasso(const std::string& catalogueFile, Screen& screen, Terminal& terminal,
                    std::vector<ChangedSave>& changedSaves, std::vector<StrayLockNote>& strayLocks,
                    std::string& printSaid) {
  FilmTable table;
  ProgramState state;
  struct HandOut {
    ProgramState& state;
    std::vector<ChangedSave>& saves;
    std::vector<StrayLockNote>& strays;
    ~HandOut() {
      saves = std::move(state.changedSaves);
      strays = std::move(state.strayLocks);
    }
  } handOut{state, changedSaves, strayLocks};
  Keyboard keyboard(terminal);
  PosixFileSystem files;
  CatalogueChannel catalogue(files);
  TrapState trap;
  // A byte can keep the printer busy for long: the wait message must be on screen by then,
  // and signals must still be acted on while the printer waits. The printer is chosen at the
  // start of a run: a USB printer has its device only while it is switched on.
  // A print command is waited for until it ends or the user gives it up; the spooler's job is
  // named after the catalogue.
  SystemPrinter printerDevice(
      [&terminal](std::span<pollfd> fds) { terminal.waitForEvents(fds); },
      [&terminal](std::span<pollfd> fds) { return terminal.waitForEventsUnlessStopped(fds); },
      [&state] {
        PrinterLookup lookup = printerLookupFromEnvironment();
        lookup.jobName = fromCp437(state.catalogueFile);
        lookup.spoolerOptions = spoolerSheetOptions();
        return choosePrinter(lookup);
      });
  printerDevice.tellWhatCommandsSaid([&printSaid](const std::string& line) { printSaid = line; });
  PrinterChannel printer(printerDevice);
  Context ctx{table, state, screen, keyboard, catalogue, trap, printer, catalogueFile};
  return runProgram(ctx);
}

// What each save that found its file changed did, once the screen is left.
void tellChangedSaves(const std::vector<ChangedSave>& saves, std::ostream& err) {
  for (const ChangedSave& save : saves) {
    for (const std::string& line : changedSaveNotice(linuxFileName(save.name), save.outcome,
                                                     linuxFileName(save.outcome.backup)))
      err << "kasso: " << line << "\n";
  }
}

// Each catalogue used without its lock, and why, once the screen is left.
void tellStrayLocks(const std::vector<StrayLockNote>& strays, std::ostream& err) {
  for (const StrayLockNote& note : strays) {
    err << "kasso: "
        << formatted(_("%1$s was used without its lock: %2$s"),
                     {escaped(linuxFileName(note.name)), strayLockText(note.stray)})
        << "\n";
  }
}

// The printer screen cannot say why a print command failed; the command can.
void tellWhatPrintCommandSaid(const std::string& said, std::ostream& err) {
  if (said.empty()) return;
  err << "kasso: " << formatted(_("the print command said: %s"), {escaped(said)}) << "\n";
}

}  // namespace
}  // namespace kasso

int main(int argc, char** argv) {
  kasso::ignoreFileSizeSignal();
  kasso::useMessageLanguage();
  kasso::showTextInLocaleCharset();
  std::setlocale(LC_COLLATE, "");  // list --by title sorts as the user's sort(1) does
  const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  kasso::PosixFileSystem files;
  kasso::ShownOutput shownOut(std::cout, kasso::shownCharset());
  kasso::ShownOutput shownErr(std::cerr, kasso::shownCharset());
  kasso::CommandPorts ports{files, std::cout, shownErr};
  ports.shownOut = &shownOut;
  kasso::PosixTextEditor editor(ports.environment, std::cin, shownErr);
  ports.editor = &editor;
  const kasso::LocalClock clock;
  ports.clock = &clock;
  ports.outIsTerminal = kasso::standardOutputIsTerminal();
  ports.pdfCanvas = kasso::loadPdfCanvas;
  return kasso::runCommandLine(
      words, ports,
      [&shownErr](const std::string& catalogueFile) {
        std::vector<kasso::ChangedSave> changedSaves;
        std::vector<kasso::StrayLockNote> strayLocks;
        std::string printSaid;
        const kasso::ExitStatus status =
            kasso::runInTerminal([&](kasso::Screen& screen, kasso::Terminal& terminal) {
              return kasso::runKasso(catalogueFile, screen, terminal, changedSaves, strayLocks,
                                     printSaid);
            });
        kasso::tellChangedSaves(changedSaves, shownErr);
        kasso::tellStrayLocks(strayLocks, shownErr);
        kasso::tellWhatPrintCommandSaid(printSaid, shownErr);
        return status;
      },
      [] { return kasso::runInTerminal(kasso::showKeys); });
}
