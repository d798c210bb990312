#include "vt/key_decoder.h"

#include <array>
#include <optional>
#include <utility>

#include "base/cp437.h"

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

// The rxvt family's modifier suffix in place of '~': '$' Shift, '^' Ctrl, '@' both.
Modifiers suffixModifiers(char final) {
  return {final == '$' || final == '@', false, final == '^' || final == '@'};
}

struct FunctionKeys {
  std::uint8_t f1;   // F1-F10 follow it
  std::uint8_t f11;  // F12 follows it
};

constexpr std::array<FunctionKeys, 4> kFunctionKeys = {{{scan::kF1, scan::kF11},
                                                        {scan::kShiftF1, scan::kShiftF11},
                                                        {scan::kCtrlF1, scan::kCtrlF11},
                                                        {scan::kAltF1, scan::kAltF11}}};

// F1-F12 with a modifier; the PC gives Alt precedence over Ctrl, and Ctrl over Shift.
std::uint8_t functionScanCode(int number, Modifiers mods) {
  if (number < 1 || number > 12) return 0;
  const FunctionKeys& keys = kFunctionKeys[mods.alt ? 3 : mods.ctrl ? 2 : mods.shift ? 1 : 0];
  return static_cast<std::uint8_t>(number <= 10 ? keys.f1 + number - 1 : keys.f11 + number - 11);
}

// The number (1-12) of a function key's scan code with any modifier, or 0.
int functionNumber(std::uint8_t scanCode) {
  for (const FunctionKeys& keys : kFunctionKeys) {
    if (scanCode >= keys.f1 && scanCode < keys.f1 + 10) return scanCode - keys.f1 + 1;
    if (scanCode == keys.f11 || scanCode == keys.f11 + 1) return scanCode - keys.f11 + 11;
  }
  return 0;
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
  int function = 0;      // 1-12 for Named::Function
  bool shifted = false;  // the sequence itself stands for Shift with the key
};

std::uint8_t scanCodeOf(Decoded decoded, Modifiers mods) {
  mods.shift = mods.shift || decoded.shifted;
  if (decoded.key == Named::Function) return functionScanCode(decoded.function, mods);
  return navigationScanCode(decoded.key, mods);
}

// The key of "ESC [ n ~": the vt220 numbers of xterm, tmux and rxvt. The vt220's F13-F20
// (25-34) are what the rxvt family sends for Shift+F3 to Shift+F10.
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
  if (number == 25 || number == 26) return Decoded{Named::Function, number - 22, true};
  if (number == 28 || number == 29) return Decoded{Named::Function, number - 23, true};
  if (number >= 31 && number <= 34) return Decoded{Named::Function, number - 24, true};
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

// The rxvt family's cursor keys with a lower-case final: Shift with "ESC [ a", Ctrl with
// "ESC O a".
std::optional<Decoded> lowerCaseArrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letterKey(static_cast<char>(final - 'a' + 'A'));
}

struct StForm {
  std::string_view parameters;
  char final;
  Named key;
  Modifiers mods;
};

// What st sends for the editing keys outside keypad transmit mode.
constexpr std::array<StForm, 9> kStForms = {{
    {"", 'P', Named::Del, {}},
    {"4", 'h', Named::Ins, {}},
    {"4", 'l', Named::Ins, {true, false, false}},
    {"", 'J', Named::End, {false, false, true}},
    {"", 'K', Named::End, {true, false, false}},
    {"2", 'J', Named::Home, {true, false, false}},
    {"2", 'K', Named::Del, {true, false, false}},
    {"", 'M', Named::Del, {false, false, true}},
    {"", 'L', Named::Ins, {false, false, true}},
}};

// The keypad in application mode: "ESC O p" to "ESC O y" are its digits.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyMX";
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789\r=";

using Key = std::optional<KeyEvent>;  // nothing: a sequence of no reported key

Key extendedKey(std::uint8_t scanCode) {
  return scanCode != 0 ? Key{KeyEvent::extended(scanCode)} : std::nullopt;
}

