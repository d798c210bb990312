#pragma once

// One input of the whole-program fuzz target: a fault plan, a catalogue file and a key script,
// taken from one byte string and written back to one (for the seed corpus).
//
//   bytes 0-7       the fault plan: two faults of four bytes (kind, count high, count low,
//                   failure number); shorter inputs plan fewer faults
//   then            the bytes of kasso.dat, up to the first kKeysMark
//   after the mark  the keys: a byte 1-255 is that character, 0 and a scan code is that
//                   extended key, 0 0 is Ctrl+Break, 0 255 a character code page 437 lacks

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace kasso::fuzzing {

inline constexpr std::string_view kKeysMark = "\n=keys=\n";

/// What a planned fault makes fail.
enum class FaultKind : std::uint8_t {
  None,
  PrinterFailsAt,   ///< the printer's write request number `count` (1 for the first)
  PrinterRefuses,   ///< the next `count` opens of the printer, with 68
  WriteFailsAfter,  ///< every save, once `count` bytes have been written
  CommitFails,      ///< every save, when it completes the file
  Refused,          ///< every open of kasso.dat
  ReadFailsAfter,   ///< every load, once `count` bytes have been read
  ShortReads,       ///< not a failure: no read returns more than `count` bytes
  kCount,
};

struct Fault {
  FaultKind kind = FaultKind::None;
  unsigned count = 0;  ///< 0-65535
  int number = 0;      ///< the failure number, 1-255
};

struct ProgramInput {
  std::array<Fault, 2> faults;
  std::string catalogue;
  std::vector<KeyEvent> keys;
};

inline constexpr std::size_t kFaultBytes = 4;
// After a 0: the scan codes that stand for no extended key.
inline constexpr std::uint8_t kBreakCode = 0, kUntypableCode = 255;

inline ProgramInput decodeInput(std::string_view bytes) {
  ProgramInput input;
  for (Fault& fault : input.faults) {
    if (bytes.size() < kFaultBytes) break;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    fault.kind = static_cast<FaultKind>(byte(0) % static_cast<unsigned>(FaultKind::kCount));
    fault.count = byte(1) * 256u + byte(2);
    fault.number = byte(3) == 0 ? 53 : byte(3);
    bytes.remove_prefix(kFaultBytes);
  }
  const std::size_t mark = bytes.find(kKeysMark);
  input.catalogue = std::string(bytes.substr(0, mark));
  if (mark == std::string_view::npos) return input;
  bytes.remove_prefix(mark + kKeysMark.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte != 0) {
      input.keys.push_back(KeyEvent::character(byte));
    } else if (++i < bytes.size()) {
      const auto scanCode = static_cast<std::uint8_t>(bytes[i]);
      input.keys.push_back(scanCode == kBreakCode       ? KeyEvent::breakKey()
                           : scanCode == kUntypableCode ? KeyEvent::untypable()
                                                        : KeyEvent::extended(scanCode));
    }
  }
  return input;
}

inline std::string encodeInput(const ProgramInput& input) {
  std::string bytes;
  for (const Fault& fault : input.faults) {
    bytes += static_cast<char>(fault.kind);
    bytes += static_cast<char>(fault.count >> 8);
    bytes += static_cast<char>(fault.count & 0xFF);
    bytes += static_cast<char>(fault.number);
  }
  bytes += input.catalogue;
  bytes += kKeysMark;
  for (const KeyEvent& key : input.keys) {
    if (key.kind == KeyEvent::Kind::Character) {
      bytes += static_cast<char>(key.code);
    } else {
      bytes += '\0';
      bytes += static_cast<char>(key.kind == KeyEvent::Kind::Break       ? kBreakCode
                                 : key.kind == KeyEvent::Kind::Untypable ? kUntypableCode
                                                                         : key.code);
    }
  }
  return bytes;
}

}  // namespace kasso::fuzzing
