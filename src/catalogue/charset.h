#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kasso {

/// A text converted from one character set to another by the C library's iconv.
struct Converted {
  std::string text;  ///< the converted bytes; up to the failure when there is one
  /// Offset in the input of the first byte or character that does not convert.
  std::optional<std::size_t> failedAt;
};

/// Whether the C library converts between UTF-8 and the character set of this name
/// ("WINDOWS-1252", "cp437", "ISO-8859-15": any name `iconv -l` lists). A name without a
/// letter or digit is none, though iconv takes it for the locale's set.
bool knownCharset(const std::string& charset);

/// The bytes of the character set in UTF-8.
Converted toUtf8(std::string_view bytes, const std::string& charset);

/// UTF-8 text in the character set: a character it lacks is a failure.
Converted fromUtf8(std::string_view utf8, const std::string& charset);

/// The first character of the UTF-8 text that the set lacks (U+FFFD for bytes that are not
/// UTF-8), looked for a character at a time, as a name such as "ASCII//IGNORE" drops a
/// character and fails only at the end; nothing when the whole text converts.
std::optional<char32_t> firstLacking(std::string_view utf8, const std::string& charset);

/// The bytes as the character set reads them, in UTF-8, for showing: a byte it has no
/// character for, and a control character, as U+FFFD.
std::string readingAs(std::string_view bytes, const std::string& charset);

}  // namespace kasso
