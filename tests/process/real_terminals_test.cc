// kasso in real terminal programs on a virtual X display, with the keys typed as X key events:
// what each terminal sends must come out as the PC's keys.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tmux_session.h"
#include "support/x_display.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::SpawnedProgram;
using testing::VirtualDisplay;
using testing::waitUntil;

struct TerminalSetup {
  std::string name;
  std::vector<std::string> command;  ///< up to the option that takes the program to run
  bool commandAsOneWord = false;     ///< the option takes a command line, not words
};

void PrintTo(const TerminalSetup& setup, std::ostream* os) {
  *os << setup.name;
}

std::vector<std::string> launchCommand(const TerminalSetup& setup, const std::string& script) {
  std::vector<std::string> command = setup.command;
  if (setup.commandAsOneWord) {
    command.push_back("sh " + script);
  } else {
    command.insert(command.end(), {"sh", script});
  }
  return command;
}

// The three runs the terminal's shell makes, each noting its exit status: the key diagnostic,
// an edit of the one film, and an end with Alt+X.
std::string scriptIn(const std::string& directory) {
  const std::string kasso = testing::shellQuote(KASSO_BINARY);
  return "cd " + testing::shellQuote(directory) + " || exit\ntty > tty.txt\n" + kasso +
         " --keys 2> keys.txt; echo $? > keys.status\n" + kasso + "; echo $? > edit.status\n" +
         kasso + "; echo $? > altx.status\n";
}

// Whether the terminal device is in raw mode (kasso has taken it), within the wait.
bool rawModeOn(const std::string& tty) {
  return waitUntil([&] {
    int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    termios modes{};
    bool raw = tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    close(fd);
    return raw;
  });
}

// The names of the keys in the diagnostic's lines (after its heading lines, up to the one of
// the columns), one blank between them.
std::string keyNames(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  std::string names;
  while (std::getline(lines, line) && !line.starts_with("key ")) {
  }
  while (std::getline(lines, line)) {
    if (!names.empty()) names += ' ';
    names += line.substr(0, line.find("  "));
  }
  return names;
}

class OnVirtualDisplay : public ::testing::Test {
 protected:
  // Types the keys (xdotool's names) into the window under the pointer, which is moved onto
  // the terminal first: without a window manager the keyboard follows the pointer.
  void type(const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"xdotool", "mousemove", "40", "40", "key"};
    command.insert(command.end(), keys.begin(), keys.end());
    SpawnedProgram xdotool(command, {display.setting()});
    ASSERT_EQ(xdotool.wait(), 0) << "xdotool failed";
  }
  // The status the run noted in the file, once it is there.
  std::string status(const std::string& file) {
    const std::string path = directory.path + "/" + file;
    waitUntil([&] { return fileBytes(path).ends_with("\n"); });
    return fileBytes(path);
  }

  VirtualDisplay display;
  testing::ScratchDirectory directory{"kasso-terminal"};
};

class RealTerminal : public OnVirtualDisplay,
                     public ::testing::WithParamInterface<TerminalSetup> {};

