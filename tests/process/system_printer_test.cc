/*
 * Drives a SystemPrinter with a scripted lookup to see when it asks for a destination and when it
 * keeps the one it has. A failed write makes the next byte ask again, a device that works is kept
 * past finishRun, and a command is chosen anew for each run. The printer's callback points into
 * the Choices object, which therefore has to outlive the printer.
 */
#include "platform/printers/system_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/files.h"

namespace kasso {
namespace {

using Kind = PrinterChoice::Kind;

// A printer whose lookup gives these choices one after another, counting how often it asked.
struct Choices {
  std::vector<PrinterChoice> choices;
  // Also the index of the next choice; at() throws once the script is used up.
  int asked = 0;
  SystemPrinter::Choose choose() {
    return [this] { return choices.at(static_cast<std::size_t>(asked++)); };
  }
};

TEST(SystemPrinter, ADeviceIsChosenAtTheFirstByteAndAgainOnlyAfterAFailure) {
  Choices lookup{{{Kind::Device, "/nonexistent/usb/lp0"},
                  {Kind::Device, "/dev/full"},
                  {Kind::Device, "/dev/null"},
                  {Kind::Device, "/dev/full"}}};
  SystemPrinter printer({}, {}, lookup.choose());
  EXPECT_EQ(lookup.asked, 0);
  EXPECT_EQ(testing::failureNumber([&] { printer.writeByte('x'); }), 68);
  EXPECT_EQ(testing::failureNumber([&] { printer.writeByte('x'); }), 27);
  EXPECT_FALSE(printer.current());
  EXPECT_EQ(testing::failureNumber([&] { printer.writeByte('x'); }), 0);
  printer.finishRun();
  printer.writeByte('y');  // the next run: the open device is kept
  EXPECT_EQ(lookup.asked, 3);
  EXPECT_EQ(printer.current(), (PrinterChoice{Kind::Device, "/dev/null"}));
}

TEST(SystemPrinter, ACommandIsChosenForEveryRunAndAFailedOneIsLeft) {
  testing::ScratchDirectory scratch("kasso-system-printer");
  const std::string first = scratch.path + "/first", second = scratch.path + "/second";
  Choices lookup{{{Kind::Command, "cat > '" + first + "'"},
                  {Kind::Command, "false"},
                  {Kind::Command, "cat > '" + second + "'"}}};
  SystemPrinter printer({}, {}, lookup.choose());
  printer.writeByte('a');
  // Byte 0x84 reaches the command as the two UTF-8 bytes of ä.
  printer.writeByte('\x84');
  printer.finishRun();
  EXPECT_FALSE(printer.current());
  EXPECT_EQ(testing::fileBytes(first), "a\u00e4");

  // "false" exits without reading, so the failure may surface at the write or at the end of the
  // run; the lambda covers both.
  EXPECT_EQ(testing::failureNumber([&] {
              printer.writeByte('b');
              printer.finishRun();
            }),
            68);
  printer.writeByte('c');
  printer.finishRun();
  EXPECT_EQ(testing::fileBytes(second), "c");
  EXPECT_EQ(lookup.asked, 3);
}

}  // namespace
}  // namespace kasso
