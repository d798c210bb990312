#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/exit_status.h"
#include "console/keys.h"
#include "platform/terminal/terminal.h"
#include "vt/key_decoder.h"

namespace kasso {

/// The bytes of one key press (or of a sequence that is no key) and what kasso reads in them.
struct KeyReading {
  std::string bytes;
  std::vector<KeyEvent> keys;  ///< empty: no key
};

/// Cuts what a terminal sends into key presses as the key decoder reads them, each with the
/// bytes it came from.
class KeyReader {
 public:
  explicit KeyReader(const std::vector<KeySequence>& described,
                     std::optional<TypedBytes> eightBit = std::nullopt)
      : decoder_(described, std::move(eightBit)) {}

  /// The readings that the bytes finish.
  std::vector<KeyReading> feed(std::string_view bytes);
  /// No byte came in time: what is pending is finished as the decoder flushes it.
  std::vector<KeyReading> flushPending();
  bool hasPending() const { return decoder_.hasPending(); }

 private:
  KeyDecoder decoder_;
  KeyReading pending_;
};

/// One line of the key diagnostic: the keys' names, their PC codes (a character's code, or 0
/// and the scan code of an extended key) and the bytes in hex.
std::string describeReading(const KeyReading& reading);

/// What `kasso --keys` says inside GNU screen or tmux (as TERM, or TMUX or STY, tell): the
/// request that Alt send ESC does not reach the terminal outside, which must be set to do it.
/// Empty outside them.
std::vector<std::string> multiplexerNote(std::string_view term, bool tmux, bool screen);

/// `kasso --keys`: shows each key as kasso reads it until Esc is pressed twice in a row; the
/// lines also go to standard error when it is no terminal, for a report.
ExitStatus showKeys(Screen& screen, Terminal& terminal);

}  // namespace kasso