Key ss3Key(const std::vector<int>& numbers, char final) {
  if (numbers.empty()) {
    if (std::optional<Decoded> arrow = lowerCaseArrow(final)) {
      return extendedKey(scanCodeOf(*arrow, {false, false, true}));
    }
    if (std::size_t at = kKeypadFinals.find(final); at != std::string_view::npos) {
      return KeyEvent::character(static_cast<std::uint8_t>(kKeypadCharacters[at]));
    }
  }
  // "ESC O 2 P" (older xterm) carries the modifier alone.
  if (numbers.size() > 1) return std::nullopt;
  std::optional<Decoded> decoded = letterKey(final);
  return decoded ? extendedKey(scanCodeOf(*decoded, modifiersOf(numbers.empty() ? 1 : numbers[0])))
                 : std::nullopt;
}

Key csiTildeKey(const std::vector<int>& numbers, char final) {
  if (numbers.empty() || (final != '~' && numbers.size() != 1)) return std::nullopt;
  std::optional<Decoded> decoded = tildeKey(numbers[0]);
  Modifiers mods =
      final == '~' ? modifiersOf(numbers.size() == 2 ? numbers[1] : 1) : suffixModifiers(final);
  return decoded ? extendedKey(scanCodeOf(*decoded, mods)) : std::nullopt;
}

Key csiKey(std::string_view parameters, const std::vector<int>& numbers, char final) {
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    return csiTildeKey(numbers, final);
  }
  for (const StForm& form : kStForms) {
    if (form.parameters == parameters && form.final == final) {
      return extendedKey(navigationScanCode(form.key, form.mods));
    }
  }
  if (numbers.empty() && final == 'Z') return KeyEvent::extended(scan::kShiftTab);
  if (numbers.empty()) {
    if (std::optional<Decoded> arrow = lowerCaseArrow(final)) {
      return extendedKey(scanCodeOf(*arrow, {true, false, false}));
    }
  }
  // "ESC [ 1 A" carries no modifier, "ESC [ 1 ; 5 A" Ctrl.
  if (!numbers.empty() && numbers[0] != 1) return std::nullopt;
  std::optional<Decoded> decoded = letterKey(final);
  return decoded
             ? extendedKey(scanCodeOf(*decoded, modifiersOf(numbers.size() == 2 ? numbers[1] : 1)))
             : std::nullopt;
}

// A whole CSI or SS3 sequence to its key, or nothing for a key that is not known.
Key sequenceKey(std::string_view parameters, char final, bool ss3) {
  std::optional<std::vector<int>> numbers = numbersOf(parameters);
  if (!numbers || numbers->size() > 2) return std::nullopt;
  return ss3 ? ss3Key(*numbers, final) : csiKey(parameters, *numbers, final);
}

// Alt with a key: a function key keeps its number, a character key is Alt with it; any other
// key (the cursor block, Shift+Tab, Enter) has no PC code with Alt.
Key withAlt(Key key) {
  if (!key) return std::nullopt;
  if (key->kind == KeyEvent::Kind::Character) {
    return extendedKey(altKeyScanCode(static_cast<char>(key->code)));
  }
  int number = functionNumber(key->code);
  return number != 0 ? extendedKey(functionScanCode(number, {false, true, false})) : std::nullopt;
}

void add(Key key, std::vector<KeyEvent>& keys) {
  if (key) keys.push_back(*key);
}

// xterm without metaSendsEscape sends Alt with a key as the key's character with the eighth bit
// set: U+00F8 (ø) for Alt+X in UTF-8, the byte 0xF8 in an 8-bit set. The scan code of that Alt
// key, or 0 when the character (a code point, or the byte of an 8-bit set) is no such form.
std::uint8_t eightBitAltScanCode(char32_t character) {
  if (character < 0xA0 || character > 0xFF) return 0;
  return altKeyScanCode(static_cast<char>(character - 0x80));
}

}  // namespace

std::uint8_t functionKeyScanCode(int number, int modifier) {
  return functionScanCode(number, modifiersOf(modifier));
}

