// Feeds arbitrary bytes to the key decoder, as terminal reads with pauses (flushes) between
// some of them. Beyond not crashing: the keys must not depend on how the bytes were split into
// reads, a flush must leave nothing behind, and every key must be one the keyboard can use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "platform/terminal/locale_charset.h"
#include "vt/key_decoder.h"
#include "vt/terminal_charset.h"

namespace {

using kasso::KeyDecoder;
using kasso::KeyEvent;
using Keys = std::vector<KeyEvent>;

// How the decoder is set up: the built-in reading alone, or with a terminal's own sequences
// (single bytes and sequences the built-in reading would cut short among them) and the
// typed bytes of Latin-1.
struct Reading {
  std::vector<kasso::KeySequence> described;
  std::optional<kasso::TypedBytes> eightBit;

  KeyDecoder decoder() const { return KeyDecoder(described, eightBit); }
};

const Reading& builtIn() {
  static const Reading reading;
  return reading;
}

const Reading& described() {
  static const Reading reading = [] {
    Reading made{{{"\x7f", kasso::scan::kDel},
                  {"\x1b?t", kasso::scan::kF1 + 4},
                  {"\x1b?y", 0},
                  {"\x1b#12", kasso::scan::kF1},
                  {"\x1b[224z", kasso::scan::kF1},
                  {"\x1b"
                   "A",
                   kasso::scan::kUp}},
                 {}};
    if (auto latin1 = kasso::eightBitCharset("ISO-8859-1", {})) made.eightBit = latin1->typed;
    return made;
  }();
  return reading;
}

// No key takes more bytes than it has: room for the keys of the longest input.
constexpr std::size_t kMostBytes = 128;

void check(bool condition) {
  if (!condition) std::abort();
}

// Split points drawn from the input itself, so that a failing input splits the same way again.
class Splits {
 public:
  explicit Splits(std::string_view bytes) {
    for (char byte : bytes) state_ = (state_ ^ static_cast<unsigned char>(byte)) * 1099511628211u;
  }
  // A number from 0 to limit - 1.
  std::size_t next(std::size_t limit) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::size_t>(state_ % limit);
  }

 private:
  std::uint64_t state_ = 14695981039346656037u;
};

// The input cut where a pause let the pending key end; the last segment ends the input.
std::vector<std::string_view> segmentsOf(std::string_view bytes, Splits& splits) {
  std::vector<std::string_view> segments;
  while (!bytes.empty()) {
    std::size_t length = 1 + splits.next(bytes.size());
    if (splits.next(4) == 0) length = bytes.size();
    segments.push_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return segments;
}

// Each segment in one read, with a flush after it.
Keys inOnePiece(const std::vector<std::string_view>& segments, const Reading& reading) {
  KeyDecoder decoder = reading.decoder();
  Keys keys;
  keys.reserve(kMostBytes);
  for (std::string_view segment : segments) {
    decoder.feed(segment, keys);
    decoder.flushPending(keys);
    check(!decoder.hasPending());
  }
  return keys;
}

// The same bytes one read per byte, and in reads of any length, with the same flushes.
Keys inReads(const std::vector<std::string_view>& segments, Splits* splits,
             const Reading& reading) {
  KeyDecoder decoder = reading.decoder();
  Keys keys;
  keys.reserve(kMostBytes);
  for (std::string_view segment : segments) {
    while (!segment.empty()) {
      const std::size_t length = splits ? 1 + splits->next(segment.size()) : 1;
      decoder.feed(segment.substr(0, length), keys);
      segment.remove_prefix(length);
    }
    decoder.flushPending(keys);
  }
  return keys;
}

// Without ESC and bytes from 0x80 on, every byte is one key of its own.
void checkPlainBytes(std::string_view segment, const Keys& keys) {
  for (char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B || byte >= 0x80) return;
  }
  check(keys.size() == segment.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto byte = static_cast<unsigned char>(segment[i]);
    const KeyEvent expected = byte == 0 ? KeyEvent::extended(kasso::scan::kCtrl2)
                              : byte == 0x7F || byte == 0x08 ? KeyEvent::character(8)
                                                             : KeyEvent::character(byte);
    check(keys[i] == expected);
  }
}

// A flush forgets everything: a fresh decoder for each segment gives the same keys.
Keys freshForEachSegment(const std::vector<std::string_view>& segments, const Reading& reading) {
  Keys keys;
  keys.reserve(kMostBytes);
  for (std::string_view segment : segments) {
    Keys part = kasso::decodeKeys(segment, reading.described, reading.eightBit);
    // No key out of nothing: every key takes at least one byte of its own.
    check(part.size() <= segment.size());
    if (&reading == &builtIn()) checkPlainBytes(segment, part);
    keys.insert(keys.end(), part.begin(), part.end());
  }
  return keys;
}

// What the keyboard can use: a character 1-255, an extended key it reports, or a character
// code page 437 lacks; the decoder never makes a break.
void checkUsable(const Keys& keys) {
  for (const KeyEvent& key : keys) {
    if (key.kind == KeyEvent::Kind::Character) {
      check(key.code != 0);
    } else if (key.kind != KeyEvent::Kind::Untypable) {
      check(key.kind == KeyEvent::Kind::Extended && kasso::isReportedScanCode(key.code));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The longest key sequence is a few dozen bytes; longer inputs only repeat what shorter
  // ones hold, at a lower rate.
  const std::string_view bytes(reinterpret_cast<const char*>(data), std::min(size, kMostBytes));
  Splits splits(bytes);

  // No pause until the end, then pauses at drawn places.
  const std::vector<std::vector<std::string_view>> flushings = {
      {bytes.empty() ? std::vector<std::string_view>{} : std::vector<std::string_view>{bytes}},
      segmentsOf(bytes, splits)};
  for (const Reading* reading : {&builtIn(), &described()}) {
    for (const std::vector<std::string_view>& segments : flushings) {
      // Each way of cutting the bytes into reads is decoded once. With one segment, a fresh
      // decoder and one decoder for all segments are the same read.
      const Keys keys = freshForEachSegment(segments, *reading);
      checkUsable(keys);
      if (segments.size() > 1) check(inOnePiece(segments, *reading) == keys);
      check(inReads(segments, nullptr, *reading) == keys);
      check(inReads(segments, &splits, *reading) == keys);
    }
  }
  return 0;
}
