#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kasso {

/// The character set in which the program's human text (its messages, the lines of find, list
/// and tapes, the help) reaches the user: the locale's, as the terminal shows it. UTF-8 shows
/// every character; another set shows what it has, except where it has a character only as a
/// byte 0x80 to 0x9F, which an 8-bit terminal takes for a C1 control (0x9B: CSI).
class ShownCharset {
 public:
  /// UTF-8.
  ShownCharset() = default;
  /// The set `codeset` as the C library names it ("ISO-8859-1", "KOI8-R", "EUC-JP"); with
  /// `eightBit`, one byte a character. UTF-8 for a name the C library's iconv does not convert.
  ShownCharset(const std::string& codeset, bool eightBit);

  bool isUtf8() const { return !tables_; }

  /// Whether the character reaches the user as itself. The controls below 0x80 count as shown:
  /// escaped() keeps them from a terminal.
  bool shows(char32_t point) const;

  /// UTF-8 text in the set: each character it does not show as its transliteration (as iconv's
  /// //TRANSLIT makes it: "EUR" for the euro sign) or as '?', and so is a byte that is not UTF-8.
  /// Unchanged in UTF-8.
  std::string encode(std::string_view utf8) const;

 private:
  struct Tables;  // the converters into the set and the characters already looked up
  std::shared_ptr<Tables> tables_;
};

/// The set the program's human text is shown in: UTF-8 until the program, at its start, makes
/// the locale's set the one (as the C library's locale, it holds for the whole process).
const ShownCharset& shownCharset();

/// Makes `charset` the set of shownCharset().
void showTextIn(ShownCharset charset);

}  // namespace kasso
