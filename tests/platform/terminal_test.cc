// The terminal adapter on a pseudo-terminal: keys in, frames out, modes and signals.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/printers/linux_printer.h"
#include "support/pseudo_terminal.h"

namespace kasso {
namespace {

// Waits (bounded) until the thread is blocked in one of the system calls, as the kernel shows
// it in /proc; false when it was not within the time.
bool waitUntilBlockedIn(
    pid_t thread, std::initializer_list<long> calls,
    const std::function<bool()>& also = [] { return true; }) {
  const std::string path = "/proc/self/task/" + std::to_string(thread) + "/syscall";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    long call = -1;
    std::ifstream(path) >> call;
    for (long wanted : calls) {
      if (call == wanted && also()) return true;
    }
    std::this_thread::yield();
  }
  return false;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &original), 0);
  }
  void TearDown() override {
    close(master);
    close(slave);
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the adapter has sent so far.
  std::string output() {
    std::string out;
    char buffer[8192];
    pollfd ready = {master, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0) {
      ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      out.append(buffer, static_cast<std::size_t>(count));
    }
    return out;
  }
  // The next key, waiting for it as the keyboard does.
  KeyEvent nextKey(Terminal& terminal) {
    for (;;) {
      if (std::optional<KeyEvent> key = terminal.nextKey()) return *key;
      terminal.waitForInput();
    }
  }
  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master, TIOCSWINSZ, &size);
    raise(SIGWINCH);  // the pty is not our controlling terminal: nobody else sends it
  }

  int master = -1;
  int slave = -1;
  termios original{};
  Screen screen;
};

TEST_F(TerminalTest, RawModeWhileEnteredAndTheModesAsFoundAfterwards) {
  {
    Terminal terminal(slave, slave, screen, TerminalKeys{{}, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"});
    ASSERT_TRUE(terminal.enter());
    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // Keypad transmit mode from the description, and xterm's Alt as ESC, saved first.
    EXPECT_EQ(output(), "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h");
  }  // left by the destructor
  EXPECT_TRUE(output().ends_with("\x1b[?1l\x1b>\x1b[?1036r\x1b[?1039r\r\n"));
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, original.c_lflag);
  EXPECT_EQ(after.c_iflag, original.c_iflag);
  EXPECT_EQ(after.c_oflag, original.c_oflag);
  EXPECT_EQ(after.c_cflag, original.c_cflag);
}

TEST_F(TerminalTest, KeysInTheOrderTypedAndALoneEscAfterItsPause) {
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  EXPECT_EQ(terminal.nextKey(), std::nullopt);  // never waits
  type("n\x1b[1;5D\xc3\xa4\x1b");
  std::vector<KeyEvent> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(nextKey(terminal));
  EXPECT_EQ(toString(keys), "n <C-Left> <x84> <Esc>");
  type("\x1bx");
  EXPECT_EQ(toString(nextKey(terminal)), "<A-x>");
}

TEST_F(TerminalTest, PaintsBeforeWaitingAndLeavesTheCursorAtTheScreensCursor) {
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  output();  // the keyboard's modes
  screen.locate(3, 3);
  screen.printLine("Auf Wiedersehen...");
  type("q");
  nextKey(terminal);
  EXPECT_EQ(output(), "");  // the key was waiting: no wait, no frame
  type("q");
  terminal.waitForInput();
  std::string frame = output();
  EXPECT_NE(frame.find("Auf Wiedersehen..."), std::string::npos);
  terminal.leave(Terminal::Exit::AtCursor);
  EXPECT_EQ(output(), "\x1b[4H\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1036r\x1b[?1039r");
}

TEST_F(TerminalTest, TooSmallShowsTheNoticeUntilLargeEnoughThenRepaintsAll) {
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  screen.printText("Hallo");
  terminal.present();
  output();
  resize(24, 80);
  EXPECT_EQ(terminal.nextKey(), std::nullopt);  // takes the signal
  EXPECT_NE(output().find("kasso needs at least 80x25 cells"), std::string::npos);
  screen.printText(" Welt");
  terminal.present();
  EXPECT_EQ(output(), "");
  resize(30, 100);
  EXPECT_EQ(terminal.nextKey(), std::nullopt);
  terminal.present();
  std::string frame = output();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("Hallo Welt"), std::string::npos);
}

