#include "commands/print.h"

#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/keyboard.h"
#include "console/message.h"
#include "console/printer_channel.h"
#include "console/screen.h"
#include "screens/context.h"
#include "screens/main_menu.h"
#include "screens/print_job.h"

namespace kasso {
namespace {

// A printer whose paper is the command's standard output. In UTF-8 it feeds a spooler or a
// file, whose sheets are not the printout's pages: each page then ends with a form feed.
class StreamPrinter : public PrinterDevice {
 public:
  StreamPrinter(std::ostream& out, bool utf8) : out_(out), utf8_(utf8) {}

  void writeByte(std::uint8_t byte) override {
    const char text = static_cast<char>(byte);
    if (utf8_) {
      out_ << printerGlyphs({&text, 1});
    } else {
      out_.put(text);
    }
  }
  void pageEnd() override {
    if (utf8_) out_.put('\f');
  }

 private:
  std::ostream& out_;
  bool utf8_;
};

// The print job reads no keys.
class NoKeys : public KeySource {
 public:
  std::optional<KeyEvent> nextKey() override { return std::nullopt; }
  void waitForInput() override {}
};

}  // namespace

int runPrint(const CommandArguments& arguments, CommandPorts& ports) {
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
  Screen screen;
  NoKeys keys;
  Keyboard keyboard(keys);
  CatalogueChannel catalogue(ports.files);
  TrapState trap;
  StreamPrinter device(ports.out, arguments.has("--utf8"));
  PrinterChannel printer(device);
  Context ctx{table, state, screen, keyboard, catalogue, trap, printer, *name};
  // Start-up as the menu program runs it, then the first print run.
  try {
    StartUp(ctx);
    PrintJob(ctx);
  } catch (const Failure& failure) {
    if (state.failureContext == "datei") {
      reportLoadFailure(given, *name, failure, catalogue, ports);
    } else {
      finishOutput(ports);
      ports.err << "kasso: " << escaped(given) << ": "
                << formatted(_("the printout stopped: %s"), {failureText(failure.number)}) << "\n";
    }
    return exit_status::kRefused;
  }
  closeCatalogue(catalogue);
  return finishOutput(ports);
}

}  // namespace kasso
