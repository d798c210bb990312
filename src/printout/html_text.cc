/*
 * Escapes text for HTML: escapedInUtf8 first makes the acting characters visible, then the markup
 * characters are replaced from one table.
 */
#include "printout/html_text.h"

#include <array>
#include <utility>

#include "base/message.h"

namespace kasso {
namespace {

// The order matters: htmlText takes only the first three, so the quotes have to stay last.
constexpr std::array<std::pair<char, std::string_view>, 5> kReferences{{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
    {'\'', "&#39;"},
}};

// The shown text with each of the first `count` characters of kReferences as its reference.
std::string referenced(std::string_view text, std::size_t count) {
  const std::string shown = escapedInUtf8(text);
  std::string out;
  out.reserve(shown.size());
  // One pass over the input, so the `&` of a reference just written is not escaped again: `<`
  // gives `&lt;`, not `&amp;lt;`.
  for (const char c : shown) {
    std::string_view reference;
    for (std::size_t i = 0; i < count; ++i) {
      if (kReferences[i].first == c) reference = kReferences[i].second;
    }
    if (reference.empty()) {
      out += c;
    } else {
      out += reference;
    }
  }
  return out;
}

}  // namespace

std::string htmlText(std::string_view text) {
  return referenced(text, 3);
}

std::string htmlAttribute(std::string_view text) {
  return referenced(text, kReferences.size());
}

}  // namespace kasso
