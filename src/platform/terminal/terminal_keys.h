#pragma once

#include <string>
#include <vector>

#include "vt/key_decoder.h"

namespace kasso {

/// What the terminal's own description (terminfo) says about its keyboard: the sequences of
/// the keys kasso knows, and how keypad transmit mode is turned on and off.
struct TerminalKeys {
  std::vector<KeySequence> sequences;
  std::string keypadOn;   ///< smkx; empty when the terminal has none
  std::string keypadOff;  ///< rmkx
};

/// Reads the description of the terminal type `term` (as TERM names it); empty for a missing
/// or unknown type. Reads the terminfo database, nothing else: call it once at start.
TerminalKeys readTerminalKeys(const char* term);

}  // namespace kasso
