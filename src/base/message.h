#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kasso {

/// The name of the program's catalogue of translations (kasso.mo).
inline constexpr const char* kMessageDomain = "kasso";

/// A name or a text from outside the program as a message shows it: every character that would
/// act on a terminal instead of showing (C0 controls, DEL, C1 controls, the bidirectional marks,
/// embeddings, overrides and isolates, the line and paragraph separators, bytes that are not
/// UTF-8) and every character the shown character set lacks (shownCharset) as an escape,
/// `\033`, `\n`, `\u009d`, `\u202e`, `\u255b`, `\x9b`, as GNU tools escape file names. A text with
/// an escape has its backslashes doubled, so that an escape cannot be mistaken for the name; any
/// other text is unchanged.
std::string escaped(std::string_view text);

/// The same for UTF-8 text that goes to a file, whatever the locale: what acts on the text
/// around it escaped, every other character kept (the web page).
std::string escapedInUtf8(std::string_view text);

/// The pattern with each `%s` replaced by the next text and each `%N$s` by the Nth; `%%` is a
/// percent sign. The form of printf, so that translations may reorder the texts and msgfmt
/// checks them.
std::string formatted(std::string_view pattern, std::initializer_list<std::string_view> texts);

/// The message in the user's language (the program's catalogue of translations), or as given
/// when it has none.
std::string _(const char* message);

/// The form of a message for `count` of something: `one` or `many` in English.
std::string _n(const char* one, const char* many, unsigned long count);

/// The form of a message for `count` with the count in place of its `%s`: "3 films" of
/// counted("%s film", "%s films", 3).
std::string counted(const char* one, const char* many, unsigned long count);

/// The language of the messages as a language tag ("de", "pt-BR"): the language of the
/// translations in use, "en" when the messages are the program's own English.
std::string messageLanguage();

/// The language tag of a translations' header ("Language: pt_BR" gives "pt-BR"), "en" when it
/// names none or none that is a tag.
std::string languageTag(std::string_view header);

/// Marks a message in a table for translation; it is translated where it is used.
constexpr const char* N_(const char* message) {
  return message;
}

}  // namespace kasso
