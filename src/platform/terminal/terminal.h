#pragma once

#include <poll.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/signals/signal_pipe.h"
#include "platform/terminal/crash_handler.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_modes.h"
#include "vt/key_decoder.h"
#include "vt/screen_painter.h"
#include "vt/terminal_charset.h"

namespace kasso {

/// Thrown out of a key poll or wait when the program must end at once: a signal that ends the
/// process by default (SIGTERM, SIGQUIT, SIGUSR1, ...: endingSignals()) arrived, or the terminal
/// went away (reported as SIGHUP).
struct TerminatingSignal {
  int signal;
};

/// A terminal's size in cells, as (rows, columns).
struct TerminalSize {
  int rows = 0;
  int columns = 0;
  bool fits() const { return rows >= Screen::kRows && columns >= Screen::kColumns; }
};

/// The size of the terminal on fd, or nothing when it does not say.
std::optional<TerminalSize> terminalSize(int fd);

/// The Linux terminal on an input and an output descriptor: the keys in raw mode, and the
/// screen model painted on it before every wait. It follows size changes (with a notice while
/// it is smaller than 80x25) and stop and continue signals; the ending signals end the run
/// through TerminatingSignal, and a crash hands the terminal back before the process dies.
class Terminal : public KeySource {
 public:
  enum class Exit { AtCursor, BelowScreen };

  /// The keys are read by the terminal's own description where it has one, the characters
  /// shown and typed in the terminal's character set.
  Terminal(int input, int output, const Screen& screen, TerminalKeys keys = {},
           TerminalCharset charset = {});
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// Raw mode, the program's terminal modes and the signals; false when the input is no
  /// terminal.
  bool enter();
  /// Brings the terminal up to date with the screen model.
  void present();
  /// Waits until `fd` (the printer, say) can take a byte or has an error to report, and acts
  /// meanwhile on the signals as the key wait does: a size change or a continue is painted at
  /// once, a terminating signal throws TerminatingSignal. Presents before it waits.
  void waitForOutput(int fd);
  /// As waitForOutput, for the events of several descriptors (a spooler's input and output,
  /// say): returns when one of them has an event, with the revents filled in.
  void waitForEvents(std::span<pollfd> fds);
  /// As waitForEvents, reading the keys meanwhile: false, and the key taken, as soon as Esc,
  /// Ctrl+C or Ctrl+Break is waiting; the other keys stay in the type-ahead.
  bool waitForEventsUnlessStopped(std::span<pollfd> fds);
  /// Hands the terminal back: the last frame painted and left standing, the modes as found,
  /// the cursor at the screen's cursor or on the line below the screen. Does nothing a second
  /// time.
  void leave(Exit exit);

  /// The bytes of the next read from the terminal as they came, not decoded, for a look at
  /// what the terminal sends; empty when none came within timeoutMs (-1: no limit). Presents
  /// before it waits and acts on the signals as the key wait does.
  std::string waitForBytes(int timeoutMs);
  /// The terminal's own key sequences, as the key decoder reads them.
  const std::vector<KeySequence>& keySequences() const { return description_.sequences; }
  /// What the bytes typed in an 8-bit set are; nothing for UTF-8.
  const std::optional<TypedBytes>& typedBytes() const { return typed_; }

  std::optional<KeyEvent> nextKey() override;
  void waitForInput() override;

 private:
  bool waitFor(std::span<pollfd> fds, bool stoppable);
  bool takeStopKey();
  bool readInput(int timeoutMs);
  void decodeChunk();
  bool pollInput(int timeoutMs);
  std::string readChunk();
  void flushPending();
  void handleSignals();
  void checkSize();
  void suspend();
  void resume();
  int escapeWaitMs() const;
  void send(std::string_view bytes);

  int input_;
  int output_;
  const Screen& screen_;
  TerminalModes modes_;
  std::unique_ptr<SignalPipe> signals_;
  std::unique_ptr<CrashHandler> crashHandler_;
  ScreenPainter painter_;
  TerminalKeys description_;
  std::optional<TypedBytes> typed_;
  std::string lineDrawingEnable_;  ///< enacs, and rmacs to end with
  std::string lineDrawingOff_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> keys_;
  std::chrono::steady_clock::time_point lastByte_;
  bool entered_ = false;
  bool fits_ = true;
};

}  // namespace kasso
