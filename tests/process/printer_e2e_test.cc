// The real binary in tmux, printing to a pseudo-terminal or to a device that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::paneRow;
using testing::shellQuote;
using testing::TmuxSession;

const std::string kSource = KASSO_SOURCE_DIR;

// kasso on a fresh copy of the demo catalogue, printing to this device.
TmuxSession::Options printingTo(const std::string& printer) {
  TmuxSession::Options options = testing::onTheDemoCatalogue();
  options.environment = {"KASSO_PRINTER=" + printer, "KASSO_PRINT_COMMAND="};
  return options;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The printout of the demo catalogue, pages 1 and 2.
std::string demoPrintout() {
  return fileBytes(kSource + "/tests/data/print/demo.prn");
}

// The printout's first line without its leading blanks: what a terminal shows when it gets
// the printout.
const std::string kPrintoutTitle = [] {
  const std::string printout = demoPrintout();
  const std::string line = printout.substr(0, printout.find("\r\n"));
  return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}();

// The same in a second run: pages 3 and 4.
std::string demoPrintoutOnPages3And4() {
  return replaced(replaced(demoPrintout(), "Seite:  1 ", "Seite:  3 "), "Seite:  2 ", "Seite:  4 ");
}

// Reads as many bytes as expected from the printer; a failure says where the two part.
::testing::AssertionResult prints(testing::PseudoTerminal& printer, const std::string& expected) {
  const std::string actual = printer.read(expected.size());
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return ::testing::AssertionFailure() << "printed " << actual.size() << " bytes, expected "
                                       << expected.size() << "; they differ from byte " << at;
}

const std::string kWaitMessage = "Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt.";

TEST(PrinterEndToEnd, PrintsTheDemoCatalogueByteForByteAndNumbersOn) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(printingTo(printer.path()));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  const std::string first = demoPrintout();
  ASSERT_FALSE(first.empty());

  // A busy printer holds the first byte: the wait message is on the screen meanwhile.
  printer.letThrough(false);
  kasso.sendKeys("d");
  EXPECT_TRUE(kasso.waitFor(kWaitMessage));
  printer.letThrough(true);
  EXPECT_TRUE(prints(printer, first));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));

  // The second run numbers its pages 3 and 4.
  kasso.sendKeys("d");
  EXPECT_TRUE(prints(printer, demoPrintoutOnPages3And4()));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));

  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(printer.read(1, std::chrono::milliseconds(0)), "");  // no form feed, nothing else
}

// The printer failure screen over the wait message, as the pane shows it.
void expectPrinterFailureScreen(const std::string& screen) {
  EXPECT_EQ(paneRow(screen, 4), std::string(8, ' ') + kWaitMessage) << screen;
  EXPECT_EQ(paneRow(screen, 10), std::string(24, ' ') + "Der Drucker ist nicht bereit !!!");
  EXPECT_EQ(paneRow(screen, 19), std::string(22, ' ') + "Schalten sie den Drucker ein/online.");
  EXPECT_EQ(paneRow(screen, 21), std::string(26, ' ') + "oder verlassen Sie mit <Esc>");
}

