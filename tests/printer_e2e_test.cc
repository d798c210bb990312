// The real binary in tmux, printing to a pseudo-terminal or to a device that fails.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;
using testing::TmuxSession;

const std::string kSource = KASSO_SOURCE_DIR;

// kasso on a fresh copy of the demo catalogue, with these settings.
TmuxSession::Options onTheDemo(const std::string& printer) {
  TmuxSession::Options options;
  options.environment = {"KASSO_PRINTER=" + printer};
  options.before = "cp " + shellQuote(kSource + "/demo/kasso.dat") + " .";
  return options;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Where two printouts part, for the failure message.
std::string whereTheyDiffer(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return "printed " + std::to_string(actual.size()) + " bytes, expected " +
         std::to_string(expected.size()) + "; they differ from byte " + std::to_string(at);
}

const std::string kWaitMessage = "Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt.";

TEST(PrinterEndToEnd, PrintsTheDemoCatalogueByteForByteAndNumbersOn) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(onTheDemo(printer.path()));
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  const std::string first = readFile(kSource + "/tests/data/print/demo.prn");
  ASSERT_FALSE(first.empty());

  // A busy printer holds the first byte: the wait message is on the screen meanwhile.
  printer.letThrough(false);
  kasso.sendKeys("d");
  EXPECT_TRUE(kasso.waitFor(kWaitMessage)) << kasso.capture();
  printer.letThrough(true);
  const std::string printed = printer.read(first.size());
  EXPECT_TRUE(printed == first) << whereTheyDiffer(first, printed);
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben.")) << kasso.capture();

  // The second run numbers its pages 3 and 4.
  const std::string second =
      replaced(replaced(first, "Seite:  1 ", "Seite:  3 "), "Seite:  2 ", "Seite:  4 ");
  kasso.sendKeys("d");
  const std::string again = printer.read(second.size());
  EXPECT_TRUE(again == second) << whereTheyDiffer(second, again);
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben.")) << kasso.capture();

  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(printer.read(1, std::chrono::milliseconds(0)), "");  // no form feed, nothing else
}

// The printer failure screen over the wait message, as the pane shows it.
void expectPrinterFailureScreen(const std::string& screen) {
  const std::string blanks(80, ' ');
  std::istringstream rows(screen);
  std::vector<std::string> row(1);
  for (std::string line; std::getline(rows, line);) row.push_back(line);
  ASSERT_GE(row.size(), 22u) << screen;
  EXPECT_EQ(row[4], blanks.substr(0, 8) + kWaitMessage);
  EXPECT_EQ(row[10], blanks.substr(0, 24) + "Der Drucker ist nicht bereit !!!");
  EXPECT_EQ(row[19], blanks.substr(0, 22) + "Schalten sie den Drucker ein/online.");
  EXPECT_EQ(row[21], blanks.substr(0, 26) + "oder verlassen Sie mit <Esc>");
}

TEST(PrinterEndToEnd, OutOfPaperShowsThePrinterFailureScreenAndEscLeadsToTheMenu) {
  TmuxSession kasso(onTheDemo("/dev/full"));
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!")) << kasso.capture();
  expectPrinterFailureScreen(kasso.capture());
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

TEST(PrinterEndToEnd, AMissingPrinterShowsTheFailureScreenAndAKeyPrintsAgain) {
  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession kasso(onTheDemo("lp"));  // no such device in the working directory yet
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor("Der Drucker ist nicht bereit !!!")) << kasso.capture();
  expectPrinterFailureScreen(kasso.capture());

  // The printer is there now; n restarts the job and does not reach the menu's command N.
  testing::runShell("ln -s " + shellQuote(printer.path()) + " " +
                    shellQuote(kasso.directory() + "/lp"));
  kasso.sendKeys("n");
  const std::string first = readFile(kSource + "/tests/data/print/demo.prn");
  const std::string printed = printer.read(first.size());
  EXPECT_TRUE(printed == first) << whereTheyDiffer(first, printed);
  EXPECT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben.")) << kasso.capture();
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
