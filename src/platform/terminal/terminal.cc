#include "platform/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace kasso {
namespace {

constexpr std::string_view kTooSmall =
    "kasso needs at least 80x25 cells: please enlarge the window";

// xterm's metaSendsEscape and altSendsEscape: Alt+X sends ESC x, not the character with the
// eighth bit. The modes as they were are saved first and restored at the end; terminals
// without them ignore both.
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
constexpr std::string_view kAltSendsEscapeRestored = "\x1b[?1036r\x1b[?1039r";

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

Terminal::Terminal(int input, int output, const Screen& screen, TerminalKeys keys,
                   TerminalCharset charset)
    : input_(input),
      output_(output),
      screen_(screen),
      modes_(input, output),
      painter_(charset),
      description_(std::move(keys)),
      typed_(charset.eightBit ? std::optional(charset.eightBit->typed) : std::nullopt),
      lineDrawingEnable_(charset.eightBit ? charset.eightBit->enable : ""),
      lineDrawingOff_(charset.eightBit ? charset.eightBit->lineDrawingOff : ""),
      decoder_(description_.sequences, typed_) {}

Terminal::~Terminal() {
  leave(Exit::BelowScreen);
}

bool Terminal::enter() {
  if (!modes_.save()) return false;
  // Every mode switched on for the program's time goes here, with the bytes that undo it.
  modes_.add({}, ScreenPainter::handBack());
  modes_.add(description_.keypadOn + std::string(kAltSendsEscapeOn),
             description_.keypadOff + std::string(kAltSendsEscapeRestored));
  // The terminal's normal set again at the end, even after a crash in the middle of a frame.
  modes_.add(lineDrawingEnable_, lineDrawingOff_);
  std::vector<int> caught = {SIGWINCH, SIGTSTP, SIGCONT};
  for (int signal : endingSignals()) caught.push_back(signal);
  signals_ = std::make_unique<SignalPipe>(caught);
  crashHandler_ = std::make_unique<CrashHandler>(modes_);
  modes_.takeOver();
  entered_ = true;
  painter_.invalidate();
  checkSize();
  return true;
}

void Terminal::present() {
  if (entered_ && fits_) send(painter_.paint(screen_));
}

void Terminal::waitForOutput(int fd) {
  pollfd device{fd, POLLOUT, 0};
  waitForEvents({&device, 1});
}

void Terminal::waitForEvents(std::span<pollfd> fds) {
  waitFor(fds, false);
}

bool Terminal::waitForEventsUnlessStopped(std::span<pollfd> fds) {
  return waitFor(fds, true);
}

// The wait of waitForEvents; when stoppable, the keys are read in the same poll and a stop key
// ends it (false).
bool Terminal::waitFor(std::span<pollfd> fds, bool stoppable) {
  constexpr std::size_t kOwn = 2;  // the signal pipe and the keys
  std::vector<pollfd> all(fds.size() + kOwn);
  for (;;) {
    if (stoppable && takeStopKey()) return false;
    present();
    if (!signals_) return true;
    // A lone ESC is Esc only once its pause is over.
    int timeoutMs = -1;
    if (stoppable && decoder_.hasPending()) {
      timeoutMs = escapeWaitMs();
      if (timeoutMs == 0) {
        flushPending();
        continue;
      }
    }
    // The signal pipe is looked at in the same poll: a signal that came just before the wait
    // is not left lying until the device takes the byte.
    all[0] = {signals_->fd(), POLLIN, 0};
    all[1] = {stoppable ? input_ : -1, POLLIN, 0};
    std::copy(fds.begin(), fds.end(), all.begin() + kOwn);
    const int ready = poll(all.data(), all.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;  // the write itself will tell what is wrong
    }
    if (all[0].revents != 0) {
      handleSignals();
      continue;
    }
    if (all[1].revents != 0) {
      decodeChunk();
      continue;
    }
    if (ready == 0) continue;  // the pause of a lone ESC is over
    std::copy(all.begin() + kOwn, all.end(), fds.begin());
    return true;
  }
}

// Takes the first Esc, Ctrl+C or Ctrl+Break of the type-ahead; false when none waits.
bool Terminal::takeStopKey() {
  const auto stop = std::find_if(keys_.begin(), keys_.end(), [](const KeyEvent& key) {
    return key.kind == KeyEvent::Kind::Break || key.isCharacter(27) || key.isCharacter(3);
  });
  if (stop == keys_.end()) return false;
  keys_.erase(stop);
  return true;
}

void Terminal::leave(Exit exit) {
  if (!entered_) return;
  present();
  int row = Screen::kRows;
  int column = 1;
  if (!fits_) {
    // The last screen cannot show in a window this small: the notice goes rather than stay
    // under the shell's prompt, which starts at the top of the cleared window.
    send(ScreenPainter::notice(""));
    row = 1;
    exit = Exit::AtCursor;
  } else if (exit == Exit::AtCursor) {
    row = screen_.cursorRow();
    column = std::min(screen_.cursorColumn(), Screen::kColumns);
  }
  modes_.handBack(painter_.leave(row, column), exit == Exit::BelowScreen);
  entered_ = false;
}

std::optional<KeyEvent> Terminal::nextKey() {
  if (entered_) readInput(0);
  if (keys_.empty() && decoder_.hasPending() && escapeWaitMs() == 0) flushPending();
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void Terminal::waitForInput() {
  while (keys_.empty()) {
    present();
    if (!decoder_.hasPending()) {
      readInput(-1);
      continue;
    }
    int waitMs = escapeWaitMs();
    if (waitMs > 0 && readInput(waitMs)) continue;
    if (escapeWaitMs() > 0) continue;  // woken by a signal before the time was up
    flushPending();
  }
}

// No byte followed an unfinished key in time: a lone ESC is Esc.
void Terminal::flushPending() {
  std::vector<KeyEvent> keys;
  decoder_.flushPending(keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

// Waits up to timeoutMs (-1: without limit) for a byte or a signal; true when bytes came.
bool Terminal::readInput(int timeoutMs) {
  if (!pollInput(timeoutMs)) return false;
  decodeChunk();
  return true;
}

// Reads what the terminal has sent and puts its keys in the type-ahead.
void Terminal::decodeChunk() {
  std::vector<KeyEvent> keys;
  decoder_.feed(readChunk(), keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::string Terminal::waitForBytes(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    present();
    int waitMs = -1;
    if (timeoutMs >= 0) {
      waitMs =
          static_cast<int>(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 deadline - std::chrono::steady_clock::now())
                                                 .count()));
    }
    if (pollInput(waitMs)) {
      std::string bytes = readChunk();
      if (!bytes.empty()) return bytes;
    } else if (waitMs == 0) {
      return "";
    }
  }
}

// Waits as readInput does and acts on the signals; true when the input has bytes to read.
bool Terminal::pollInput(int timeoutMs) {
  pollfd fds[2] = {{input_, POLLIN, 0}, {signals_->fd(), POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) < 0) return false;  // interrupted: the caller looks again
  if (fds[1].revents != 0) handleSignals();
  return fds[0].revents != 0;
}

std::string Terminal::readChunk() {
  char buffer[4096];
  ssize_t count = read(input_, buffer, sizeof buffer);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return "";
  // End of input or an error: the terminal is gone, as after a hang-up.
  if (count <= 0) throw TerminatingSignal{SIGHUP};
  lastByte_ = std::chrono::steady_clock::now();
  return std::string(buffer, static_cast<std::size_t>(count));
}

void Terminal::handleSignals() {
  for (int signal : signals_->take()) {
    switch (signal) {
      case SIGWINCH:
        checkSize();
        break;
      case SIGTSTP:
        suspend();
        break;
      case SIGCONT:
        resume();
        break;
      default:
        throw TerminatingSignal{signal};
    }
  }
}

// A terminal too small for the screen gets a notice instead of cells, until it is large
// enough again; then everything is painted anew.
void Terminal::checkSize() {
  if (!entered_) return;
  std::optional<TerminalSize> size = terminalSize(output_);
  fits_ = !size || size->fits();
  painter_.invalidate();
  if (!fits_)
    send(ScreenPainter::notice(kTooSmall.substr(0, static_cast<std::size_t>(size->columns))));
}

void Terminal::suspend() {
  if (!entered_) return;
  leave(Exit::BelowScreen);
  signals_->stopProcess();
  // Continued: SIGCONT is waiting in the pipe and brings raw mode and the screen back.
}

void Terminal::resume() {
  if (!entered_) {
    modes_.takeOver();
    entered_ = true;
  }
  checkSize();
}

// Milliseconds until an unfinished key sequence counts as ended; 0 once the time is up.
int Terminal::escapeWaitMs() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - lastByte_)
                    .count();
  return waited >= KeyDecoder::kEscapeTimeoutMs
             ? 0
             : KeyDecoder::kEscapeTimeoutMs - static_cast<int>(waited);
}

// Writes everything, unless the terminal refuses: painting never fails the program.
void Terminal::send(std::string_view bytes) {
  writeAll(output_, bytes);
}

}  // namespace kasso
