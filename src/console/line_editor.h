#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/keys.h"

namespace kasso {

/// The line of one field while it is typed: its characters, the edit position and the insert
/// mode. It knows nothing of the screen; the field input shows the line after every key.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  /// What a key asks of the field.
  enum class Outcome : std::uint8_t {
    Edited,  ///< the line or the edit position may have changed
    Beep,    ///< the key was refused or has no use here: sound the bell
    Enter,   ///< the line is finished
    Break,   ///< Ctrl+Break or Ctrl+C: the program ends
  };

  Outcome apply(const KeyEvent& key);

  const std::string& line() const { return line_; }
  std::size_t editPos() const { return editPos_; }
  bool insertMode() const { return insertMode_; }

  /// Puts the edit position at the end of the line (the line is shown whole on Break).
  void moveToEnd() { editPos_ = line_.size(); }

 private:
  Outcome applyControl(std::uint8_t code);
  Outcome applyExtended(std::uint8_t scanCode);
  Outcome applyMove(std::uint8_t scanCode);

  Outcome type(std::uint8_t code);
  Outcome tab();
  void backspace();
  void deleteAtEditPos();
  Outcome right();
  void wordLeft();
  void wordRight();
  void erase();
  void cutAtEditPos() { line_.erase(editPos_); }

  std::string line_;
  std::size_t editPos_ = 0;
  bool insertMode_ = false;
};

}  // namespace kasso
