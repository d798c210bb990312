// The real binary in tmux: what a user sees and what the shell gets back.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::onTheDemoCatalogue;
using testing::PaneCell;
using testing::paneRow;
using testing::recordingTtyModes;
using testing::TmuxSession;
using testing::ttyModesRestored;

// Repeats the text as a whole, so a frame character of several UTF-8 bytes counts once; zero times
// gives an empty string.
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The parameter is the key that ends the program, as sendKeys takes it.
class Exit : public ::testing::TestWithParam<const char*> {};

TEST_P(Exit, LeavesTheFarewellScreenWithTheShellPromptBelowIt) {
  TmuxSession kasso(recordingTtyModes(onTheDemoCatalogue()));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys(GetParam());
  EXPECT_EQ(kasso.waitForExit(), 0) << kasso.capture();
  std::string farewell = kasso.capture();
  // The text stands in row 3 and 22 empty rows follow, which accounts for all 25 rows of the pane:
  // nothing of the menu may be left.
  EXPECT_EQ(farewell, "\n\n  Auf Wiedersehen...\n" + repeated("\n", 22));
  // Row 4, column 1: directly below the farewell, where the shell's prompt goes.
  EXPECT_EQ(kasso.cursor(), std::make_pair(4, 1));
  EXPECT_TRUE(ttyModesRestored(kasso));
}

// ø: Alt+X from a stock xterm whose Alt does not send ESC, as tmux passes it on.
INSTANTIATE_TEST_SUITE_P(Keys, Exit, ::testing::Values("q", "M-x", "ø"));

