#include "base/message.h"

#include <libintl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/cp437.h"
#include "base/shown_charset.h"

namespace kasso {
namespace {

// Whether a character would change the terminal, the order it shows text in (the direction
// marks, embeddings, overrides and isolates) or its lines (the line and paragraph separators).
bool actsOnTerminal(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x061C || point == 0x200E ||
         point == 0x200F || (point >= 0x2028 && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069);
}

void appendEscape(std::string& out, char32_t point) {
  static constexpr std::string_view kLetters = "abtnvfr";  // \a (7) to \r (13)
  char escape[12];
  if (point >= 7 && point <= 13) {
    std::snprintf(escape, sizeof escape, "\\%c", kLetters[point - 7]);
  } else if (point < 0x80) {
    std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(point));
  } else {
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(point));
  }
  out += escape;
}

}  // namespace

namespace {

// The text with every character that acts on the text around it, and with `inShownCharset`
// every character the shown character set lacks, as an escape.
std::string escapedText(std::string_view text, bool inShownCharset) {
  std::string out;
  bool escapes = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> point = takeUtf8(text, pos);
    if (!point) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[pos++]));
      out += escape;
      escapes = true;
    } else if (actsOnTerminal(*point) || (inShownCharset && !shownCharset().shows(*point))) {
      appendEscape(out, *point);
      escapes = true;
    } else {
      out += *point == '\\' ? std::string_view("\\\\") : text.substr(start, pos - start);
    }
  }
  return escapes ? out : std::string(text);
}

}  // namespace

std::string escaped(std::string_view text) {
  return escapedText(text, true);
}

std::string escapedInUtf8(std::string_view text) {
  return escapedText(text, false);
}

std::string formatted(std::string_view pattern, std::initializer_list<std::string_view> texts) {
  const std::vector<std::string_view> given(texts);
  std::string out;
  std::size_t next = 0;
  for (std::size_t pos = 0; pos < pattern.size();) {
    const std::string_view rest = pattern.substr(pos);
    std::size_t length = 0, index = 0;
    if (rest.starts_with("%s")) {
      length = 2;
      index = next++;
    } else if (rest.size() >= 4 && rest[0] == '%' && rest[1] >= '1' && rest[1] <= '9' &&
               rest.substr(2, 2) == "$s") {
      length = 4;
      index = static_cast<std::size_t>(rest[1] - '1');
    }
    if (length > 0 && index < given.size()) {
      out += given[index];
    } else if (rest.starts_with("%%")) {
      out += '%';
      length = 2;
    } else {
      // Any other character, and a directive without its text, as it stands.
      length = std::max<std::size_t>(length, 1);
      out += rest.substr(0, length);
    }
    pos += length;
  }
  return out;
}

std::string _(const char* message) {
  return dgettext(kMessageDomain, message);
}

std::string _n(const char* one, const char* many, unsigned long count) {
  return dngettext(kMessageDomain, one, many, count);
}

std::string languageTag(std::string_view header) {
  constexpr std::string_view kField = "Language: ";
  std::size_t start = header.starts_with(kField) ? 0 : header.find("\n" + std::string(kField));
  if (start == std::string_view::npos) return "en";
  start = header.find(kField, start) + kField.size();
  // "de_DE.UTF-8@euro": the language and the country, without character set or modifier.
  std::string language(header.substr(start, header.find_first_of("\n.@", start) - start));
  std::replace(language.begin(), language.end(), '_', '-');
  const bool sound = !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
    return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return sound ? language : "en";
}

std::string messageLanguage() {
  // The translations' header, the translation of the empty message, names their language.
  return languageTag(dgettext(kMessageDomain, ""));
}

std::string counted(const char* one, const char* many, unsigned long count) {
  return formatted(_n(one, many, count), {std::to_string(count)});
}

}  // namespace kasso
