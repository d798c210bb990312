#pragma once

#include <string>
#include <string_view>

namespace kasso {

/// Text from a catalogue or a shelf file (UTF-8) as the text of an HTML element: `&`, `<` and
/// `>` as character references, and every character that would act on the text around it
/// instead of showing (controls, bidirectional marks, overrides and isolates, line and
/// paragraph separators, bytes that are not UTF-8) as the escape a message shows for it,
/// `\033`, `\u202e`. The page is UTF-8 in any locale: every other character stays itself.
std::string htmlText(std::string_view text);

/// The same text as the value of an attribute in double quotes: `"` and `'` as character
/// references too.
std::string htmlAttribute(std::string_view text);

}  // namespace kasso
