#include "platform/key_decoder.h"

#include <array>
#include <optional>

#include "console/cp437.h"

namespace kasso {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kMaxParameters = 16;  // longer than any key sequence

// The keys that CSI and SS3 sequences name, before the modifiers are applied.
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Function };

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers modifiersOf(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

struct FunctionKeys {
  std::uint8_t f1;   // F1-F10 follow it
  std::uint8_t f11;  // F12 follows it
};

// F1-F12 with a modifier; the PC gives Alt precedence over Ctrl, and Ctrl over Shift.
std::uint8_t functionScanCode(int number, Modifiers mods) {
  if (number < 1 || number > 12) return 0;
  FunctionKeys keys = mods.alt     ? FunctionKeys{scan::kAltF1, scan::kAltF11}
                      : mods.ctrl  ? FunctionKeys{scan::kCtrlF1, scan::kCtrlF11}
                      : mods.shift ? FunctionKeys{scan::kShiftF1, scan::kShiftF11}
                                   : FunctionKeys{scan::kF1, scan::kF11};
  return static_cast<std::uint8_t>(number <= 10 ? keys.f1 + number - 1 : keys.f11 + number - 11);
}

struct NavigationKey {
  std::uint8_t plain;
  std::uint8_t ctrl;  // 0: Ctrl with this key is not reported
};

// Shift leaves a cursor key as it is; Alt with one is not reported.
constexpr std::array<NavigationKey, 10> kNavigation = {{
    {scan::kUp, 0},
    {scan::kDown, 0},
    {scan::kLeft, scan::kCtrlLeft},
    {scan::kRight, scan::kCtrlRight},
    {scan::kHome, scan::kCtrlHome},
    {scan::kEnd, scan::kCtrlEnd},
    {scan::kPgUp, scan::kCtrlPgUp},
    {scan::kPgDn, scan::kCtrlPgDn},
    {scan::kIns, 0},
    {scan::kDel, 0},
}};

std::uint8_t navigationScanCode(Named key, Modifiers mods) {
  const NavigationKey& entry = kNavigation[static_cast<std::size_t>(key)];
  if (mods.alt) return 0;
  return mods.ctrl ? entry.ctrl : entry.plain;
}

// The parameters "1;5" as numbers; nothing when they hold anything but digits and ';'.
std::optional<std::vector<int>> numbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (parameters.empty()) numbers.clear();
  return numbers;
}

struct Decoded {
  Named key;
  int function = 0;  // 1-12 for Named::Function
};

// The key of "ESC [ n ~": the vt220 numbers of xterm, tmux and rxvt.
std::optional<Decoded> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Decoded{Named::Home};
    case 2:
      return Decoded{Named::Ins};
    case 3:
      return Decoded{Named::Del};
    case 4:
    case 8:
      return Decoded{Named::End};
    case 5:
      return Decoded{Named::PgUp};
    case 6:
      return Decoded{Named::PgDn};
    default:
      break;
  }
  if (number >= 11 && number <= 15) return Decoded{Named::Function, number - 10};
  if (number >= 17 && number <= 21) return Decoded{Named::Function, number - 11};
  if (number == 23 || number == 24) return Decoded{Named::Function, number - 12};
  return std::nullopt;
}

// The key of "ESC [ A" or "ESC O P": cursor keys, Home, End and F1-F4.
std::optional<Decoded> letterKey(char final) {
  switch (final) {
    case 'A':
      return Decoded{Named::Up};
    case 'B':
      return Decoded{Named::Down};
    case 'C':
      return Decoded{Named::Right};
    case 'D':
      return Decoded{Named::Left};
    case 'H':
      return Decoded{Named::Home};
    case 'F':
      return Decoded{Named::End};
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Decoded{Named::Function, final - 'P' + 1};
    default:
      return std::nullopt;
  }
}

std::uint8_t scanCodeOf(Decoded decoded, Modifiers mods) {
  if (decoded.key == Named::Function) return functionScanCode(decoded.function, mods);
  return navigationScanCode(decoded.key, mods);
}

