#pragma once

#include <cstdint>
#include <ostream>

#include "console/printer_channel.h"

namespace kasso {

/// A printer whose paper is a command's standard output. In UTF-8 it feeds a spooler or a
/// file, whose sheets are not the printout's pages: each page then ends with a form feed.
class StreamPrinter : public PrinterDevice {
 public:
  StreamPrinter(std::ostream& out, bool utf8) : out_(out), utf8_(utf8) {}

  void writeByte(std::uint8_t byte) override;
  void pageEnd() override;

 private:
  std::ostream& out_;
  bool utf8_;
};

}  // namespace kasso