std::uint8_t cursorKeyScanCode(std::uint8_t plain, int modifier) {
  for (std::size_t i = 0; i < kNavigation.size(); ++i) {
    if (kNavigation[i].plain == plain)
      return navigationScanCode(static_cast<Named>(i), modifiersOf(modifier));
  }
  return 0;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& described,
                       std::optional<TypedBytes> eightBit)
    : eightBit_(std::move(eightBit)) {
  for (const KeySequence& sequence : described) described_[sequence.bytes] = sequence.scanCode;
}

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
    case State::AltEscape:
      altEscape(byte, keys);
      return;
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction:
      sequence(byte, keys);
      return;
    case State::Utf8:
      utf8(byte, keys);
      return;
    case State::Described:
      described(byte, keys);
      return;
  }
}

void KeyDecoder::ground(unsigned char byte, std::vector<KeyEvent>& keys) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (auto single = described_.find(std::string(1, static_cast<char>(byte)));
             single != described_.end()) {
    add(extendedKey(single->second), keys);
  } else if (byte == 0) {
    keys.push_back(KeyEvent::extended(scan::kCtrl2));
  } else if (byte == 0x7F || byte == 0x08) {
    keys.push_back(KeyEvent::character(8));
  } else if (byte < 0x80) {
    keys.push_back(KeyEvent::character(byte));
  } else if (eightBit_) {
    typedCharacter((*eightBit_)[byte], byte, keys);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::Utf8;
    utf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    codePoint_ = byte & (0x3F >> utf8Missing_);
  } else {
    // No UTF-8 character starts so: typed in another set, it is one that is not known here.
    typedCharacter(TypedByte::kUntypable, 0, keys);
  }
}

// The code page 437 character typed, or what stands in its place. A character that code page
// 437 cannot type and that is the eighth-bit form of an Alt key is that key; one it can (ä, the
// form of Alt+D) stays the character.
void KeyDecoder::typedCharacter(int code, char32_t typed, std::vector<KeyEvent>& keys) {
  if (alt_) return;  // Alt with a character beyond ASCII has no PC code
  if (code == TypedByte::kUntypable) {
    if (const std::uint8_t scanCode = eightBitAltScanCode(typed)) {
      keys.push_back(KeyEvent::extended(scanCode));
      return;
    }
  }
  if (code >= 0x20) {
    keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(code)));
  } else if (code != TypedByte::kNoCharacter) {
    keys.push_back(KeyEvent::untypable());
  }
}

// ESC and the byte after it: a sequence, or Alt with the key of that byte.
void KeyDecoder::escape(unsigned char byte, std::vector<KeyEvent>& keys) {
  reset();
  const std::string bytes{'\x1b', static_cast<char>(byte)};
  if (auto described = described_.find(bytes); described != described_.end()) {
    add(extendedKey(described->second), keys);
  } else if (byte != '[' && byte != 'O' && startsDescribed(bytes)) {
    state_ = State::Described;
    parameters_ = bytes;
  } else {
    readBuiltIn(bytes.substr(1), keys);
  }
}

// The byte after ESC as the built-in tables read it.
void KeyDecoder::readBuiltIn(std::string_view afterEscape, std::vector<KeyEvent>& keys) {
  const auto byte = static_cast<unsigned char>(afterEscape.front());
  if (byte == '[') {
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc) {
    state_ = State::AltEscape;
  } else if (byte >= 0x20 && byte < 0x7F) {
    add(extendedKey(altKeyScanCode(static_cast<char>(byte))), keys);
  } else if (byte >= 0x80) {
    // Alt with a character beyond ASCII has no PC code: the character is swallowed whole.
    alt_ = true;
    ground(byte, keys);
    alt_ = state_ == State::Utf8;
  }
  // Alt with Enter, Tab, Backspace or a Ctrl key has no PC code either.
  for (char rest : afterEscape.substr(1)) feedByte(static_cast<unsigned char>(rest), keys);
}

// Whether the bytes begin one of the terminal's own sequences and are not all of it.
bool KeyDecoder::startsDescribed(std::string_view bytes) const {
  auto next = described_.upper_bound(bytes);
  return next != described_.end() && next->first.starts_with(bytes);
}

