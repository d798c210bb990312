#include "platform/terminal/terminal_keys.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/terminal/terminfo_entry.h"

namespace kasso {
namespace {

struct Capability {
  std::string_view name;
  std::uint8_t scanCode;
};

// The cursor block and its Shift forms (Shift leaves a cursor key as it is).
constexpr std::array<Capability, 24> kCapabilities = {{
    {"kcuu1", scan::kUp},      {"kcud1", scan::kDown},
    {"kcub1", scan::kLeft},    {"kcuf1", scan::kRight},
    {"khome", scan::kHome},    {"kend", scan::kEnd},
    {"kpp", scan::kPgUp},      {"knp", scan::kPgDn},
    {"kich1", scan::kIns},     {"kdch1", scan::kDel},
    {"kcbt", scan::kShiftTab}, {"kri", scan::kUp},
    {"kind", scan::kDown},     {"kUP", scan::kUp},
    {"kDN", scan::kDown},      {"kLFT", scan::kLeft},
    {"kRIT", scan::kRight},    {"kHOM", scan::kHome},
    {"kEND", scan::kEnd},      {"kPRV", scan::kPgUp},
    {"kNXT", scan::kPgDn},     {"kIC", scan::kIns},
    {"kDC", scan::kDel},       {"kf0", 0},  // of no PC key, but read whole: vt52's ESC ? y
}};

// The extended capabilities of xterm-like descriptions, "kLFT5" for Ctrl+Left: the name
// without its digit, which is xterm's modifier parameter.
constexpr std::array<Capability, 10> kModifiedKeys = {{
    {"kUP", scan::kUp},
    {"kDN", scan::kDown},
    {"kLFT", scan::kLeft},
    {"kRIT", scan::kRight},
    {"kHOM", scan::kHome},
    {"kEND", scan::kEnd},
    {"kPRV", scan::kPgUp},
    {"kNXT", scan::kPgDn},
    {"kIC", scan::kIns},
    {"kDC", scan::kDel},
}};

// What a description names as a key: a sequence that begins with ESC, or a single control
// byte (cons25's Del is DEL, while its Backspace is ^H). ESC, Enter's CR and the byte of the
// description's own Backspace keep their reading.
struct KeyReading {
  const TerminfoEntry& entry;
  std::string backspace;  ///< kbs
  TerminalKeys& keys;

  void add(std::string_view name, std::uint8_t scanCode) const {
    std::string bytes = entry.string(name);
    if (bytes.size() >= 2 ? bytes[0] == '\x1b' : bytes.size() == 1 && isKeyByte(bytes[0]))
      keys.sequences.push_back({bytes, scanCode});
  }

  bool isKeyByte(char byte) const {
    auto code = static_cast<unsigned char>(byte);
    bool control = code < 0x20 || code == 0x7F;
    return control && code != 0x1B && code != '\r' && backspace != std::string(1, byte);
  }
};

// F1-F12 only: what the numbers past 12 mean differs between the families (xterm counts
// twelve keys a modifier, the rxvt family ten), and the built-in table reads both.
void addFunctionKeys(const KeyReading& reading) {
  for (int number = 1; number <= 12; ++number)
    reading.add("kf" + std::to_string(number), functionKeyScanCode(number, 1));
}

// Modifier digits 2-7: Shift, Alt, Shift+Alt, Ctrl, Ctrl+Shift, Ctrl+Alt.
void addModifiedKeys(const KeyReading& reading) {
  for (const Capability& key : kModifiedKeys) {
    for (char digit = '2'; digit <= '7'; ++digit)
      reading.add(std::string(key.name) + digit, cursorKeyScanCode(key.scanCode, digit - '0'));
  }
}

}  // namespace

TerminalKeys readTerminalKeys(const char* term) {
  TerminalKeys keys;
  TerminfoEntry entry(term);
  if (!entry.found()) return keys;
  const KeyReading reading{entry, entry.string("kbs"), keys};
  for (const Capability& capability : kCapabilities)
    reading.add(capability.name, capability.scanCode);
  addFunctionKeys(reading);
  addModifiedKeys(reading);
  keys.keypadOn = entry.string("smkx");
  keys.keypadOff = entry.string("rmkx");
  return keys;
}

}  // namespace kasso
