/*
 * Puts printer bytes on a stream, raw or each as its UTF-8 glyph; pageEnd adds a form feed only in
 * UTF-8.
 */
#include "commands/stream_printer.h"

#include "base/cp437.h"

namespace kasso {

void StreamPrinter::writeByte(std::uint8_t byte) {
  const char text = static_cast<char>(byte);
  if (utf8_) {
    out_ << printerGlyphs({&text, 1});
  } else {
    out_.put(text);
  }
}

void StreamPrinter::pageEnd() {
  if (utf8_) out_.put('\f');
}

}  // namespace kasso
