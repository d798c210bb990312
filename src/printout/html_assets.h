#pragma once

#include <string>
#include <string_view>

namespace kasso {

/// The web page's style sheet: the one style the page has, inline in its head.
std::string_view pageStyle();

/// The web page's one script, inline at the end of its body: shows the search box and filters
/// the films as one types, and sorts the films by a column at a click on its heading. The page
/// is whole without it.
std::string_view pageScript();

/// The Content-Security-Policy of a page whose only style and script are these: both allowed
/// by their SHA-256 digests, and nothing else at all (no other script or style, no image, font,
/// frame, connection, form or base address).
std::string contentPolicy(std::string_view style, std::string_view script);

}  // namespace kasso
