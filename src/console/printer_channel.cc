#include "console/printer_channel.h"

#include <string>

namespace kasso {

std::string numberText(long number) {
  const std::string sign = number < 0 ? "-" : " ";
  const unsigned long magnitude =
      number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  return sign + std::to_string(magnitude) + " ";
}

void PrinterChannel::printerText(std::string_view text) {
  place(text);
}

void PrinterChannel::printerLine(std::string_view text) {
  place(text);
  lineEnd();
}

void PrinterChannel::printerNumberLine(long number) {
  place(numberText(number));
  lineEnd();
}

void PrinterChannel::place(std::string_view item) {
  // Fit rule: an item that does not fit the rest of the line starts the next one. Signed
  // arithmetic, so a width set below the column moves every item.
  const int room = int{width_} - int{column_};
  if (column_ != 0 && static_cast<int>(item.size()) > room) lineEnd();
  for (char byte : item) writeByte(static_cast<std::uint8_t>(byte));
}

void PrinterChannel::writeByte(std::uint8_t byte) {
  // A byte that fails raises before it is counted.
  device_.writeByte(byte);
  if (byte >= 32) {
    ++column_;
    if (column_ >= width_) lineEnd();  // wrap rule
  } else if (byte == 13) {
    column_ = 0;
  } else if (byte == 8 && column_ > 0) {
    --column_;
  }
}

void PrinterChannel::lineEnd() {
  writeByte(13);
  writeByte(10);
}

}  // namespace kasso
