#pragma once

#include <span>
#include <string_view>

#include "console/screen.h"

namespace kasso {

/// A fixed text of a screen at its place, in UTF-8 as the source writes it.
struct PlacedLine {
  int row;
  int column;
  std::string_view text;
  int colour = 7;
};

/// Writes each line with printLine at its place and in its colour, in code page 437; the colour
/// is 7 afterwards.
void printLines(Screen& screen, std::span<const PlacedLine> lines);

}  // namespace kasso
