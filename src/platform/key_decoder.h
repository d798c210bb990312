#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace kasso {

/// Turns the bytes a terminal sends for key presses into KeyEvents, incrementally: a sequence
/// split over several reads is put together. Pure: the reader owns the clock and calls
/// flushPending when no byte followed a pending sequence within kEscapeTimeoutMs.
class KeyDecoder {
 public:
  /// How long a lone ESC (or an unfinished sequence) waits for the rest.
  static constexpr int kEscapeTimeoutMs = 30;

  /// Decodes the bytes; each finished key is appended to keys.
  void feed(std::string_view bytes, std::vector<KeyEvent>& keys);
  /// No byte came in time: a lone ESC is Esc, ESC O is Alt+O; anything else unfinished is dropped.
  void flushPending(std::vector<KeyEvent>& keys);
  /// Whether bytes of an unfinished key are held.
  bool hasPending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

  void feedByte(unsigned char byte, std::vector<KeyEvent>& keys);
  void ground(unsigned char byte, std::vector<KeyEvent>& keys);
  void escape(unsigned char byte, std::vector<KeyEvent>& keys);
  void sequence(unsigned char byte, std::vector<KeyEvent>& keys);
  void utf8(unsigned char byte, std::vector<KeyEvent>& keys);
  void finish(char final, std::vector<KeyEvent>& keys);
  void reset();

  State state_ = State::Ground;
  std::string parameters_;  ///< parameter and intermediate bytes of a CSI or SS3 sequence
  bool overlong_ = false;   ///< the parameters outgrew what any key sends: swallow it
  char32_t codePoint_ = 0;
  int utf8Missing_ = 0;
};

/// Decodes a whole byte string as if nothing followed it (a final ESC is Esc).
std::vector<KeyEvent> decodeKeys(std::string_view bytes);

}  // namespace kasso
