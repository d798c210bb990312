#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kasso {

/// How a text is set on a label: its type size (in the units of the label's box) and weight.
struct TextStyle {
  double size = 10;
  bool bold = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// The room a text takes when set: its advance width and its line height.
struct TextExtent {
  double width = 0;
  double height = 0;
};

/// Measures a UTF-8 text as it would be set, in the units of the label's box.
using Measure = std::function<TextExtent(std::string_view text, const TextStyle& style)>;

/// A text and the style it fits in.
struct FittedText {
  std::string text;
  TextStyle style;
};

/// The longest start of the text, cut between characters and followed by the ellipsis, that
/// is no wider than `width`; the text itself when it fits, "" when not even the ellipsis does.
std::string cutToFit(std::string_view text, double width, const TextStyle& style,
                     const Measure& measure, std::string_view ellipsis);

/// The text in the style when it fits the width; else set smaller, in steps of `step`, down to
/// `smallest`; and at that size cut with the ellipsis.
FittedText fitText(std::string_view text, double width, TextStyle style, double smallest,
                   double step, const Measure& measure, std::string_view ellipsis);

/// A text from outside (a title, a place) as a label can set it: every control character as
/// the code page 437 glyph of its code, the other characters that act instead of showing
/// (C1 controls, bidirectional controls) and bytes that are not UTF-8 as "?".
std::string labelText(std::string_view utf8);

}  // namespace kasso
