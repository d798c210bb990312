/*
 * Translates key events to a readable text form and back, and decides which extended keys count as
 * reported. Parsing and printing search the same tables of named keys and function key rows, so an
 * entry added there works in both directions. Both try the named keys first and turn to computed
 * forms such as <C-a>, <x84> or <s114> only when no name fits. Scan code 0 means "no such key" in
 * the lookup helpers.
 */
#include "console/keys.h"

#include <array>
#include <stdexcept>

#include "base/cp437.h"

namespace kasso {
namespace {

// Scan codes of Alt with a letter, in alphabetical order.
constexpr std::array<std::uint8_t, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// The codes follow the keys of the row from left to right, so 0 comes after 9: '3' gives 120 + 2 =
// 122 and '0' gives 129.
std::uint8_t altDigitRowScanCode(char key) {
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(scan::kAlt1 + (key - '1'));
  if (key == '0') return scan::kAlt1 + 9;
  if (key == '-') return scan::kAltMinus;
  if (key == '=') return scan::kAltEquals;
  return 0;
}

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

// Searched before the computed forms, so a name here wins: character 13 prints as <Enter>, though
// <C-m> parses to it as well. F11 and F12 are listed one by one because their codes (133 on) do
// not continue those of F1 to F10.
constexpr std::array<NamedKey, 36> kNamedKeys = {{
    {"Enter", KeyEvent::character(13)},
    {"Esc", KeyEvent::character(27)},
    {"Tab", KeyEvent::character(9)},
    {"BS", KeyEvent::character(8)},
    {"Space", KeyEvent::character(32)},
    {"Break", KeyEvent::breakKey()},
    {"Untypable", KeyEvent::untypable()},
    {"Up", KeyEvent::extended(scan::kUp)},
    {"Down", KeyEvent::extended(scan::kDown)},
    {"Left", KeyEvent::extended(scan::kLeft)},
    {"Right", KeyEvent::extended(scan::kRight)},
    {"Home", KeyEvent::extended(scan::kHome)},
    {"End", KeyEvent::extended(scan::kEnd)},
    {"PgUp", KeyEvent::extended(scan::kPgUp)},
    {"PgDn", KeyEvent::extended(scan::kPgDn)},
    {"Ins", KeyEvent::extended(scan::kIns)},
    {"Del", KeyEvent::extended(scan::kDel)},
    {"S-Tab", KeyEvent::extended(scan::kShiftTab)},
    {"C-2", KeyEvent::extended(scan::kCtrl2)},
    {"C-Left", KeyEvent::extended(scan::kCtrlLeft)},
    {"C-Right", KeyEvent::extended(scan::kCtrlRight)},
    {"C-Home", KeyEvent::extended(scan::kCtrlHome)},
    {"C-End", KeyEvent::extended(scan::kCtrlEnd)},
    {"C-PgUp", KeyEvent::extended(scan::kCtrlPgUp)},
    {"C-PgDn", KeyEvent::extended(scan::kCtrlPgDn)},
    {"C-PrtSc", KeyEvent::extended(scan::kCtrlPrtSc)},
    {"A--", KeyEvent::extended(scan::kAltMinus)},
    {"A-=", KeyEvent::extended(scan::kAltEquals)},
    {"F11", KeyEvent::extended(scan::kF11)},
    {"F12", KeyEvent::extended(scan::kF12)},
    {"S-F11", KeyEvent::extended(scan::kShiftF11)},
    {"S-F12", KeyEvent::extended(scan::kShiftF12)},
    {"C-F11", KeyEvent::extended(scan::kCtrlF11)},
    {"C-F12", KeyEvent::extended(scan::kCtrlF12)},
    {"A-F11", KeyEvent::extended(scan::kAltF11)},
    {"A-F12", KeyEvent::extended(scan::kAltF12)},
}};

struct FunctionKeyRow {
  std::string_view prefix;  ///< of the name: "", "S-", "C-" or "A-"
  std::uint8_t f1;          ///< scan code of F1; F2-F10 follow it
};

// Each row covers ten consecutive codes, which both the parser and the printer rely on.
constexpr std::array<FunctionKeyRow, 4> kFunctionKeyRows = {
    {{"", scan::kF1}, {"S-", scan::kShiftF1}, {"C-", scan::kCtrlF1}, {"A-", scan::kAltF1}}};

// The name of F1-F10 with a modifier prefix to its scan code, or 0.
std::uint8_t functionKeyScanCode(std::string_view name) {
  for (auto [prefix, base] : kFunctionKeyRows) {
    // The empty prefix of the first row matches every name, so a name such as S-F3 passes here and
    // is turned away by the check for F below; its own row then gives 84 + 3 - 1 = 86.
    if (!name.starts_with(prefix)) continue;
    std::string_view rest = name.substr(prefix.size());
    if (rest.size() < 2 || rest[0] != 'F') continue;
    int number = 0;
    for (char digit : rest.substr(1)) {
      if (digit < '0' || digit > '9') return 0;
      number = number * 10 + (digit - '0');
    }
    if (number >= 1 && number <= 10) return static_cast<std::uint8_t>(base + number - 1);
  }
  return 0;
}

// The forms are tried from special to general. C-2 has to be found in the table, as the Ctrl rule
// below takes only small letters and yields a character, not an extended key.
KeyEvent parseNamed(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (std::uint8_t scanCode = functionKeyScanCode(name)) return KeyEvent::extended(scanCode);
  if (name.size() == 3 && name.starts_with("A-")) {
    if (std::uint8_t scanCode = altKeyScanCode(name[2])) return KeyEvent::extended(scanCode);
  }
  if (name.size() == 3 && name.starts_with("C-") && name[2] >= 'a' && name[2] <= 'z') {
    // Ctrl with a letter is the letter's place in the alphabet: C-c gives 3.
    return KeyEvent::character(static_cast<std::uint8_t>(name[2] - 'a' + 1));
  }
  if (name.size() == 3 && name[0] == 'x') {
    return KeyEvent::character(
        static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1)), nullptr, 16)));
  }
  if (name.size() > 1 && name[0] == 's') {  // <s114>: any extended key by scan code
    return KeyEvent::extended(static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1)))));
  }
  throw std::invalid_argument("unknown key <" + std::string(name) + ">");
}