// One of the terminal's own sequences is read whole; bytes that turn out to begin none of them
// are read as the built-in tables read them.
void KeyDecoder::described(unsigned char byte, std::vector<KeyEvent>& keys) {
  parameters_ += static_cast<char>(byte);
  if (auto described = described_.find(parameters_); described != described_.end()) {
    reset();
    add(extendedKey(described->second), keys);
  } else if (!startsDescribed(parameters_)) {
    std::string bytes = std::exchange(parameters_, {});
    reset();
    readBuiltIn(std::string_view(bytes).substr(1), keys);
  }
}

// ESC ESC: Alt with a key whose own sequence follows, or two Esc keys.
void KeyDecoder::altEscape(unsigned char byte, std::vector<KeyEvent>& keys) {
  if (byte == '[' || byte == 'O') {
    reset();
    state_ = byte == '[' ? State::Csi : State::Ss3;
    alt_ = true;
    return;
  }
  keys.push_back(KeyEvent::character(kEsc));
  state_ = State::Escape;
  escape(byte, keys);
}

void KeyDecoder::sequence(unsigned char byte, std::vector<KeyEvent>& keys) {
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: what came so far is dropped, the byte counts on its own.
    reset();
    ground(byte, keys);
    return;
  }
  if (state_ == State::LinuxFunction) {
    finish(static_cast<char>(byte), keys);
    return;
  }
  if (state_ == State::Csi && byte == '[' && parameters_.empty()) {
    state_ = State::LinuxFunction;  // the Linux console's F1-F5: ESC [ [ A
    return;
  }
  // The rxvt family's "ESC [ 7 $" (Shift+Home) ends in '$', elsewhere an intermediate byte.
  bool rxvtShift = byte == '$' && state_ == State::Csi && !parameters_.empty() &&
                   parameters_.find_first_not_of("0123456789") == std::string::npos;
  if (byte < 0x40 && !rxvtShift) {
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
  if (!overlong_) {
    std::string bytes = state_ == State::Ss3             ? "\x1bO"
                        : state_ == State::LinuxFunction ? "\x1b[["
                                                         : "\x1b[";
    bytes += parameters_;
    bytes += final;
    Key key;
    if (auto described = described_.find(bytes); described != described_.end()) {
      key = extendedKey(described->second);
    } else if (state_ == State::LinuxFunction) {
      if (final >= 'A' && final <= 'E') key = extendedKey(functionScanCode(final - 'A' + 1, {}));
    } else {
      key = sequenceKey(parameters_, final, state_ == State::Ss3);
    }
    add(alt_ ? withAlt(key) : key, keys);
  }
  reset();
}

void KeyDecoder::utf8(unsigned char byte, std::vector<KeyEvent>& keys) {
  if ((byte & 0xC0) != 0x80) {
    typedCharacter(TypedByte::kUntypable, 0, keys);  // cut short: no character known here
    reset();
    ground(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  int code = cp437FromCodePoint(codePoint_);
  // The picture glyphs of the control codes would type as Ctrl keys: they cannot be typed.
  typedCharacter(code < 0x20 ? TypedByte::kUntypable : code, codePoint_, keys);
  reset();
}

void KeyDecoder::flushPending(std::vector<KeyEvent>& keys) {
  if (state_ == State::Described) {
    std::string bytes = std::exchange(parameters_, {});
    reset();
    readBuiltIn(std::string_view(bytes).substr(1), keys);
    flushPending(keys);
    return;
  }
  if (state_ == State::Escape) keys.push_back(KeyEvent::character(kEsc));
  if (state_ == State::AltEscape) keys.insert(keys.end(), 2, KeyEvent::character(kEsc));
  // ESC O is also what Alt+Shift+O sends; with nothing after it, it was that key.
  if (state_ == State::Ss3 && parameters_.empty()) {
    if (alt_) keys.push_back(KeyEvent::character(kEsc));
    keys.push_back(KeyEvent::extended(altLetterScanCode('O')));
  }
  reset();
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  parameters_.clear();
  overlong_ = false;
  alt_ = false;
  codePoint_ = 0;
  utf8Missing_ = 0;
}

std::vector<KeyEvent> decodeKeys(std::string_view bytes, const std::vector<KeySequence>& described,
                                 std::optional<TypedBytes> eightBit) {
  KeyDecoder decoder(described, std::move(eightBit));
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, keys);
  decoder.flushPending(keys);
  return keys;
}

}  // namespace kasso