TEST_P(RealTerminal, ReadsEveryKeyAsThePcKey) {
  const TerminalSetup& setup = GetParam();
  if (!testing::inPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  if (!testing::inPath(setup.command[0])) GTEST_SKIP() << setup.command[0] << " is not installed";
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  const std::string catalogue = directory.path + "/kasso.dat";
  std::ofstream(catalogue, std::ios::binary) << "Film,90,1:30,1\r\n";
  const std::string script = directory.path + "/run.sh";
  std::ofstream(script) << scriptIn(directory.path);
  SpawnedProgram terminal(launchCommand(setup, script), {display.setting()});
  const std::string ttyFile = directory.path + "/tty.txt";
  if (!waitUntil([&] { return fileBytes(ttyFile).ends_with("\n"); }))
    GTEST_SKIP() << setup.command[0] << " did not start on the virtual display";
  std::string tty = fileBytes(ttyFile);
  tty.pop_back();

  ASSERT_TRUE(rawModeOn(tty)) << "kasso --keys did not start";
  type({"Home", "End", "Insert", "Delete", "ctrl+Left", "ctrl+Right", "ctrl+End", "shift+Left",
        "alt+Left", "alt+x", "F1", "BackSpace", "adiaeresis", "Escape", "Escape"});
  EXPECT_EQ(status("keys.status"), "0\n");
  const std::string report = fileBytes(directory.path + "/keys.txt");
  EXPECT_EQ(keyNames(report),
            "<Home> <End> <Ins> <Del> <C-Left> <C-Right> <C-End> <Left> (no key) <A-x> <F1> <BS> "
            "<x84> <Esc> <Esc>")
      << report;

  // The title typed with the editing keys; Alt+Left in the field changes nothing.
  ASSERT_TRUE(rawModeOn(tty)) << "kasso did not start";
  type({"n", "1", "Return", "A", "b", "c", "Home", "X", "End", "adiaeresis", "alt+Left", "Left",
        "Delete", "Insert", "Y", "Return", "Return", "Return", "q"});
  EXPECT_EQ(status("edit.status"), "0\n");
  EXPECT_EQ(fileBytes(catalogue), "XbcY,,,1\r\n");

  ASSERT_TRUE(rawModeOn(tty)) << "kasso did not start again";
  type({"alt+x"});
  EXPECT_EQ(status("altx.status"), "0\n");
  EXPECT_EQ(fileBytes(catalogue), "XbcY,,,1\r\n");  // quit without saving
}

// Inside tmux, kasso's request that xterm send ESC for Alt does not reach xterm: a stock xterm
// sends Alt+X as ø, which tmux passes on, and that ends the menu all the same.
TEST_F(OnVirtualDisplay, AStockXtermsAltXThroughTmuxEndsTheMenu) {
  for (const char* program : {"xdotool", "xterm", "tmux"})
    if (!testing::inPath(program)) GTEST_SKIP() << program << " is not installed";
  if (!display.problem().empty()) GTEST_SKIP() << display.problem();
  const std::string catalogue = directory.path + "/kasso.dat";
  std::ofstream(catalogue, std::ios::binary) << "Film,90,1:30,1\r\n";
  const std::string script = directory.path + "/run.sh";
  std::ofstream(script) << "cd " << testing::shellQuote(directory.path)
                        << " || exit\ntty > tty.txt\n"
                        << testing::shellQuote(KASSO_BINARY) << "; echo $? > altx.status\n";
  // A server of its own, without the status line that would leave the pane 24 rows.
  const std::string socket = directory.path + "/tmux.socket";
  SpawnedProgram terminal(
      {"xterm", "-geometry", "80x25", "-e", "tmux", "-S", socket, "-f", "/dev/null", "new-session",
       ";", "set", "-g", "status", "off", ";", "respawn-pane", "-k", "sh " + script},
      {display.setting(), "LANG=C.UTF-8"});
  const std::string ttyFile = directory.path + "/tty.txt";
  if (!waitUntil([&] { return fileBytes(ttyFile).ends_with("\n"); }))
    GTEST_SKIP() << "xterm with tmux did not start on the virtual display";
  std::string tty = fileBytes(ttyFile);
  tty.pop_back();
  ASSERT_TRUE(rawModeOn(tty)) << "kasso did not start";
  type({"alt+x"});
  EXPECT_EQ(status("altx.status"), "0\n");
  EXPECT_EQ(fileBytes(catalogue), "Film,90,1:30,1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RealTerminal,
    ::testing::Values(TerminalSetup{"XtermStock", {"xterm", "-geometry", "80x25", "-e"}},
                      TerminalSetup{"XtermMetaSendsEscape",
                                    {"xterm", "-xrm", "XTerm*metaSendsEscape: true", "-geometry",
                                     "80x25", "-e"}},
                      TerminalSetup{"St", {"stterm", "-g", "80x25", "-e"}},
                      TerminalSetup{"RxvtUnicode", {"urxvt", "-geometry", "80x25", "-e"}},
                      TerminalSetup{"Vte", {"lxterminal", "--geometry=80x25", "-e"}, true}),
    [](const auto& setup) { return setup.param.name; });

}  // namespace
}  // namespace kasso