// Always two digits, because the parser accepts the hexadecimal form only at three characters with
// the x: code 132 becomes <x84>, code 5 would be <x05>.
std::string hexName(std::uint8_t code) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return std::string("<x") + kDigits[code >> 4] + kDigits[code & 15] + ">";
}

// Built by appending: "<" + std::string(...) draws a false -Wrestrict from GCC 12 at -O3.
std::string bracketed(std::string_view name) {
  std::string text;
  text.reserve(name.size() + 2);
  text += '<';
  text += name;
  text += '>';
  return text;
}

}  // namespace

std::uint8_t altLetterScanCode(char letter) {
  if (letter >= 'a' && letter <= 'z') return kAltLetters[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kAltLetters[letter - 'A'];
  return 0;
}

// Letters and digit row keys do not overlap, so the order of the two lookups does not matter; 0
// from the first merely passes the key on.
std::uint8_t altKeyScanCode(char key) {
  if (std::uint8_t scanCode = altLetterScanCode(key)) return scanCode;
  return altDigitRowScanCode(key);
}

bool isReportedScanCode(std::uint8_t code) {
  if (code == scan::kCtrl2 || code == scan::kShiftTab) return true;
  if (code >= 16 && code <= 25) return true;                 // Alt+Q..P
  if (code >= 30 && code <= 38) return true;                 // Alt+A..L
  if (code >= 44 && code <= 50) return true;                 // Alt+Z..M
  if (code >= scan::kF1 && code <= scan::kF10) return true;  // F1-F10
  // The block from Home to Del, without the three codes in it that have no name in the scan list.
  if (code >= 71 && code <= 83 && code != 74 && code != 76 && code != 78) return true;
  if (code >= scan::kShiftF1 && code <= 113) return true;  // Shift, Ctrl, Alt + F1-F10
  // One unbroken run from 114 to 140: the Ctrl combinations, Alt with the digit row (120 to 131),
  // Ctrl+PgUp and F11 and F12 with every modifier.
  if (code >= scan::kCtrlPrtSc && code <= scan::kAltF12) return true;
  return false;
}

std::vector<KeyEvent> parseKeys(std::string_view text) {
  std::vector<KeyEvent> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view token = text.substr(pos, end - pos);
    pos = end;
    // A name needs at least one character between the brackets, so a lone < or > falls through and
    // is taken as that character.
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
      keys.push_back(parseNamed(token.substr(1, token.size() - 2)));
      continue;
    }
    std::string code = toCp437(token);
    // Counted after the conversion, since one key may take several bytes in UTF-8: ä is two bytes
    // there and one in code page 437. Two letters written without a blank between them are refused
    // here.
    if (code.size() != 1) throw std::invalid_argument("not one key: " + std::string(token));
    keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(code[0])));
  }
  return keys;
}

std::string toString(const KeyEvent& key) {
  if (key.kind == KeyEvent::Kind::Break) return "<Break>";
  for (const auto& named : kNamedKeys) {
    // Compares kind and code together, so character 27 is Esc while an extended key with code 27
    // is not. Break and untypable keys have their entries here, which leaves only characters and
    // extended keys for the steps below.
    if (named.key == key) return bracketed(named.name);
  }
  if (key.kind == KeyEvent::Kind::Character) {
    // Codes 8, 9 and 13 never get here, having been printed as BS, Tab and Enter.
    if (key.code >= 1 && key.code <= 26) return std::string("<C-") + char('a' + key.code - 1) + ">";
    if (key.code > 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
    return hexName(key.code);
  }
  for (auto [prefix, base] : kFunctionKeyRows) {
    // Code 90 lies in the Shift row starting at 84 and gives 90 - 84 + 1 = 7, so <S-F7>.
    if (key.code >= base && key.code < base + 10) {
      std::string name(prefix);
      name += 'F';
      name += std::to_string(key.code - base + 1);
      return bracketed(name);
    }
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (altLetterScanCode(letter) == key.code) return std::string("<A-") + letter + ">";
  }
  for (char digit : std::string_view("1234567890")) {
    if (altDigitRowScanCode(digit) == key.code) return std::string("<A-") + digit + ">";
  }
  // The last resort keeps the bare scan code, which the parser reads back unchanged.
  return "<s" + std::to_string(key.code) + ">";
}

std::string toString(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const auto& key : keys) {
    // The blank goes between keys only; it is the separator the parser splits at, and no key
    // prints as a bare blank because that one is <Space>.
    if (!out.empty()) out += ' ';
    out += toString(key);
  }
  return out;
}

}  // namespace kasso