TEST_F(TerminalTest, EscCtrlCAndCtrlBreakStopAWaitAndOtherKeysStayTypedAhead) {
  int never[2];  // a pipe nobody writes to: its reader never gets an event
  ASSERT_EQ(pipe(never), 0);
  const struct {
    const char* typed;
    const char* left;
  } cases[] = {
      {"x\x1b", "x"},                // a lone Esc, after its pause
      {"\x1bxy\x03z", "<A-x> y z"},  // Alt+X is no Esc; Ctrl+C stops
      {"\x1b\x1b", "<Esc>"},         // one stop key is taken
  };
  for (const auto& c : cases) {
    Terminal terminal(slave, slave, screen);
    ASSERT_TRUE(terminal.enter());
    type(c.typed);
    pollfd fds[] = {{never[0], POLLIN, 0}};
    EXPECT_FALSE(terminal.waitForEventsUnlessStopped(fds)) << c.typed;
    std::vector<KeyEvent> left;
    while (std::optional<KeyEvent> key = terminal.nextKey()) left.push_back(*key);
    EXPECT_EQ(toString(left), c.left) << c.typed;
  }
  // An event of the descriptors ends the wait as it does without keys; keys stay.
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  type("q");
  ASSERT_EQ(write(never[1], "!", 1), 1);
  pollfd fds[] = {{never[0], POLLIN, 0}};
  EXPECT_TRUE(terminal.waitForEventsUnlessStopped(fds));
  EXPECT_NE(fds[0].revents & POLLIN, 0);
  EXPECT_EQ(toString(nextKey(terminal)), "q");
  close(never[0]);
  close(never[1]);
}

TEST_F(TerminalTest, TerminatingSignalsEndTheWait) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    Terminal terminal(slave, slave, screen);
    ASSERT_TRUE(terminal.enter());
    raise(signal);
    try {
      terminal.waitForInput();
      ADD_FAILURE() << "no end for signal " << signal;
    } catch (const TerminatingSignal& ended) {
      EXPECT_EQ(ended.signal, signal);
    }
  }
}

TEST_F(TerminalTest, ALostTerminalEndsTheRunAsAHangUp) {
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  close(master);
  master = open("/dev/null", O_RDONLY);  // for TearDown
  EXPECT_THROW(terminal.waitForInput(), TerminatingSignal);
}

// The printer waits through the terminal, which acts on the signals meanwhile.
class PrintingTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ASSERT_TRUE(device.ok());
  }
  void printOne(Terminal& terminal, std::uint8_t byte) {
    LinuxPrinter printer(device.path(), [&](int fd) { terminal.waitForOutput(fd); });
    printer.writeByte(byte);
  }
  // The signal that ended the print of one byte, or 0.
  int signalEnding(Terminal& terminal) {
    try {
      printOne(terminal, 'x');
    } catch (const TerminatingSignal& ended) {
      return ended.signal;
    }
    return 0;
  }

  testing::PseudoTerminal device;
};

// Lets a held printer through after a while, so that a wait that a signal failed to end shows
// as a failed test instead of a test that never ends.
class Release {
 public:
  explicit Release(testing::PseudoTerminal& device)
      : thread_([this, &device] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(10), [this] { return finished_; }))
            device.letThrough(true);
        }) {}
  ~Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

TEST_F(PrintingTest, ATerminatingSignalEndsAPrinterThatHoldsItsByte) {
  device.letThrough(false);
  Release release(device);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    Terminal terminal(slave, slave, screen);
    ASSERT_TRUE(terminal.enter());
    raise(signal);  // just before the wait: it must not wait for the byte to be taken
    EXPECT_EQ(signalEnding(terminal), signal);
  }

  // And while it waits.
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  screen.printText("Bitte warten");
  const pid_t printing = gettid();
  const pthread_t printingThread = pthread_self();
  std::atomic<bool> blocked = false;
  std::thread sender([&] {
    blocked = waitUntilBlockedIn(printing, {SYS_poll, SYS_ppoll});
    pthread_kill(printingThread, SIGTERM);
  });
  EXPECT_EQ(signalEnding(terminal), SIGTERM);
  sender.join();
  EXPECT_TRUE(blocked);
  EXPECT_NE(output().find("Bitte warten"), std::string::npos);  // painted before the wait
  EXPECT_EQ(device.read(1, std::chrono::milliseconds(0)), "");
}

TEST_F(PrintingTest, AWriteInterruptedBySignalIsOfferedAgainAfterTheHook) {
  // An lp driver blocks in the write itself; the signal must end it, and the byte goes again.
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  device.letThrough(false);
  std::atomic<int> hooks = 0;
  LinuxPrinter printer(device.path(), [&](int) { ++hooks; });
  const pid_t printing = gettid();
  const pthread_t printingThread = pthread_self();
  std::thread sender([&] {
    if (waitUntilBlockedIn(printing, {SYS_write})) {
      pthread_kill(printingThread, SIGWINCH);
      waitUntilBlockedIn(printing, {SYS_write}, [&] { return hooks == 2; });
    }
    device.letThrough(true);
  });
  printer.writeByte('x');
  sender.join();
  EXPECT_EQ(hooks, 2);
  EXPECT_EQ(device.read(1), "x");
}

TEST_F(PrintingTest, ASizeChangeWhilePrintingIsPaintedBeforeTheNextByte) {
  Terminal terminal(slave, slave, screen);
  ASSERT_TRUE(terminal.enter());
  screen.printText("Bitte warten");
  terminal.present();
  output();
  resize(24, 80);
  printOne(terminal, 'x');
  EXPECT_NE(output().find("kasso needs at least 80x25 cells"), std::string::npos);
  resize(25, 80);
  printOne(terminal, 'y');
  const std::string frame = output();
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(frame.find("Bitte warten"), std::string::npos);
  EXPECT_EQ(device.read(2), "xy");
}

}  // namespace
}  // namespace kasso
