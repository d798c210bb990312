#include "platform/terminal_keys.h"

#include <term.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace kasso {
namespace {

struct Capability {
  std::string_view name;
  std::uint8_t scanCode;
};

// The cursor block and its Shift forms (Shift leaves a cursor key as it is).
constexpr std::array<Capability, 23> kCapabilities = {{
    {"kcuu1", scan::kUp},    {"kcud1", scan::kDown},    {"kcub1", scan::kLeft},
    {"kcuf1", scan::kRight}, {"khome", scan::kHome},    {"kend", scan::kEnd},
    {"kpp", scan::kPgUp},    {"knp", scan::kPgDn},      {"kich1", scan::kIns},
    {"kdch1", scan::kDel},   {"kcbt", scan::kShiftTab}, {"kri", scan::kUp},
    {"kind", scan::kDown},   {"kUP", scan::kUp},        {"kDN", scan::kDown},
    {"kLFT", scan::kLeft},   {"kRIT", scan::kRight},    {"kHOM", scan::kHome},
    {"kEND", scan::kEnd},    {"kPRV", scan::kPgUp},     {"kNXT", scan::kPgDn},
    {"kIC", scan::kIns},     {"kDC", scan::kDel},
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

// The string capability, or empty when the description has none.
std::string stringCapability(std::string_view name) {
  std::string capability(name);
  char* value = tigetstr(capability.c_str());
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

void addKey(std::string_view name, std::uint8_t scanCode, TerminalKeys& keys) {
  std::string bytes = stringCapability(name);
  // Only sequences: a single byte (Backspace as DEL, say) stays the built-in key it is.
  if (bytes.size() >= 2 && bytes[0] == '\x1b') keys.sequences.push_back({bytes, scanCode});
}

// F1-F12 only: what the numbers past 12 mean differs between the families (xterm counts
// twelve keys a modifier, the rxvt family ten), and the built-in table reads both.
void addFunctionKeys(TerminalKeys& keys) {
  for (int number = 1; number <= 12; ++number)
    addKey("kf" + std::to_string(number), functionKeyScanCode(number, 1), keys);
}

// Modifier digits 2-7: Shift, Alt, Shift+Alt, Ctrl, Ctrl+Shift, Ctrl+Alt.
void addModifiedKeys(TerminalKeys& keys) {
  for (const Capability& key : kModifiedKeys) {
    for (char digit = '2'; digit <= '7'; ++digit)
      addKey(std::string(key.name) + digit, cursorKeyScanCode(key.scanCode, digit - '0'), keys);
  }
}

}  // namespace

TerminalKeys readTerminalKeys(const char* term) {
  TerminalKeys keys;
  if (term == nullptr || *term == '\0') return keys;
  int error = 0;
  // With an error result to fill, setupterm reports an unknown type there and prints nothing.
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return keys;
  for (const Capability& capability : kCapabilities) {
    addKey(capability.name, capability.scanCode, keys);
  }
  addFunctionKeys(keys);
  addModifiedKeys(keys);
  keys.keypadOn = stringCapability("smkx");
  keys.keypadOff = stringCapability("rmkx");
  del_curterm(cur_term);
  return keys;
}

}  // namespace kasso
