/*
 * Shows how typed bytes turn into keys, one table row per reading, until Esc is pressed twice in a
 * row. Bytes from the terminal go through KeyReader, which groups them with the keys they
 * produced; describeReading lays out each group, and showLine puts it on the screen and, if
 * wanted, on standard error. The reader keeps unfinished sequences between waits, so one instance
 * must serve the whole loop.
 */
#include "platform/terminal/key_diagnostic.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/cp437.h"
#include "base/exit_status.h"
#include "base/message.h"
#include "base/shown_charset.h"

namespace kasso {
namespace {

// Leaves at least one space after the longest heads allowed, 15 and 11 characters.
constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kCodeWidth = 12;

// An extended key shows two numbers: code 72 reads "0 72" there, but "72" for an ordinary key.
std::string pcCode(const KeyEvent& key) {
  if (key.kind == KeyEvent::Kind::Extended) return "0 " + std::to_string(key.code);
  if (key.kind == KeyEvent::Kind::Break || key.kind == KeyEvent::Kind::Untypable) return "-";
  return std::to_string(key.code);
}

// Text that already fills the width is returned whole, never cut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string hexBytes(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside kDigits.
    auto byte = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += {kDigits[byte >> 4], kDigits[byte & 15]};
  }
  return out;
}

// A line of the program's text (UTF-8) in the screen's code page 437; `?` for a character it
// lacks.
std::string screenText(std::string_view line) {
  std::string text;
  for (std::size_t pos = 0; pos < line.size();) {
    const std::optional<char32_t> point = takeUtf8(line, pos);
    const int code = point ? cp437FromCodePoint(*point) : -1;
    text += code > 0 ? static_cast<char>(code) : '?';
    // A byte that does not decode is stepped over by hand, so the loop moves on and shows one
    // question mark for it.
    if (!point) ++pos;
  }
  return text;
}

// The copy is made from the original UTF-8 line, so characters missing from code page 437 are not
// lost to it beforehand.
void showLine(Screen& screen, const std::string& line, bool copyToStderr) {
  screen.printLine(screenText(line));
  if (copyToStderr) std::fprintf(stderr, "%s\n", shownCharset().encode(line).c_str());
}

}  // namespace

std::vector<std::string> multiplexerNote(std::string_view term, bool tmux, bool screen) {
  // TERM is examined as well because ssh passes it on, while TMUX and STY normally stay behind.
  if (!tmux && !screen && !term.starts_with("screen") && !term.starts_with("tmux")) return {};
  // TRANSLATORS: two lines of at most 79 characters each.
  return {_("In tmux or GNU screen a stock xterm sends Alt+key as the key's character with"),
          _("bit 8 set: kasso reads U+00F8 as Alt+X; for every Alt key set metaSendsEscape.")};
}

std::vector<KeyReading> KeyReader::feed(std::string_view bytes) {
  std::vector<KeyReading> readings;
  for (char byte : bytes) {
    pending_.bytes += byte;
    decoder_.feed(std::string_view(&byte, 1), pending_.keys);
    // Going byte by byte shows where a key ends: if the decoder holds back after two bytes and
    // settles on the third, one reading carries all three.
    if (!decoder_.hasPending()) readings.push_back(std::exchange(pending_, {}));
  }
  return readings;
}

// Closes a sequence that got no further bytes, and empties pending_ so the next key starts a new
// reading.
std::vector<KeyReading> KeyReader::flushPending() {
  if (!decoder_.hasPending()) return {};
  decoder_.flushPending(pending_.keys);
  return {std::exchange(pending_, {})};
}

std::string describeReading(const KeyReading& reading) {
  std::string names;
  std::string codes;
  for (const KeyEvent& key : reading.keys) {
    names += (names.empty() ? "" : " ") + toString(key);
    codes += (codes.empty() ? "" : ", ") + pcCode(key);
  }
  // Bytes that produced no key still get a row, with the code column blank.
  if (reading.keys.empty()) names = _("(no key)");
  return padded(names, kNameWidth) + padded(codes, kCodeWidth) + hexBytes(reading.bytes);
}

ExitStatus showKeys(Screen& screen, Terminal& terminal) {
  // A copy is wanted only when standard error leads away from a terminal, for example to a file.
  const bool copyToStderr = isatty(STDERR_FILENO) == 0;
  screen.setColour(7);
  screen.clearScreen();
  showLine(screen, _("kasso --keys: press keys to see how kasso reads them; Esc twice ends."),
           copyToStderr);
  const char* term = std::getenv("TERM");
  for (const std::string& line :
       multiplexerNote(term != nullptr ? term : "", std::getenv("TMUX") != nullptr,
                       std::getenv("STY") != nullptr))
    showLine(screen, line, copyToStderr);
  // TRANSLATORS: the heads of the three columns, of at most 15, 11 and 20 characters.
  showLine(screen, padded(_("key"), kNameWidth) + padded(_("PC code"), kCodeWidth) + _("bytes"),
           copyToStderr);
  KeyReader reader(terminal.keySequences(), terminal.typedBytes());
  int escapes = 0;
  for (;;) {
    // Only an unfinished sequence is given the escape timeout; an empty result then means that
    // nothing followed, and the reader is flushed.
    std::string bytes =
        terminal.waitForBytes(reader.hasPending() ? KeyDecoder::kEscapeTimeoutMs : -1);
    for (const KeyReading& reading : bytes.empty() ? reader.flushPending() : reader.feed(bytes)) {
      showLine(screen, describeReading(reading), copyToStderr);
      if (reading.keys.empty()) escapes = 0;
      for (const KeyEvent& key : reading.keys) {
        // The count runs across readings and any other key resets it: Esc, x, Esc gives 1, 0, 1
        // and goes on. The second Esc in a row has its row shown before the return.
        escapes = key.isCharacter(27) ? escapes + 1 : 0;
        if (escapes == 2) return exit_status::kDone;
      }
    }
  }
}

}  // namespace kasso
