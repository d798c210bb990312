// The ways a run on the terminal ends, each in a child process whose controlling terminal,
// stdin, stdout and stderr are a pseudo-terminal that the test holds: the status, and what the
// terminal is left with.
#include "platform/terminal/terminal_session.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "base/exit_status.h"
#include "base/failure.h"

namespace kasso {
namespace {

constexpr std::string_view kShown = "bereit";

struct Ended {
  std::string output;  ///< everything the child wrote to its terminal
  int status = 0;      ///< as waitpid gives it
  termios before{};    ///< the terminal's modes before the child started
  termios during{};    ///< while the program waited for its key
  termios after{};
};

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Reads what the child wrote until `done` holds or 10 seconds have passed.
void readWhile(int master, std::string& output, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  while (!done() && std::chrono::steady_clock::now() < end) {
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 10) <= 0) continue;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
  }
}

// Runs the program through runInTerminal in a child process. Once the program has shown
// kShown and waits for a key, the signal is sent to it, or a key is typed when none is given.
Ended runOnTerminal(const TerminalProgram& program, std::optional<int> signal = std::nullopt) {
  Ended ended;
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return ended;
  }
  tcgetattr(slave, &ended.before);
  pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};  // a crash leaves no core file behind
    setrlimit(RLIMIT_CORE, &noCore);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
    close(master);
    close(slave);
    _exit(runInTerminal(program));
  }
  readWhile(master, ended.output, [&] { return ended.output.find(kShown) != std::string::npos; });
  tcgetattr(slave, &ended.during);
  if (signal) {
    kill(child, *signal);
  } else if (write(master, "x", 1) != 1) {
    ADD_FAILURE() << "the key was not typed";
  }
  pid_t gone = 0;
  readWhile(master, ended.output, [&] { return (gone = waitpid(child, &ended.status, WNOHANG)); });
  if (gone != child) {
    kill(child, SIGKILL);
    waitpid(child, &ended.status, 0);
    ADD_FAILURE() << "the child did not end; it wrote " << ended.output;
  }
  readWhile(master, ended.output, [&] {
    pollfd ready = {master, POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
  });
  tcgetattr(slave, &ended.after);
  close(master);
  close(slave);
  return ended;
}

// What the program does once its key came.
using Ending = std::function<void()>;

TerminalProgram showingThen(const Ending& ending) {
  return [ending](Screen& screen, Terminal& terminal) {
    screen.printText(std::string(kShown));
    terminal.waitForInput();
    ending();
    return exit_status::kDone;
  };
}

// What follows the last frame: the cursor shown, autowrap on and the colours reset, and the
// shell's line below the screen.
void expectHandedBackBelowScreen(const Ended& ended) {
  EXPECT_EQ(ended.during.c_lflag & ICANON, 0u) << "the terminal was never raw";
  EXPECT_TRUE(sameModes(ended.after, ended.before));
  const std::string tail = ended.output.substr(ended.output.rfind(kShown) + kShown.size());
  for (std::string_view bytes : {"\x1b[?25h", "\x1b[?7h", "\x1b[0m"})
    EXPECT_NE(tail.find(bytes), std::string::npos) << testing::PrintToString(tail);
  // The painter takes the cursor to row 25 its shortest way; a crash handler by the full form.
  EXPECT_TRUE(tail.find("\x1b[25H") != std::string::npos ||
              tail.find("\x1b[25;1H") != std::string::npos)
      << testing::PrintToString(tail);
  EXPECT_TRUE(tail.ends_with("\r\n")) << testing::PrintToString(tail);
}

volatile int gDepth = 0;

// Deep enough to run out of any stack; the volatile depth keeps it from becoming a loop.
int recurse(int depth) {
  volatile char frame[256] = {};
  gDepth = depth;
  if (gDepth >= 0) frame[0] = static_cast<char>(recurse(depth + 1));
  return frame[0];
}

struct CrashCase {
  const char* name;
  Ending crash;
  int signal;
};

void PrintTo(const CrashCase& crash, std::ostream* out) {
  *out << crash.name;
}

class Crash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(Crash, HandsTheTerminalBackAndDiesByItsSignal) {
  Ended ended = runOnTerminal(showingThen(GetParam().crash));
  ASSERT_TRUE(WIFSIGNALED(ended.status)) << "exit status " << WEXITSTATUS(ended.status);
  EXPECT_EQ(WTERMSIG(ended.status), GetParam().signal);
  expectHandedBackBelowScreen(ended);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, Crash,
    ::testing::Values(CrashCase{"BadAddress", [] { *reinterpret_cast<volatile char*>(16) = 1; },
                                SIGSEGV},
                      CrashCase{"StackOverflow", [] { recurse(0); }, SIGSEGV},
                      CrashCase{"IllegalInstruction", [] { __builtin_trap(); }, SIGILL},
                      CrashCase{"Abort", [] { std::abort(); }, SIGABRT}),
    [](const auto& crash) { return std::string(crash.param.name); });

// A signal from outside is no crash: the program ends itself with its status.
TEST(TerminalSession, AnEndingSignalEndsTheRunWithItsStatus) {
  for (int signal : {SIGQUIT, SIGUSR1, SIGPIPE, SIGRTMIN}) {
    Ended ended = runOnTerminal(showingThen([] {}), signal);
    ASSERT_TRUE(WIFEXITED(ended.status)) << signal << " killed it";
    EXPECT_EQ(WEXITSTATUS(ended.status), exit_status::bySignal(signal));
    expectHandedBackBelowScreen(ended);
  }
}

TEST(TerminalSession, AnUnhandledFailureIsReportedOnStderrAfterTheScreenIsLeft) {
  Ended ended =
      runOnTerminal(showingThen([] { raiseFailure(57, Operation::Keyboard, "nextKey"); }));
  ASSERT_TRUE(WIFEXITED(ended.status));
  EXPECT_EQ(WEXITSTATUS(ended.status), exit_status::kFailed);
  EXPECT_TRUE(sameModes(ended.after, ended.before));
  const std::size_t report =
      ended.output.find("kasso: unhandled failure 57 (Geräte-E/A-Fehler) in nextKey\r\n");
  ASSERT_NE(report, std::string::npos) << ended.output;
  // The line comes once the screen is handed back.
  EXPECT_LT(ended.output.rfind("\x1b[?25h"), report);
}

}  // namespace
}  // namespace kasso