// A whole CSI or SS3 sequence to its scan code, or 0 for a key that is not known.
std::uint8_t sequenceScanCode(std::string_view parameters, char final, bool ss3) {
  std::optional<std::vector<int>> numbers = numbersOf(parameters);
  if (!numbers || numbers->size() > 2) return 0;
  int modifier = numbers->size() == 2 ? (*numbers)[1] : 1;
  if (final == '~') {
    if (ss3 || numbers->empty()) return 0;
    std::optional<Decoded> decoded = tildeKey((*numbers)[0]);
    return decoded ? scanCodeOf(*decoded, modifiersOf(modifier)) : 0;
  }
  if (numbers->size() == 1) {
    // "ESC O 2 P" (older xterm) carries the modifier alone; "ESC [ 1 A" none.
    if (ss3) {
      modifier = (*numbers)[0];
    } else if ((*numbers)[0] != 1) {
      return 0;
    }
  } else if (numbers->size() == 2 && (*numbers)[0] != 1) {
    return 0;
  }
  if (final == 'Z' && !ss3) return scan::kShiftTab;
  std::optional<Decoded> decoded = letterKey(final);
  return decoded ? scanCodeOf(*decoded, modifiersOf(modifier)) : 0;
}

void addExtended(std::uint8_t scanCode, std::vector<KeyEvent>& keys) {
  if (scanCode != 0) keys.push_back(KeyEvent::extended(scanCode));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& keys) {
  for (char byte : bytes) feedByte(static_cast<unsigned char>(byte), keys);
}

void KeyDecoder::feedByte(unsigned char byte, std::vector<KeyEvent>& keys) {
  switch (state_) {
    case State::Ground:
      ground(byte, keys);
      return;
    case State::Escape:
      escape(byte, keys);
      return;
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction:
      sequence(byte, keys);
      return;
    case State::Utf8:
      utf8(byte, keys);
      return;
  }
}

void KeyDecoder::ground(unsigned char byte, std::vector<KeyEvent>& keys) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == 0) {
    keys.push_back(KeyEvent::extended(scan::kCtrl2));
  } else if (byte == 0x7F || byte == 0x08) {
    keys.push_back(KeyEvent::character(8));
  } else if (byte < 0x80) {
    keys.push_back(KeyEvent::character(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::Utf8;
    utf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    codePoint_ = byte & (0x3F >> utf8Missing_);
  }
  // Any other byte cannot start a UTF-8 character and is dropped.
}

void KeyDecoder::escape(unsigned char byte, std::vector<KeyEvent>& keys) {
  reset();
  if (byte == '[') {
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte >= 0x20 && byte < 0x7F) {
    addExtended(altKeyScanCode(static_cast<char>(byte)), keys);
  } else {
    // Esc followed at once by a control key or another ESC: two keys.
    keys.push_back(KeyEvent::character(kEsc));
    ground(byte, keys);
  }
}

void KeyDecoder::sequence(unsigned char byte, std::vector<KeyEvent>& keys) {
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: what came so far is dropped, the byte counts on its own.
    reset();
    ground(byte, keys);
    return;
  }
  if (state_ == State::LinuxFunction) {
    reset();
    if (byte >= 'A' && byte <= 'E') addExtended(functionScanCode(byte - 'A' + 1, {}), keys);
    return;
  }
  if (state_ == State::Csi && byte == '[' && parameters_.empty()) {
    state_ = State::LinuxFunction;  // the Linux console's F1-F5: ESC [ [ A
    return;
  }
  if (byte < 0x40) {
    if (parameters_.size() < kMaxParameters) {
      parameters_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  finish(static_cast<char>(byte), keys);
}

void KeyDecoder::finish(char final, std::vector<KeyEvent>& keys) {
  if (!overlong_) addExtended(sequenceScanCode(parameters_, final, state_ == State::Ss3), keys);
  reset();
}

void KeyDecoder::utf8(unsigned char byte, std::vector<KeyEvent>& keys) {
  if ((byte & 0xC0) != 0x80) {
    reset();
    ground(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  int code = cp437FromCodePoint(codePoint_);
  // The picture glyphs of the control codes would type as Ctrl keys; they are dropped too.
  if (code >= 0x20) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(code)));
  reset();
}

void KeyDecoder::flushPending(std::vector<KeyEvent>& keys) {
  if (state_ == State::Escape) keys.push_back(KeyEvent::character(kEsc));
  // ESC O is also what Alt+Shift+O sends; with nothing after it, it was that key.
  if (state_ == State::Ss3 && parameters_.empty())
    keys.push_back(KeyEvent::extended(altLetterScanCode('O')));
  reset();
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  parameters_.clear();
  overlong_ = false;
  codePoint_ = 0;
  utf8Missing_ = 0;
}

std::vector<KeyEvent> decodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, keys);
  decoder.flushPending(keys);
  return keys;
}

}  // namespace kasso
