#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "vt/terminal_charset.h"

namespace kasso {

/// A key sequence from the terminal's own description, and the scan code of its key (0 for a
/// key that is not reported).
struct KeySequence {
  std::string bytes;
  std::uint8_t scanCode = 0;
};

/// Turns the bytes a terminal sends for key presses into KeyEvents, incrementally: a sequence
/// split over several reads is put together. It knows the sequences of xterm, tmux, the Linux
/// console, the rxvt family and st; the terminal's own sequences, when given, win over its
/// reading of the same bytes, and each is read whole. Characters come as UTF-8, or as the
/// bytes of an 8-bit set when its table is given; one that code page 437 lacks is an
/// untypable key, unless it is what xterm sends for Alt with a key when Alt does not send ESC
/// (ø, U+00F8 or the byte 0xF8, for Alt+X): then it is that Alt key. Pure: the reader owns the
/// clock and calls flushPending when no byte followed a pending sequence within
/// kEscapeTimeoutMs.
class KeyDecoder {
 public:
  /// How long a lone ESC (or an unfinished sequence) waits for the rest.
  static constexpr int kEscapeTimeoutMs = 30;

  KeyDecoder() = default;
  explicit KeyDecoder(const std::vector<KeySequence>& described,
                      std::optional<TypedBytes> eightBit = std::nullopt);

  /// Decodes the bytes; each finished key is appended to keys.
  void feed(std::string_view bytes, std::vector<KeyEvent>& keys);
  /// No byte came in time: a lone ESC is Esc (two are two), ESC O is Alt+O; anything else
  /// unfinished is dropped.
  void flushPending(std::vector<KeyEvent>& keys);
  /// Whether bytes of an unfinished key are held.
  bool hasPending() const { return state_ != State::Ground; }

 private:
  // AltEscape: ESC ESC, the Alt prefix of the rxvt family before a key's own sequence.
  // Described: the start of one of the terminal's own sequences that the built-in reading
  // would cut short (vt52's ESC ? t).
  enum class State { Ground, Escape, AltEscape, Csi, Ss3, LinuxFunction, Utf8, Described };

  void feedByte(unsigned char byte, std::vector<KeyEvent>& keys);
  void ground(unsigned char byte, std::vector<KeyEvent>& keys);
  void escape(unsigned char byte, std::vector<KeyEvent>& keys);
  void altEscape(unsigned char byte, std::vector<KeyEvent>& keys);
  void sequence(unsigned char byte, std::vector<KeyEvent>& keys);
  void utf8(unsigned char byte, std::vector<KeyEvent>& keys);
  void described(unsigned char byte, std::vector<KeyEvent>& keys);
  void typedCharacter(int code, char32_t typed, std::vector<KeyEvent>& keys);
  bool startsDescribed(std::string_view bytes) const;
  void readBuiltIn(std::string_view afterEscape, std::vector<KeyEvent>& keys);
  void finish(char final, std::vector<KeyEvent>& keys);
  void reset();

  std::map<std::string, std::uint8_t, std::less<>> described_;
  std::optional<TypedBytes> eightBit_;
  State state_ = State::Ground;
  std::string parameters_;  ///< parameter and intermediate bytes of a CSI or SS3 sequence,
                            ///< or the bytes of a described sequence so far
  bool overlong_ = false;   ///< the parameters outgrew what any key sends: swallow it
  bool alt_ = false;        ///< the key came after an ESC prefix: Alt with it
  char32_t codePoint_ = 0;
  int utf8Missing_ = 0;
};

/// The PC's scan code of F1-F12 (by number) with xterm's modifier parameter (1 + 1 Shift, 2 Alt,
/// 4 Ctrl); 0 for another number.
std::uint8_t functionKeyScanCode(int number, int modifier);

/// The PC's scan code of a key of the cursor block (by its scan code alone) with xterm's
/// modifier parameter; 0 where the PC reports no such key (Alt with any, Ctrl with some).
std::uint8_t cursorKeyScanCode(std::uint8_t plain, int modifier);

/// Decodes a whole byte string as if nothing followed it (a final ESC is Esc).
std::vector<KeyEvent> decodeKeys(std::string_view bytes,
                                 const std::vector<KeySequence>& described = {},
                                 std::optional<TypedBytes> eightBit = std::nullopt);

}  // namespace kasso