TEST(TerminalEndToEnd, MenuIsDrawnInItsColoursOnBlack) {
  TmuxSession kasso(onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  std::vector<std::vector<PaneCell>> cells = kasso.cells();
  ASSERT_GE(cells.size(), 24u);
  // Row 1 is empty; the frame begins in row 2.
  EXPECT_EQ(kasso.capture().substr(0, 1), "\n");
  // Takes screen positions counted from 1, while the cells are indexed from 0.
  auto at = [&](int row, int column) { return cells[row - 1][column - 1]; };
  EXPECT_EQ(paneRow(kasso.capture(), 2), "╔" + repeated("═", 78) + "╗");
  for (int row = 2; row <= 24; ++row) {
    // Background and blinking are checked for blanks too, the foreground only for visible glyphs.
    // The index i is one less than the column: 9 to 67 means columns 10 to 68. A later match
    // overrides the white set first.
    for (std::size_t i = 0; i < cells[row - 1].size(); ++i) {
      const PaneCell& cell = cells[row - 1][i];
      EXPECT_EQ(cell.background, 40) << row << "," << i + 1;
      EXPECT_FALSE(cell.blink);
      int expected = 37;  // frame and command lines white
      if (row >= 5 && row <= 9 && cell.glyph == "█") expected = 32;           // banner green
      if (row == 11 && cell.glyph != " " && i >= 9 && i < 68) expected = 93;  // version yellow
      if (cell.glyph == " ") continue;                    // a blank's foreground does not show
      if (row == 20 && i >= 47 && i < 56) expected = 32;  // the file name green
      EXPECT_EQ(cell.foreground, expected) << row << "," << i + 1 << " " << cell.glyph;
    }
  }
  // Pins the columns assumed above: the nine characters of kasso.dat run from the k in column 48
  // to the t in column 56. If the name moved, the colour check would look at the wrong cells.
  EXPECT_EQ(at(20, 48).glyph + at(20, 56).glyph, "kt");
  EXPECT_EQ(at(5, 10).glyph, "█");
}

TEST(TerminalEndToEnd, TooSmallAtStartSaysSoAndDrawsNothing) {
  TmuxSession::Options options;
  options.rows = 24;
  // Wide enough, but one row short of 25, so the height alone has to cause the refusal.
  options.columns = 100;
  TmuxSession kasso(options);
  EXPECT_EQ(kasso.waitForExit(), 2);
  std::string screen = kasso.capture();
  EXPECT_NE(screen.find("kasso: the terminal has 100x24 cells; kasso needs at least 80x25"),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Version"), std::string::npos);
}

TEST(TerminalEndToEnd, NotATerminalIsRefusedWithOneLine) {
  // The message goes to standard error, hence 2>&1; the exit status is echoed by the same shell,
  // so one comparison covers both.
  std::string out =
      testing::runShell(testing::shellQuote(KASSO_BINARY) + " </dev/null 2>&1; echo \"status $?\"");
  EXPECT_EQ(out, "kasso: standard input and output must be a terminal\nstatus 2\n");
}

TEST(TerminalEndToEnd, ShrinkingShowsANoticeAndGrowingRepaintsAll) {
  TmuxSession kasso(onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  std::string menu = kasso.appearance();
  // One column short of the minimum, with the height still sufficient.
  kasso.resize(25, 79);
  ASSERT_TRUE(kasso.waitFor("kasso needs at least 80x25 cells"));
  EXPECT_EQ(kasso.capture().find("Version"), std::string::npos);
  const PaneCell first = kasso.cells().at(0).at(0);
  EXPECT_EQ(first.foreground, 37);  // white on black, as the screens
  EXPECT_EQ(first.background, 40);
  kasso.resize(20, 40);
  ASSERT_TRUE(kasso.waitFor("kasso needs at least 80x25 cel"));
  kasso.sendKeys("N");  // keys still count while the window is too small
  // Exactly the minimum size, which has to be accepted; the repaint must then match the picture
  // taken before shrinking.
  kasso.resize(25, 80);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  EXPECT_EQ(kasso.appearance(), menu);
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

TEST(TerminalEndToEnd, EndingInATooSmallWindowLeavesNoNoticeBehind) {
  for (const char* key : {"q", "M-x"}) {
    TmuxSession kasso(onTheDemoCatalogue());
    ASSERT_TRUE(testing::waitForMenu(kasso));
    kasso.resize(20, 70);
    // The key is sent only once the notice is up; sent earlier, it could end the program from the
    // full menu and the test would prove nothing.
    ASSERT_TRUE(kasso.waitFor("kasso needs at least 80x25"));
    kasso.sendKeys(key);
    EXPECT_EQ(kasso.waitForExit(), 0) << key;
    EXPECT_EQ(kasso.capture().find("kasso needs"), std::string::npos) << kasso.capture();
  }
}

// A signal from outside ends the run at once and gives the shell its terminal back: its modes,
// the cursor, the colours and autowrap. A crash signal ends it the same way, by the signal.
class Signal : public ::testing::TestWithParam<int> {};

TEST_P(Signal, HandsTheTerminalBackAndEndsWithItsStatus) {
  // Without the core limit of 0 the crash signals could leave core files behind.
  TmuxSession::Options options = recordingTtyModes(onTheDemoCatalogue("ulimit -c 0"));
  // Goes before the commands already in options.after. A line of 100 characters on 80 columns
  // shows whether autowrap is back on: with it, 80 stand in one row and 20 in the next.
  options.after = "printf '%s\\n' " + repeated("w", 100) + "; " + options.after;
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  // Were the modes unchanged here, finding them restored at the end would show nothing.
  EXPECT_NE(kasso.ttyModes(), fileBytes(kasso.directory() + "/before"));  // raw now
  kasso.signal(GetParam());
  // The shell reports death by a signal as 128 plus its number: SIGTERM, 15, gives 143.
  EXPECT_EQ(kasso.waitForExit(), 128 + GetParam());
  EXPECT_TRUE(ttyModesRestored(kasso));
  EXPECT_TRUE(kasso.cursorShown());
  const std::string pane = kasso.capture();
  EXPECT_NE(pane.find(testing::kMenuShown), std::string::npos);  // the last screen stays
  // The shell's line: from column 1 below the screen, wrapped at column 80, in plain colours.
  const std::size_t row = pane.find(repeated("w", 80) + "\n" + repeated("w", 20) + "\n");
  ASSERT_NE(row, std::string::npos) << pane;
  // The line breaks before the match give the row counted from 0, which is the index into the
  // cells.
  const int line = static_cast<int>(std::count(pane.begin(), pane.begin() + row, '\n'));
  const std::vector<std::vector<PaneCell>> cells = kasso.cells();
  ASSERT_GT(cells.size(), static_cast<std::size_t>(line));
  // 39 and 49 are the terminal's default colours, unlike the 37 on 40 of the program's own
  // screens.
  EXPECT_TRUE(std::all_of(
      cells[line].begin(), cells[line].end(),
      [](const PaneCell& cell) { return cell.foreground == 39 && cell.background == 49; }))
      << "the shell's line is coloured: " << kasso.captureWithColours();
}

// Makes the test's name from the signal: SIGTERM becomes TERM. sigabbrev_np returns null for
// real-time signals, which get RT and their number instead; names within a suite must differ.
std::string signalName(const ::testing::TestParamInfo<int>& info) {
  const char* name = sigabbrev_np(info.param);
  return name ? name : "RT" + std::to_string(info.param);
}

// SIGKILL and SIGSTOP cannot be caught, so no program could restore the terminal after them.
// SIGTSTP stops rather than ends the run and has a test of its own.
INSTANTIATE_TEST_SUITE_P(FromOutside, Signal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
                                           SIGSYS, SIGSTKFLT, SIGPWR, SIGRTMIN, SIGRTMAX),
                         signalName);
INSTANTIATE_TEST_SUITE_P(Crash, Signal,
                         ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP),
                         signalName);

TEST(TerminalEndToEnd, StopRestoresTheTerminalAndContinueRepaints) {
  TmuxSession kasso(onTheDemoCatalogue("stty -g > before"));
  ASSERT_TRUE(testing::waitForMenu(kasso));
  std::string menu = kasso.appearance();
  std::string raw = kasso.ttyModes();
  kasso.signal(SIGTSTP);
  const std::string before = fileBytes(kasso.directory() + "/before");
  // The signal is handled asynchronously, so the modes are polled until they equal those recorded
  // before the start.
  EXPECT_TRUE(testing::waitUntil([&] { return kasso.ttyModes() == before; }));
  kasso.sendKeys("-R");  // wipes the pane: only a repaint brings the menu back
  // The old picture has to be gone first, or the wait for the menu after SIGCONT would be met by
  // it without a repaint.
  ASSERT_TRUE(kasso.waitForGone(testing::kMenuShown));
  kasso.signal(SIGCONT);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  EXPECT_EQ(kasso.appearance(), menu);
  EXPECT_EQ(kasso.ttyModes(), raw);
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

// No film is edited, so loading and saving together must reproduce each byte.
TEST(TerminalEndToEnd, QuitWritesTheDemoCatalogueBackByteIdentical) {
  TmuxSession kasso(onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"),
            fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat"));
  // Nothing but the catalogue: the temporary file of the save is gone.
  EXPECT_EQ(testing::entriesIn(kasso.directory()), 1);
}

TEST(TerminalEndToEnd, QuitUnderAFileSizeLimitFailsAndSavesTheEditsOnceTheLimitIsLifted) {
  // One block is less than the demo catalogue: the save fails with "disk full". Only the soft
  // limit is lowered, so that it can be raised again while kasso runs.
  TmuxSession::Options options = onTheDemoCatalogue("ulimit -S -f 1");
  // exec keeps the process id, so the number the shell writes to kasso.pid is that of the program
  // itself, needed for prlimit below.
  options.command = "sh -c " + testing::shellQuote("echo $$ > kasso.pid; exec " +
                                                   testing::shellQuote(KASSO_BINARY));
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("n");
  ASSERT_TRUE(kasso.waitFor("Geben Sie die Nummer"));
  // Film 3 gets a new title, length and time; the prompts are answered in that order and become
  // the line "Zwischenfall,90,1:30,3" once saved.
  kasso.sendText("3");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(kasso.waitFor("Am Ende des Sommers"));
  kasso.sendText("Zwischenfall");
  kasso.sendKeys("Enter");
  kasso.sendText("90");
  kasso.sendKeys("Enter");
  kasso.sendText("1:30");
  kasso.sendKeys("Enter");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  const std::string demo = fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");
  // The second round shows that a failed save can be tried again and fails the same way, with the
  // file on disk still untouched after each.
  for (int attempt = 0; attempt < 2; ++attempt) {
    kasso.sendKeys("q");
    ASSERT_TRUE(kasso.waitFor("Datei existiert nicht !!!"));
    EXPECT_NE(kasso.capture().find(testing::kMenuShown),
              std::string::npos);  // written over the menu
    kasso.sendKeys("x");
    ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei"));
    // An empty answer keeps the current name, so the next q tries the same file again.
    kasso.sendKeys("Enter");
    ASSERT_TRUE(kasso.waitFor("=>  kasso.dat  <="));  // the name and the save stay
    EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"), demo);
  }

  const pid_t pid = static_cast<pid_t>(std::stol(fileBytes(kasso.directory() + "/kasso.pid")));
  rlimit limit{};
  // The limits are read first to learn the hard one; a process may raise its soft limit up to that
  // without privileges.
  ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, nullptr, &limit), 0);
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  const std::string saved = fileBytes(kasso.directory() + "/kasso.dat");
  EXPECT_NE(saved.find("Zwischenfall,90,1:30,3\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Am Ende des Sommers"), std::string::npos) << saved;
  EXPECT_FALSE(std::filesystem::exists(kasso.directory() + "/kasso.dat.~1~"));
}

TEST(TerminalEndToEnd, AFileRewrittenBehindKassosBackIsKeptAndTheUserTold) {
  TmuxSession::Options options = onTheDemoCatalogue();
  // Standard error goes to a file, so that the message can be read exactly after the exit, apart
  // from the screen.
  options.command = testing::shellQuote(KASSO_BINARY) + " 2> err.txt";
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  // Another program writes its own version while kasso has the catalogue loaded.
  const std::string other = "Fremder Film,90,1:30,1\r\n";
  const std::string name = kasso.directory() + "/kasso.dat";
  // The temporary stream is closed at the end of this statement, so the content is complete before
  // the rename puts it in place of the catalogue in one step.
  std::ofstream(name + ".new", std::ios::binary) << other;
  std::filesystem::rename(name + ".new", name);
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  // kasso replaced no film, so the other version stays as it is: the films it lacks are gone
  // elsewhere, not by kasso.
  EXPECT_EQ(fileBytes(name), other);
  const std::string told = fileBytes(kasso.directory() + "/err.txt");
  // Only the start and end of the message are compared; what stands between them is left open.
  EXPECT_TRUE(
      told.starts_with("kasso: kasso.dat had changed since it was loaded: 1 film added "
                       "elsewhere kept, "))
      << told;
  EXPECT_TRUE(told.ends_with("you replaced no film, so it is left as it is\n")) << told;
}

TEST(TerminalEndToEnd, StartUpWithoutCatalogueShowsTheFileFailureScreen) {
  TmuxSession kasso;
  ASSERT_TRUE(kasso.waitFor("Datei existiert nicht !!!"));
  const std::string failure = kasso.capture();
  EXPECT_EQ(paneRow(failure, 10), repeated(" ", 27) + "Datei existiert nicht !!!");
  EXPECT_EQ(paneRow(failure, 19), repeated(" ", 24) + "Achten Sie auf die Dateiendung,");
  EXPECT_EQ(paneRow(failure, 21), repeated(" ", 23) + "und überprüfen Sie den Dateinamen.");
  for (int row : {1, 3, 4, 9, 11, 18, 20, 22, 25}) EXPECT_EQ(paneRow(failure, row), "") << row;

  kasso.sendKeys("x");
  ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei"));
  EXPECT_EQ(paneRow(kasso.capture(), 3),
            repeated(" ", 10) + "Name der neuen Eingabedatei: (z.B. kasso.dat) ?");
  // No catalogue was loaded, so the empty answer leaves the name empty: the menu shows nothing
  // between the arrows.
  kasso.sendKeys("Enter");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  EXPECT_EQ(paneRow(kasso.capture(), 20),
            "║              E - Eingabedatei ändern.    =>    <=                            ║");
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(kasso.directory() + "/kasso.dat"));
  // ls -A lists hidden files too, so a leftover temporary file would also show.
  EXPECT_EQ(testing::runShell("ls -A " + testing::shellQuote(kasso.directory())),
            "");  // nothing written
}

TEST(TerminalEndToEnd, ADirectoryOrAFifoAsCatalogueShowsTheFileFailureScreen) {
  // Both names exist but are not regular files. Opening a FIFO for reading normally blocks until a
  // writer comes; a program caught in that would never show the failure screen, and the wait would
  // fail.
  for (const char* make : {"mkdir kasso.dat", "mkfifo kasso.dat"}) {
    TmuxSession::Options options;
    options.before = make;
    TmuxSession kasso(options);
    EXPECT_TRUE(kasso.waitFor("Datei existiert nicht !!!")) << make;
    kasso.sendKeys("x");
    ASSERT_TRUE(kasso.waitFor("Name der neuen Eingabedatei")) << make;
    kasso.sendKeys("Enter");
    ASSERT_TRUE(testing::waitForMenu(kasso)) << make;
    kasso.sendKeys("q");
    EXPECT_EQ(kasso.waitForExit(), 0) << make;
  }
}

}  // namespace
}  // namespace kasso
