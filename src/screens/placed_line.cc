/*
 * Prints placed texts in order, setting cursor and colour for each; an empty span only resets the
 * colour.
 */
#include "screens/placed_line.h"

#include "base/cp437.h"

namespace kasso {

void printLines(Screen& screen, std::span<const PlacedLine> lines) {
  for (const PlacedLine& line : lines) {
    screen.locate(line.row, line.column);
    screen.setColour(line.colour);
    screen.printLine(toCp437(line.text));
  }
  screen.setColour(7);
}

}  // namespace kasso
