#pragma once

#include <string_view>

namespace kasso {

/// Whether a title (code page 437) holds the text anywhere, ignoring case: A-Z, and the
/// letters of code page 437 that have both cases (ä Ä, ö Ö, ü Ü, é É, ...). ß has no capital.
/// An empty text is in every title.
bool titleContains(std::string_view title, std::string_view text);

}  // namespace kasso
