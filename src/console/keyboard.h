#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace kasso {

/// The scan code that an extended key's text carries as its second character, or 0 for a key
/// text of one character or none. The screens know an extended key by it alone.
std::uint8_t scanCodeOf(std::string_view keyText);

/// Where key presses come from: the terminal, or a script in tests. Keys arrive in the order
/// pressed (the type-ahead).
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// The next waiting key, or nothing at once when none waits.
  virtual std::optional<KeyEvent> nextKey() = 0;
  /// Blocks until a key may be waiting. The terminal brings the screen up to date first.
  virtual void waitForInput() = 0;
};

/// The keyboard as the screens see it: pollKey for the key loops, waitKey for the field input.
class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(source) {}

  /// The key text of the next waiting key: "" when none waits (never waits itself), one
  /// character for a character key, code 0 and the scan code for an extended key.
  std::string pollKey();

  /// Waits for the next key (break included); extended keys that are not reported are skipped.
  KeyEvent waitKey();

  /// Gives up the processor until a key may be waiting; key loops call it after an empty poll.
  void idle() { source_.waitForInput(); }

 private:
  KeySource& source_;
};

}  // namespace kasso
