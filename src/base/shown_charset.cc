/*
 * Converts UTF-8 text to the terminal's character set one character at a time, and tells whether a
 * character survives that. Both questions go through one lookup table, which converts each
 * distinct character once and keeps the outcome. A charset without a table stands for UTF-8 and
 * returns text as it came. Copies share their table, and even const calls add to it, so use from
 * several threads needs outside locking.
 */
#include "base/shown_charset.h"

#include <optional>
#include <unordered_map>

#include "base/conversion.h"
#include "base/cp437.h"

namespace kasso {

struct ShownCharset::Tables {
  Tables(const std::string& codeset, bool eightBitSet)
      : exact(codeset, "UTF-8"),
        transliterated(codeset + "//TRANSLIT", "UTF-8"),
        eightBit(eightBitSet) {}

  bool ok() const { return exact.ok() && transliterated.ok(); }

  /// What a character becomes in the set, and whether that is the character itself.
  struct Character {
    bool shown;
    std::string bytes;
  };
  const Character& lookUp(char32_t point);

  Conversion exact, transliterated;
  bool eightBit;
  std::unordered_map<char32_t, Character> looked;

 private:
  bool showable(const std::optional<std::string>& bytes) const;
};

// Bytes that show on a terminal of the set: no control among them, and in an 8-bit set no
// byte that such a terminal takes for a C1 control.
bool ShownCharset::Tables::showable(const std::optional<std::string>& bytes) const {
  // A character that converts to nothing counts as not showable, so it ends up as "?" instead of
  // vanishing.
  if (!bytes || bytes->empty()) return false;
  for (char byte : *bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7F || (eightBit && code >= 0x80 && code < 0xA0)) return false;
  }
  return true;
}

// The reference stays good while later lookups add entries, because unordered_map does not move
// its elements.
const ShownCharset::Tables::Character& ShownCharset::Tables::lookUp(char32_t point) {
  if (const auto found = looked.find(point); found != looked.end()) return found->second;
  std::string utf8;
  appendUtf8(utf8, point);
  Character character{true, ""};
  // Only the exact conversion can mark a character as shown. U+009B in ISO-8859-1 with `eightBit`
  // gives byte 0x9B, which showable() refuses, so it becomes "?".
  if (std::optional<std::string> bytes = exact(utf8); showable(bytes)) {
    character.bytes = std::move(*bytes);
  } else {
    character.shown = false;
    bytes = transliterated(utf8);
    character.bytes = showable(bytes) ? std::move(*bytes) : "?";
  }
  return looked.emplace(point, std::move(character)).first->second;
}

ShownCharset::ShownCharset(const std::string& codeset, bool eightBit) {
  if (codeset == "UTF-8") return;
  auto tables = std::make_shared<Tables>(codeset, eightBit);
  if (tables->ok()) tables_ = std::move(tables);
}

bool ShownCharset::shows(char32_t point) const {
  return !tables_ || point < 0x80 || tables_->lookUp(point).shown;
}

std::string ShownCharset::encode(std::string_view utf8) const {
  if (!tables_) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> point = takeUtf8(utf8, pos);
    // One byte is passed over, so the scan resumes at the next byte.
    if (!point) {
      out += '?';
      ++pos;
    } else if (*point < 0x80) {
      out += static_cast<char>(*point);
    } else {
      out += tables_->lookUp(*point).bytes;
    }
  }
  return out;
}

namespace {

ShownCharset& theShownCharset() {
  static ShownCharset charset;
  return charset;
}

}  // namespace

const ShownCharset& shownCharset() {
  return theShownCharset();
}

void showTextIn(ShownCharset charset) {
  theShownCharset() = std::move(charset);
}

}  // namespace kasso