TEST(PrinterEndToEnd, OutOfPaperShowsThePrinterFailureScreenAndEscLeadsToTheMenu) {
  TmuxSession kasso(printingTo("/dev/full"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!"));
  expectPrinterFailureScreen(kasso.capture());
  kasso.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

TEST(PrinterEndToEnd, AMissingPrinterShowsTheFailureScreenAndAKeyPrintsAgain) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(printingTo("lp"));  // no such device in the working directory yet
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!"));
  expectPrinterFailureScreen(kasso.capture());

  // The printer is there now; n restarts the job and does not reach the menu's command N.
  testing::runShell("ln -s " + shellQuote(printer.path()) + " " +
                    shellQuote(kasso.directory() + "/lp"));
  kasso.sendKeys("n");
  EXPECT_TRUE(prints(printer, demoPrintout()));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

// The printout of a catalogue of one film, from the page of tests/data/print/one_film.prn.
std::string oneFilmPrintout(const std::string& filmLine) {
  std::string page = fileBytes(kSource + "/tests/data/print/one_film.prn");
  std::size_t start = 0;
  for (int line = 1; line < 8; ++line) start = page.find("\r\n", start) + 2;
  return page.replace(start, page.find("\r\n", start) - start, filmLine);
}

TEST(PrinterEndToEnd, ATitleLongerThanItsColumnIsPrintedWhole) {
  const std::string title = "Der Herr der Ringe: Die Gefaehrten (Extended Edition) - 2001";
  ASSERT_EQ(title.size(), 60u);
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession::Options options;
  options.before = "printf '%s,178,2:58,12\\r\\n' " + shellQuote(title) + " > kasso.dat";
  options.environment = {"KASSO_PRINTER=" + printer.path(), "KASSO_PRINT_COMMAND="};
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  // One blank after the title; the rest of the line keeps its own widths.
  EXPECT_TRUE(prints(printer, oneFilmPrintout("  " + title + " 178        2:58           12")));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  EXPECT_EQ(kasso.capture().find("nicht bereit"), std::string::npos);
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

// Points the name KASSO_PRINTER gives (in the session's directory) at another device.
void pointPrinterAt(const TmuxSession& kasso, const std::string& device) {
  testing::runShell("ln -sfn " + shellQuote(device) + " " +
                    shellQuote(kasso.directory() + "/printer"));
}

TEST(PrinterEndToEnd, APrinterThatDisappearsAndComesBackIsFoundAgain) {
  testing::PseudoTerminal first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  TmuxSession kasso(printingTo("printer"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  pointPrinterAt(kasso, first.path());
  kasso.sendKeys("d");
  EXPECT_TRUE(prints(first, demoPrintout()));
  ASSERT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));

  // Switched off: the device goes away. Switched on again, it comes back under a new device.
  first.closeMaster();
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!"));
  pointPrinterAt(kasso, second.path());
  kasso.sendKeys("x");
  EXPECT_TRUE(prints(second, demoPrintoutOnPages3And4()));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

TEST(PrinterEndToEnd, TheOwnTerminalIsNoPrinterByAnyName) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession::Options options = printingTo("printer");
  options.before += " && tty > own-terminal";
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  std::string ownTerminal = fileBytes(kasso.directory() + "/own-terminal");
  ASSERT_FALSE(ownTerminal.empty());
  ownTerminal.pop_back();  // the line end

  for (const std::string& name :
       {std::string("/dev/tty"), ownTerminal, std::string("/dev/stdout")}) {
    pointPrinterAt(kasso, name);
    kasso.sendKeys("d");
    ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!")) << name;
    const std::string screen = kasso.capture();
    expectPrinterFailureScreen(screen);
    EXPECT_EQ(screen.find(kPrintoutTitle), std::string::npos) << name << "\n" << screen;
    kasso.sendKeys("Escape");
    ASSERT_TRUE(testing::waitForMenu(kasso)) << name;
  }

  pointPrinterAt(kasso, printer.path());
  kasso.sendKeys("d");
  EXPECT_TRUE(prints(printer, demoPrintout()));  // no page was counted before
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

// A signal from outside ends the run while the printer holds its byte, as it does in the menu.
class SignalWhilePrinting : public ::testing::TestWithParam<int> {};

TEST_P(SignalWhilePrinting, EndsTheRunWithTheTerminalRestoredAndNothingSaved) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(testing::recordingTtyModes(printingTo(printer.path())));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  printer.letThrough(false);  // never takes a byte
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor(kWaitMessage));

  kasso.signal(GetParam());
  EXPECT_EQ(kasso.waitForExit(), 128 + GetParam()) << kasso.capture();
  EXPECT_TRUE(testing::ttyModesRestored(kasso));
  EXPECT_NE(kasso.capture().find(kWaitMessage), std::string::npos);  // the last screen stays
  EXPECT_EQ(kasso.cursor().second, 1);
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"), fileBytes(kSource + "/demo/kasso.dat"));
  // kasso.dat, before, after: no save was begun
  EXPECT_EQ(testing::entriesIn(kasso.directory()), 3);
}

INSTANTIATE_TEST_SUITE_P(FromOutside, SignalWhilePrinting,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST(PrinterEndToEnd, ResizingWhileThePrinterWaitsRepaintsAndThePrintGoesOn) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(printingTo(printer.path()));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  printer.letThrough(false);
  kasso.sendKeys("d");
  EXPECT_TRUE(testing::repaintsAfterShrinking(kasso, kWaitMessage));

  printer.letThrough(true);
  EXPECT_TRUE(prints(printer, demoPrintout()));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
