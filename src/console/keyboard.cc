/*
 * Turns the events of a key source into key texts for polling loops, or hands them on as events to
 * a caller that waits.
 */
#include "console/keyboard.h"

namespace kasso {

// The cast keeps codes above 127, such as 133 for F11, positive where char is signed.
std::uint8_t scanCodeOf(std::string_view keyText) {
  return keyText.size() >= 2 ? static_cast<std::uint8_t>(keyText[1]) : 0;
}

std::string Keyboard::pollKey() {
  for (;;) {
    std::optional<KeyEvent> key = source_.nextKey();
    if (!key) return "";
    switch (key->kind) {
      case KeyEvent::Kind::Break:
      case KeyEvent::Kind::Untypable:
        continue;  // taken; look at the next waiting key
      case KeyEvent::Kind::Character:
        return std::string(1, static_cast<char>(key->code));
      case KeyEvent::Kind::Extended:
        if (!isReportedScanCode(key->code)) return "";
        // The braces build a string of two characters; a C string would end at the leading zero.
        return std::string{'\0', static_cast<char>(key->code)};
    }
  }
}

KeyEvent Keyboard::waitKey() {
  for (;;) {
    std::optional<KeyEvent> key = source_.nextKey();
    if (!key) {
      // Waking up does not promise a key, so the source is asked again.
      source_.waitForInput();
      continue;
    }
    if (key->kind == KeyEvent::Kind::Extended && !isReportedScanCode(key->code)) continue;
    return *key;
  }
}

}  // namespace kasso
