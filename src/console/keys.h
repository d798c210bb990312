#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kasso {

/// One key press: a character code, an extended key with its PC scan code, Ctrl+Break, or a
/// character that code page 437 lacks (typed on a keyboard that has it, such as ø or €).
struct KeyEvent {
  enum class Kind : std::uint8_t { Character, Extended, Break, Untypable };
  Kind kind = Kind::Character;
  std::uint8_t code = 0;  ///< character code 1-255, or the scan code of an extended key

  static constexpr KeyEvent character(std::uint8_t c) { return {Kind::Character, c}; }
  static constexpr KeyEvent extended(std::uint8_t scan) { return {Kind::Extended, scan}; }
  static constexpr KeyEvent breakKey() { return {Kind::Break, 0}; }
  static constexpr KeyEvent untypable() { return {Kind::Untypable, 0}; }
  bool isCharacter(std::uint8_t c) const { return kind == Kind::Character && code == c; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

/// PC keyboard scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kCtrl2 = 3, kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
inline constexpr std::uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137, kCtrlF12 = 138, kAltF11 = 139, kAltF12 = 140;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlPrtSc = 114, kCtrlLeft = 115, kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kAlt1 = 120, kAltMinus = 130, kAltEquals = 131;  // Alt+1..0: 120-129
}  // namespace scan

/// Scan code of Alt with a letter (a-z, either case), or 0 when the character is no letter.
std::uint8_t altLetterScanCode(char letter);

/// Scan code of Alt with a letter (either case) or a key of the digit row ('1'-'9', '0', '-',
/// '='), or 0 for any other character.
std::uint8_t altKeyScanCode(char key);

/// Whether the keyboard reports this extended key; the others are taken and skipped.
bool isReportedScanCode(std::uint8_t scan);

/// Parses a text form such as "n 4 2 <Enter> <Up> <A-x> <C-Left> <x84> ä".
/// Tokens are separated by blanks; a single character (UTF-8, mapped to code page 437) is that
/// character; <Space> is a blank. Throws std::invalid_argument on an unknown token.
std::vector<KeyEvent> parseKeys(std::string_view text);

/// The text form of one key, as parseKeys reads it back.
std::string toString(const KeyEvent& key);
std::string toString(const std::vector<KeyEvent>& keys);

}  // namespace kasso
