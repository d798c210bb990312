#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kasso {

/// The line printer as the channel reaches it: one byte per request. The device opens itself
/// for the first byte; an open that fails is tried again at the next byte.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  /// Hands one byte to the printer, blocking until it is taken. Raises the printer failures
  /// (68 not available, 24 not ready, 25 write fault, 27 out of paper, 57 any other error);
  /// a byte that fails has not been printed.
  virtual void writeByte(std::uint8_t byte) = 0;
  /// The print run is complete. A printer that takes whole jobs (a spooler) hands the job on
  /// now and raises the printer failures when that fails; a device has nothing to do.
  virtual void finishRun() {}
  /// A page's last line has been sent. A printer that puts pages on sheets of its own length
  /// (a spooler) starts the next sheet; a line printer, whose pages run on, has nothing to do.
  virtual void pageEnd() {}
};

/// Texts, line ends and page numbers on the printer, with its line width: an item that does
/// not fit the rest of the line goes to the next one, and a full line is ended at once.
/// The column lasts for the whole run, across print jobs and failures.
class PrinterChannel {
 public:
  explicit PrinterChannel(PrinterDevice& device) : device_(device) {}

  void setPrinterWidth(std::uint8_t width) { width_ = width; }
  void printerText(std::string_view text);
  void printerLine(std::string_view text);
  /// The number as " 7 " (sign blank or "-", digits, blank), then a line end.
  void printerNumberLine(long number);
  /// Ends a print run: the device hands on what the run sent.
  void finishRun() { device_.finishRun(); }
  /// A page is complete: the device may start a new sheet. The column is not touched.
  void pageEnd() { device_.pageEnd(); }

  std::uint8_t printerWidth() const { return width_; }
  /// Printable characters on the current line so far.
  std::uint8_t printerColumn() const { return column_; }

 private:
  void place(std::string_view item);
  void writeByte(std::uint8_t byte);
  void lineEnd();

  PrinterDevice& device_;
  std::uint8_t width_ = 80;
  std::uint8_t column_ = 0;
};

/// The printed form of a number: " 1 ", " 10 ", "-3 ".
std::string numberText(long number);

}  // namespace kasso
