// The real binary in tmux, printing through a command: a shell line, and the CUPS client `lp`
// with a private scheduler behind it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "printout/sheet_fit.h"
#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::paneRow;
using testing::shellQuote;
using testing::TmuxSession;

const std::string kSource = KASSO_SOURCE_DIR;
const std::string kMenuLine = "D - Die Kassoliste auf dem Drucker ausgeben.";
const std::string kWaitMessage = "Bitte warten. Der Drucker ist noch mit der Ausgabe beschäftigt.";
const std::string kNotReady = "Der Drucker ist nicht bereit !!!";

// A printout as a spooler gets it: each line's characters in UTF-8, the CR LF kept.
std::string asUtf8(const std::string& printout) {
  std::string text;
  std::size_t start = 0;
  for (std::size_t end; (end = printout.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    text += fromCp437(printout.substr(start, end - start)) + "\r\n";
  }
  return text + fromCp437(printout.substr(start));
}

// The demo's two pages as a spooler gets them, numbered first and second: a form feed after
// each footer, so that each page starts a sheet.
std::string demoPages(const std::string& first, const std::string& second) {
  std::string printout = asUtf8(fileBytes(kSource + "/tests/data/print/demo.prn"));
  printout.replace(printout.find("Seite:  1 \r\n"), 12, "Seite:  " + first + " \r\n\f");
  printout.replace(printout.find("Seite:  2 \r\n"), 12, "Seite:  " + second + " \r\n\f");
  return printout;
}

TmuxSession::Options printingThrough(const std::string& command) {
  TmuxSession::Options options = testing::onTheDemoCatalogue();
  options.environment = {"KASSO_PRINT_COMMAND=" + command, "KASSO_PRINTER=/dev/null"};
  return options;
}

::testing::AssertionResult fileHolds(const std::string& path, const std::string& expected,
                                     std::chrono::milliseconds timeout = testing::kWait) {
  if (testing::waitUntil([&] { return fileBytes(path) == expected; }, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << path << " holds " << fileBytes(path).size() << " bytes, expected " << expected.size();
}

TEST(SpoolerEndToEnd, ACommandGetsEachRunAsUtf8AndItsOutputStaysOffTheScreen) {
  TmuxSession kasso(
      printingThrough("cat >> printed; echo 'request id is q-1 (0 file(s))'; echo kaputt >&2"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  const std::string printed = kasso.directory() + "/printed";
  kasso.sendKeys("d");
  EXPECT_TRUE(fileHolds(printed, demoPages("1", "2")));
  ASSERT_TRUE(kasso.waitFor(kMenuLine));

  // The next run is another job, and its pages are numbered on.
  kasso.sendKeys("d");
  EXPECT_TRUE(fileHolds(printed, demoPages("1", "2") + demoPages("3", "4")));
  ASSERT_TRUE(kasso.waitFor(kMenuLine));
  const std::string screen = kasso.capture();
  EXPECT_EQ(screen.find("request id"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("kaputt"), std::string::npos) << screen;
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

class FailingCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(FailingCommand, IsAPrinterThatIsNotReadyAndAKeyTriesAgain) {
  TmuxSession kasso(printingThrough(std::string("echo run >> tries; ") + GetParam()));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  const std::string tries = kasso.directory() + "/tries";
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor(kNotReady));
  EXPECT_EQ(paneRow(kasso.capture(), 4), std::string(8, ' ') + kWaitMessage);
  EXPECT_EQ(paneRow(kasso.capture(), 21), std::string(26, ' ') + "oder verlassen Sie mit <Esc>");
  EXPECT_TRUE(fileHolds(tries, "run\n"));

  // Any other key than Esc prints again, with a new command that fails the same way.
  kasso.sendKeys("x");
  EXPECT_TRUE(fileHolds(tries, "run\nrun\n"));
  ASSERT_TRUE(kasso.waitFor(kNotReady));
  kasso.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Spooler, FailingCommand,
                         ::testing::Values("false", "head -c 10 > /dev/null", "no-such-spooler"));

TEST(SpoolerEndToEnd, WhileTheCommandHoldsTheRunResizesAndSignalsActAsWithADevice) {
  TmuxSession kasso(printingThrough("echo $$ > spooler; exec sleep 600"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  EXPECT_TRUE(testing::repaintsAfterShrinking(kasso, kWaitMessage));

  kasso.signal(SIGTERM);
  EXPECT_EQ(kasso.waitForExit(), 128 + SIGTERM);
  const std::string pid = fileBytes(kasso.directory() + "/spooler");
  ASSERT_FALSE(pid.empty());
  EXPECT_NE(::kill(std::stoi(pid), 0), 0);  // the job went with the run
}

class HangingCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(HangingCommand, TheKeyEndsItAsAPrinterThatIsNotReady) {
  TmuxSession kasso(printingThrough("echo $$ > spooler; exec sleep 100000"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor(kWaitMessage));
  const std::string pidFile = kasso.directory() + "/spooler";
  ASSERT_TRUE(testing::waitUntil([&] { return !fileBytes(pidFile).empty(); }));
  kasso.sendKeys(GetParam());
  ASSERT_TRUE(kasso.waitFor(kNotReady));
  const pid_t spooler = std::stoi(fileBytes(pidFile));
  EXPECT_TRUE(testing::waitUntil([&] { return ::kill(spooler, 0) != 0; }));
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor(kMenuLine));
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Spooler, HangingCommand, ::testing::Values("Escape", "C-c"));

TEST(SpoolerEndToEnd, WhatAFailedCommandSaidLastIsNamedAfterTheScreenIsLeft) {
  TmuxSession::Options options = printingThrough(
      "cat > /dev/null; echo 'request id is q-1'; echo 'lp: The printer or class does not "
      "exist.' >&2; exit 1");
  options.command += " 2> errors";
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  ASSERT_TRUE(kasso.waitFor(kNotReady));
  EXPECT_EQ(kasso.capture().find("lp:"), std::string::npos);
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor(kMenuLine));
  EXPECT_EQ(fileBytes(kasso.directory() + "/errors"), "");  // not while the screen is there
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(kasso.directory() + "/errors"),
            "kasso: the print command said: lp: The printer or class does not exist.\n");
}

// A CUPS scheduler of the test's own: configuration, socket, spool and logs in a temporary
// directory, one queue on the file backend. Stopped at the end.
class PrivateScheduler {
 public:
  PrivateScheduler() {
    if (::access("/usr/sbin/cupsd", X_OK) != 0 || ::access("/usr/sbin/lpadmin", X_OK) != 0) {
      failure_ = "cupsd and lpadmin are not installed (cups-daemon, cups-client)";
      return;
    }
    ::chmod(dir_.path.c_str(), 0755);  // the filters run as the scheduler's user
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out"}) {
      fs::create_directory(dir_.path + "/" + sub);
    }
    ::chmod((dir_.path + "/tmp").c_str(), 01777);
    write("cupsd.conf", "Listen " + socket() +
                            "\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    write("cups-files.conf",
          "ServerRoot " + dir_.path + "\nRequestRoot " + dir_.path + "/spool\nTempDir " +
              dir_.path + "/tmp\nCacheDir " + dir_.path + "/cache\nStateDir " + dir_.path +
              "/state\nErrorLog " + dir_.path + "/log/error_log\nAccessLog " + dir_.path +
              "/log/access_log\nPageLog " + dir_.path + "/log/page_log\nPrintcap " + dir_.path +
              "/printcap\nFileDevice Yes\n");
    // Plain text to the file as it comes (gziptoany passes what is not compressed).
    write("text.ppd",
          "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
          "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEXT.PPD\"\n"
          "*Manufacturer: \"Test\"\n*Product: \"(Text)\"\n*ModelName: \"Text file\"\n"
          "*ShortNickName: \"Text file\"\n*NickName: \"Text file\"\n*PSVersion: \"(3010.000) 0\"\n"
          "*cupsFilter2: \"text/plain application/vnd.cups-raw 0 gziptoany\"\n"
          "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4: \"\"\n"
          "*CloseUI: *PageSize\n");
    // PDF as a desktop's printer gets it: the text set on A4 sheets by the CUPS filters.
    write("pdf.ppd",
          "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
          "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PDF.PPD\"\n"
          "*Manufacturer: \"Test\"\n*Product: \"(PDF)\"\n*ModelName: \"PDF file\"\n"
          "*ShortNickName: \"PDF file\"\n*NickName: \"PDF file\"\n*PSVersion: \"(3010.000) 0\"\n"
          "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
          "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
          "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
          "*DefaultImageableArea: A4\n*ImageableArea A4: \"18 36 577 806\"\n"
          "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n");
    start();
  }
  ~PrivateScheduler() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;

  /// Why the scheduler is not there; empty when it runs.
  const std::string& failure() const { return failure_; }
  std::string socket() const { return dir_.path + "/cups.sock"; }
  /// Adds a queue whose jobs are written to a file of their own, as text or (pdf) as PDF: that
  /// file's name, or empty when lpadmin failed (failure() says why).
  std::string addQueue(const std::string& queue, bool pdf = false) {
    const std::string output = dir_.path + "/out/" + queue + (pdf ? ".pdf" : ".txt");
    const std::string added = client("lpadmin -p " + queue + " -E -v file://" + output + " -P " +
                                     dir_.path + (pdf ? "/pdf.ppd" : "/text.ppd"));
    if (added.find("status=0") != std::string::npos) return output;
    failure_ = "lpadmin failed: " + added;
    return "";
  }
  /// Environment setting for a client of this scheduler.
  std::string server() const { return "CUPS_SERVER=" + socket(); }

 private:
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_.path + "/" + name) << text;
  }
  std::string client(const std::string& command) const {
    return testing::runShell(server() + " " + command + " 2>&1; echo status=$?");
  }
  void start() {
    const std::string log = dir_.path + "/log/cupsd";
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen(log.c_str(), "w", stdout);
      std::freopen(log.c_str(), "a", stderr);
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (dir_.path + "/cupsd.conf").c_str(), "-s",
              (dir_.path + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const bool running = testing::waitUntil(
        [&] { return client("lpstat -r").find("scheduler is running") != std::string::npos; });
    if (!running) {
      failure_ = "the private CUPS scheduler did not start: " + fileBytes(log) +
                 fileBytes(dir_.path + "/log/error_log");
    }
  }

  testing::ScratchDirectory dir_{"kasso-cups"};
  pid_t pid_ = -1;
  std::string failure_;
};

TEST(SpoolerEndToEnd, JobsThroughAPrivateCupsSchedulerHoldTheList) {
  PrivateScheduler cups;
  const std::string fromMenu = cups.failure().empty() ? cups.addQueue("menu") : "";
  const std::string fromCommand = fromMenu.empty() ? "" : cups.addQueue("command");
  if (fromCommand.empty()) GTEST_SKIP() << cups.failure();

  // d in the menu, through lp.
  TmuxSession::Options options = printingThrough("lp -d menu");
  options.environment.push_back(cups.server());
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  EXPECT_TRUE(fileHolds(fromMenu, demoPages("1", "2"), std::chrono::seconds(30)));
  ASSERT_TRUE(kasso.waitFor(kMenuLine));
  EXPECT_EQ(kasso.capture().find("request id"), std::string::npos);
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);

  // The print command's output, piped into lp.
  testing::runShell("export " + cups.server() + "; " + shellQuote(KASSO_BINARY) + " print --utf8 " +
                    shellQuote(kSource + "/demo/kasso.dat") + " | lp -d command");
  EXPECT_TRUE(fileHolds(fromCommand, demoPages("1", "2"), std::chrono::seconds(30)));
}

// Whether a PDF queue can be made and its sheets read: CUPS's text filter and poppler's tools.
bool pdfToolsInstalled() {
  return ::access("/usr/lib/cups/filter/texttopdf", X_OK) == 0 &&
         testing::runShell(
             "command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null && "
             "echo y") == "y\n";
}

// The lines of one sheet of a PDF that hold text, as pdftotext lays them out. The filters
// embed a font without its character map, so the letters may come out as other letters; the
// lines stand as on paper, and a text comes out the same wherever it stands.
std::vector<std::string> sheetLines(const std::string& pdf, int sheet) {
  std::istringstream text(testing::runShell("pdftotext -layout -f " + std::to_string(sheet) +
                                            " -l " + std::to_string(sheet) + " " + shellQuote(pdf) +
                                            " - 2>/dev/null"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(SpoolerEndToEnd, ThroughAPdfQueueEachPageIsASheetOfItsOwn) {
  if (!pdfToolsInstalled())
    GTEST_SKIP() << "texttopdf, pdfinfo and pdftotext are not installed (cups-filters, "
                    "poppler-utils)";
  PrivateScheduler cups;
  const std::string pdf = cups.failure().empty() ? cups.addQueue("pdf", true) : "";
  if (pdf.empty()) GTEST_SKIP() << cups.failure();

  // The demo's 30 films from the menu, through the lp that kasso finds on PATH.
  TmuxSession::Options options = testing::onTheDemoCatalogue();
  options.environment = {cups.server(), "PRINTER=pdf"};
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  ASSERT_TRUE(testing::waitUntil([&] { return fileBytes(pdf).ends_with("%%EOF\n"); },
                                 std::chrono::seconds(30)))
      << "no PDF from the queue";
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);

  // An A4 sheet holds more lines than a page: only the form feed starts the second page on a
  // sheet of its own, under the same header as the first.
  const std::string info = testing::runShell("pdfinfo " + shellQuote(pdf));
  EXPECT_NE(info.find("\nPages:           2\n"), std::string::npos) << info;
  // The sheets differ by the 20 films the second page has less; each begins with the header.
  const std::vector<std::string> first = sheetLines(pdf, 1), second = sheetLines(pdf, 2);
  EXPECT_EQ(first.size(), second.size() + 20);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), first.front());
  // The job is named after the catalogue, not "(stdin)".
  EXPECT_NE(info.find("Title:           kasso.dat\n"), std::string::npos) << info;
}

// 200 films whose lines fill the printed width: titles of 41 characters, and on every fifth
// film a number of 30, which makes its line 99 characters long.
std::string wideCatalogue() {
  std::string bytes;
  for (int film = 1; film <= 200; ++film) {
    std::string title = "Film " + std::to_string(1000 + film).substr(1) + " ";
    title += std::string(41 - title.size(), 'x');
    const std::string number = film % 5 == 0
                                   ? std::string(27, '0') + std::to_string(1000 + film).substr(1)
                                   : std::to_string(film);
    bytes += title + ",100,1:40," + number + "\r\n";
  }
  return bytes;
}

// Each of the 8 pages on a sheet of its own: the header, 25 films and the footer, as text.
void expectEightWholeSheets(const std::string& pdf, const std::string& how) {
  const std::string info = testing::runShell("pdfinfo " + shellQuote(pdf));
  EXPECT_NE(info.find("\nPages:           8\n"), std::string::npos) << how << "\n" << info;
  const std::vector<std::string> first = sheetLines(pdf, 1);
  for (int sheet = 1; sheet <= 8; ++sheet) {
    const std::vector<std::string> lines = sheetLines(pdf, sheet);
    // The title line, the author, the headings, 25 films and the footer; the rule of "="
    // comes out as no text.
    EXPECT_EQ(lines.size(), 29u) << how << ", sheet " << sheet;
    ASSERT_FALSE(lines.empty()) << how << ", sheet " << sheet;
    EXPECT_EQ(lines.front(), first.front()) << how << ", sheet " << sheet;
  }
}

TEST(SpoolerEndToEnd, TheWidestListFitsItsSheetsThroughCupssTextFilter) {
  if (!pdfToolsInstalled())
    GTEST_SKIP() << "texttopdf, pdfinfo and pdftotext are not installed (cups-filters, "
                    "poppler-utils)";
  PrivateScheduler cups;
  const std::string fromMenu = cups.failure().empty() ? cups.addQueue("menu", true) : "";
  const std::string fromShell = fromMenu.empty() ? "" : cups.addQueue("shell", true);
  if (fromShell.empty()) GTEST_SKIP() << cups.failure();
  testing::ScratchDirectory directory("kasso-wide");
  std::ofstream(directory.path + "/kasso.dat") << wideCatalogue();

  // d in the menu, through the lp that kasso finds on PATH.
  TmuxSession::Options options;
  options.directory = directory.path;
  options.environment = {cups.server(), "PRINTER=menu"};
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  const auto pdfWritten = [](const std::string& pdf) {
    return testing::waitUntil([&] { return fileBytes(pdf).ends_with("%%EOF\n"); },
                              std::chrono::seconds(30));
  };
  ASSERT_TRUE(pdfWritten(fromMenu)) << "no PDF from the queue";
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
  expectEightWholeSheets(fromMenu, "d in the menu");

  // The printout piped into lp with the options that the manual page gives.
  testing::runShell("cd " + shellQuote(directory.path) + " && export " + cups.server() + "; " +
                    shellQuote(KASSO_BINARY) + " print --utf8 | lp -d shell " +
                    spoolerSheetOptions());
  ASSERT_TRUE(pdfWritten(fromShell)) << "no PDF from the queue";
  expectEightWholeSheets(fromShell, "kasso print --utf8 | lp");
}

TEST(SpoolerEndToEnd, LabelsThroughAPdfQueueComeWholeOnEachSheet) {
  if (::access("/usr/lib/cups/filter/texttopdf", X_OK) != 0 ||
      testing::runShell("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null && "
                        "echo y") != "y\n")
    GTEST_SKIP() << "texttopdf, pdfinfo and pdftotext are not installed (cups-filters, "
                    "poppler-utils)";
  PrivateScheduler cups;
  const std::string pdf = cups.failure().empty() ? cups.addQueue("labels", true) : "";
  if (pdf.empty()) GTEST_SKIP() << cups.failure();

  testing::runShell("export " + cups.server() + "; " + shellQuote(KASSO_BINARY) +
                    " labels --kind face --utf8 " + shellQuote(kSource + "/demo/kasso.dat") +
                    " | lp -d labels");
  ASSERT_TRUE(testing::waitUntil([&] { return fileBytes(pdf).ends_with("%%EOF\n"); },
                                 std::chrono::seconds(30)))
      << "no PDF from the queue";
  // A sheet for each page of 60 lines, and on each whole labels: it begins and ends with a cut
  // line.
  const std::string printed = fileBytes(kSource + "/tests/data/labels/demo_face.prn");
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = printed.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  const std::size_t sheets = lines / 60;
  ASSERT_GT(sheets, 1u);
  const std::string info = testing::runShell("pdfinfo " + shellQuote(pdf));
  EXPECT_NE(info.find("\nPages:           " + std::to_string(sheets) + "\n"), std::string::npos)
      << info;
  const std::string cut = sheetLines(pdf, 1).front();
  for (int sheet = 1; sheet <= static_cast<int>(sheets); ++sheet) {
    const std::vector<std::string> text = sheetLines(pdf, sheet);
    ASSERT_GE(text.size(), 2u) << "sheet " << sheet;
    EXPECT_EQ(text.front(), cut) << "sheet " << sheet;
    EXPECT_EQ(text.back(), cut) << "sheet " << sheet;
  }
}

}  // namespace
}  // namespace kasso
