/*
 * Makes outside text fit to be set on a label and fits it to a width. labelText replaces what a
 * label cannot set; fitText shrinks the type first and leaves the cutting to cutToFit. Widths are
 * in whatever unit the given Measure uses.
 */
#include "printout/label_text.h"

#include <cstdint>

#include "base/cp437.h"

namespace kasso {
namespace {

// The offsets where the characters of a UTF-8 text end; bytes that are not UTF-8 count
// one each.
std::string::size_type nextCharacter(std::string_view text, std::string::size_type pos) {
  std::size_t at = pos;
  // Steps at least one byte, so that loops over a text end even on bad bytes.
  if (!takeUtf8(text, at)) at = pos + 1;
  return at;
}

bool fits(std::string_view text, double width, const TextStyle& style, const Measure& measure) {
  return measure(text, style).width <= width;
}

// Characters that act on the text around them instead of showing.
bool acts(char32_t point) {
  return (point >= 0x80 && point < 0xA0) || (point >= 0x200E && point <= 0x200F) ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string cutToFit(std::string_view text, double width, const TextStyle& style,
                     const Measure& measure, std::string_view ellipsis) {
  if (fits(text, width, style, measure)) return std::string(text);
  // Each longer start is measured until one no longer fits.
  std::string best;
  // Stops before the whole text, which is known not to fit.
  for (std::size_t end = nextCharacter(text, 0); end < text.size();
       end = nextCharacter(text, end)) {
    // Drops spaces before the ellipsis, so a cut after "Das " gives "Das..." and not "Das ...".
    std::string_view start = text.substr(0, end);
    while (!start.empty() && start.back() == ' ') start.remove_suffix(1);
    std::string candidate = std::string(start) + std::string(ellipsis);
    if (!fits(candidate, width, style, measure)) break;
    best = std::move(candidate);
  }
  // Not even one character fits beside the ellipsis, so it stands alone if it can.
  if (best.empty() && fits(ellipsis, width, style, measure)) return std::string(ellipsis);
  return best;
}

FittedText fitText(std::string_view text, double width, TextStyle style, double smallest,
                   double step, const Measure& measure, std::string_view ellipsis) {
  // The step has to be more than 0, or a text that never fits would loop for ever. The 1e-9
  // forgives the rounding that repeated subtraction gathers, so the last step down to `smallest`
  // is not lost.
  while (!fits(text, width, style, measure) && style.size - step >= smallest - 1e-9)
    style.size -= step;
  // Undoes a size that rounding left a hair too small.
  if (style.size < smallest) style.size = smallest;
  return {cutToFit(text, width, style, measure, ellipsis), style};
}

std::string labelText(std::string_view utf8) {
  std::string text;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> point = takeUtf8(utf8, pos);
    if (!point) {
      text += '?';
      ++pos;
    } else if (*point < 0x20 || *point == 0x7F) {
      appendUtf8(text, cp437Glyph(static_cast<std::uint8_t>(*point)));
    } else {
      appendUtf8(text, acts(*point) ? U'?' : *point);
    }
  }
  return text;
}

}  // namespace kasso
