/*
 * Prints a run of dashes at the given place; width must not be negative.
 */
#include "screens/rule.h"

#include <cstddef>
#include <string>

namespace kasso {

void drawRule(Screen& screen, int row, int column, int width) {
  screen.setColour(2);
  screen.locate(row, column);
  screen.printLine(std::string(static_cast<std::size_t>(width), '-'));
  screen.setColour(7);
}

}  // namespace kasso
