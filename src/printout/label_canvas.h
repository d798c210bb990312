#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "printout/label_text.h"

namespace kasso {

/// Where label sheets are drawn: pages of a size, texts set in the labels' typeface, and thin
/// boxes. Lengths are in points (1/72 inch), from the page's top left corner.
class LabelCanvas {
 public:
  virtual ~LabelCanvas() = default;
  /// The room the UTF-8 text takes when set in the style.
  virtual TextExtent measure(std::string_view text, const TextStyle& style) = 0;
  /// Begins a new page of that size; the first text or box goes on the first page.
  virtual void beginPage(double width, double height) = 0;
  /// Sets the text with the top of its line at (x, y).
  virtual void text(double x, double y, std::string_view text, const TextStyle& style) = 0;
  /// A hairline rectangle: the lines a sheet of plain paper is cut along.
  virtual void box(double x, double y, double width, double height) = 0;
  /// The document's bytes once every page is drawn, or nothing when it could not be made.
  virtual std::optional<std::string> finish() = 0;
};

}  // namespace kasso
