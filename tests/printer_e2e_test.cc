// The real binary in tmux, printing to a pseudo-terminal or to a device that fails.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "support/tmux_session.h"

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
  options.environment = {"KASSO_PRINTER=" + printer};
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
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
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
  const std::string second =
      replaced(replaced(first, "Seite:  1 ", "Seite:  3 "), "Seite:  2 ", "Seite:  4 ");
  kasso.sendKeys("d");
  EXPECT_TRUE(prints(printer, second));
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
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!"));
  expectPrinterFailureScreen(kasso.capture());
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

TEST(PrinterEndToEnd, AMissingPrinterShowsTheFailureScreenAndAKeyPrintsAgain) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(printingTo("lp"));  // no such device in the working directory yet
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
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

// A signal from outside ends the run while the printer holds its byte, as it does in the menu.
class SignalWhilePrinting : public ::testing::TestWithParam<int> {};

TEST_P(SignalWhilePrinting, EndsTheRunWithTheTerminalRestoredAndNothingSaved) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(testing::recordingTtyModes(printingTo(printer.path())));
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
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
  ASSERT_TRUE(kasso.waitFor("Version 3.3"));
  printer.letThrough(false);
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor(kWaitMessage));
  const std::string waiting = kasso.appearance();

  kasso.resize(25, 79);
  ASSERT_TRUE(kasso.waitFor("kasso needs at least 80x25 cells"));
  kasso.resize(25, 80);
  ASSERT_TRUE(kasso.waitFor(kWaitMessage));
  EXPECT_EQ(kasso.appearance(), waiting);

  printer.letThrough(true);
  EXPECT_TRUE(prints(printer, demoPrintout()));
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
