/*
 * Sends text through a PrinterChannel to a recording device and compares the exact bytes and the
 * column the channel keeps. An item that does not fit the rest of the line is preceded by a line
 * end, an item longer than the line wraps, and a line that becomes full is ended at once. The
 * device counts requests byte by byte, so a test can make a chosen byte fail and see what had
 * already gone out. The column has to match what was really sent, since the next item is placed by
 * it.
 */
#include "console/printer_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "support/fakes.h"
#include "support/recording_printer.h"

namespace kasso {
namespace {

const std::string kLineEnd = "\r\n";

struct PrinterChannelTest : ::testing::Test {
  // The device is declared before the channel because members are built in this order and the
  // channel is constructed on it.
  testing::RecordingPrinter device;
  PrinterChannel printer{device};

  // Puts the channel at a column with a fresh, empty record.
  void startAt(int column) {
    // The column must be below the width: filling the line would end it and bring the column back
    // to 0, and the check below would fail.
    printer.printerText(std::string(static_cast<std::size_t>(column), '.'));
    ASSERT_EQ(printer.printerColumn(), column);
    sent = device.bytes().size();
  }
  std::string sentSinceStart() const { return device.bytes().substr(sent); }

  // Expects a failure from the call and returns its number.
  template <typename Call>
  int failureOf(Call call) {
    // A number of 0 stands for a call that raised nothing, which is recorded as a test failure of
    // its own.
    const int number = testing::failureNumber(call);
    if (number == 0) ADD_FAILURE() << "no failure raised";
    return number;
  }

  std::size_t sent = 0;
};

TEST_F(PrinterChannelTest, WidthIs80UntilSetAndSettingItSendsNothing) {
  EXPECT_EQ(printer.printerWidth(), 80);
  printer.setPrinterWidth(100);
  printer.setPrinterWidth(80);
  // Changing the width neither sends a byte nor opens the device; opening waits for the first
  // byte.
  EXPECT_EQ(device.requests(), 0u);
  EXPECT_EQ(device.opens(), 0);

  testing::RecordingPrinter fresh;
  PrinterChannel unset{fresh};
  // From column 0, 85 characters cannot be helped by moving to a new line, so they wrap into 80
  // and 5.
  unset.printerText(std::string(85, 'a'));
  EXPECT_EQ(fresh.bytes(), std::string(80, 'a') + kLineEnd + std::string(5, 'a'));
  unset.setPrinterWidth(100);
  EXPECT_EQ(unset.printerColumn(), 5);  // the width leaves the column alone
}

struct FitCase {
  int column;
  std::size_t length;
  bool line;  // printerLine instead of printerText
  std::string expected;
  int columnAfter;
};

TEST_F(PrinterChannelTest, FitAndWrapRulesAtWidth100) {
  const std::string a31(31, 'a'), a32(32, 'a'), a100(100, 'a'), a50(50, 'a');
  // At column 69 there are 31 places left. An item of 31 fills them and the line ends at once, so
  // printerLine, adding its own line end, sends two. An item of 32 gets the line end first and
  // leaves column 32. At column 1, 100 characters are moved and then fill the new line, giving a
  // line end on both sides.
  const FitCase cases[] = {
      {69, 31, false, a31 + kLineEnd, 0},  // fills the line, which ends at once
      {69, 31, true, a31 + kLineEnd + kLineEnd, 0},
      {69, 32, false, kLineEnd + a32, 32},  // moved whole to the next line
      {69, 30, true, std::string(30, 'a') + kLineEnd, 0},
      {0, 250, false, a100 + kLineEnd + a100 + kLineEnd + a50, 50},
      {0, 100, true, a100 + kLineEnd + kLineEnd, 0},
      {1, 100, false, kLineEnd + a100 + kLineEnd, 0},
      {37, 0, true, kLineEnd, 0},  // an empty line is exactly CR LF at any column
      {0, 0, true, kLineEnd, 0},
      {99, 0, false, "", 99},  // an empty item always fits
  };
  for (const FitCase& c : cases) {
    testing::RecordingPrinter fresh;
    PrinterChannel channel{fresh};
    channel.setPrinterWidth(100);
    channel.printerText(std::string(static_cast<std::size_t>(c.column), '.'));
    // The dots that set the column are left out of the comparison by remembering how many bytes
    // came before the item.
    const std::size_t before = fresh.bytes().size();
    const std::string item(c.length, 'a');
    if (c.line) {
      channel.printerLine(item);
    } else {
      channel.printerText(item);
    }
    EXPECT_EQ(fresh.bytes().substr(before), c.expected) << c.column << "+" << c.length;
    EXPECT_EQ(channel.printerColumn(), c.columnAfter) << c.column << "+" << c.length;
  }
}

TEST_F(PrinterChannelTest, ColumnCountsPrintableBytesCrAndBackspace) {
  printer.setPrinterWidth(100);
  // Six bytes go out but only a and b count. The line feed does not bring the column back to 0;
  // the carriage return further down does.
  printer.printerText("ab\t\x0c\n\x1b");  // other control bytes count nothing
  EXPECT_EQ(printer.printerColumn(), 2);
  // Bytes from 0x80 up count one column each, and so does 0x7f, which takes the column from 2 to
  // 6. A signed char comparison would miss the high bytes.
  printer.printerText("\x81\x94\xff\x7f");  // code page 437 letters are printable
  EXPECT_EQ(printer.printerColumn(), 6);
  printer.printerText("\b\b");
  EXPECT_EQ(printer.printerColumn(), 4);
  printer.printerText("x\r");
  EXPECT_EQ(printer.printerColumn(), 0);
  // A backspace at column 0 is still sent, but the column must not go below 0.
  printer.printerText("\b");
  EXPECT_EQ(printer.printerColumn(), 0);
  EXPECT_EQ(device.bytes(), "ab\t\x0c\n\x1b\x81\x94\xff\x7f\b\bx\r\b");
}

TEST_F(PrinterChannelTest, BackspaceGivesRoomBackOnTheLine) {
  printer.setPrinterWidth(10);
  startAt(9);
  // One place is left at column 9 of 10. The backspace makes it two, so "xy" fits without a move,
  // fills the line and ends it.
  printer.printerText("\b");  // 8: backspace, still fits the rest of the line
  printer.printerText("xy");
  EXPECT_EQ(sentSinceStart(), "\bxy" + kLineEnd);
  EXPECT_EQ(printer.printerColumn(), 0);
}

TEST_F(PrinterChannelTest, NumberTextIsTheSignOrABlankThenTheDigitsThenABlank) {
  const std::pair<long, std::string> cases[] = {
      {0, " 0 "}, {1, " 1 "}, {9, " 9 "}, {10, " 10 "}, {1234567, " 1234567 "}, {-3, "-3 "}};
  for (const auto& [number, text] : cases) EXPECT_EQ(numberText(number), text) << number;
}

TEST_F(PrinterChannelTest, NumberLineFollowsTheTextOnItsLineAndEndsIt) {
  const std::string label = "                                  Seite: ";
  printer.setPrinterWidth(100);
  printer.printerText(label);
  printer.printerNumberLine(1);
  printer.printerText(label);
  printer.printerNumberLine(10);
  EXPECT_EQ(device.bytes(), label + " 1 " + kLineEnd + label + " 10 " + kLineEnd);
  EXPECT_EQ(printer.printerColumn(), 0);
}

TEST_F(PrinterChannelTest, NumberTextIsPlacedAsOneItem) {
  printer.setPrinterWidth(100);
  startAt(97);
  printer.printerNumberLine(10);  // " 10 " needs 4 columns, 3 are left
  EXPECT_EQ(sentSinceStart(), kLineEnd + " 10 " + kLineEnd);
}

TEST_F(PrinterChannelTest, FailureAbandonsTheItemAndKeepsTheColumnOfTheBrokenLine) {
  printer.setPrinterWidth(100);
  // The sixth request fails, so a to e have arrived and the column is 5.
  device.failAt(6, 27);
  EXPECT_EQ(failureOf([&] { printer.printerLine("abcdefgh"); }), 27);
  EXPECT_EQ(device.bytes(), "abcde");  // neither the rest of the item nor its line end
  EXPECT_EQ(printer.printerColumn(), 5);

  // A failing line end keeps the column too.
  device.failAt(device.requests() + 4, 24);
  // The fourth request from here is the CR after x, y and z. The column has therefore gone from 5
  // to 8, and the line end that failed must not reset it.
  EXPECT_EQ(failureOf([&] { printer.printerLine("xyz"); }), 24);
  EXPECT_EQ(device.bytes(), "abcdexyz");
  EXPECT_EQ(printer.printerColumn(), 8);
}

TEST_F(PrinterChannelTest, HeaderItemAfterABrokenLineStaysUpTo23Characters) {
  const std::string header(77, 'H');
  for (const int broken : {23, 24}) {
    testing::RecordingPrinter fresh;
    PrinterChannel channel{fresh};
    channel.setPrinterWidth(100);
    // Failing the request after the wanted column leaves exactly that many characters on the line.
    // The 60 characters fit the width of 100, so no line end comes before them.
    fresh.failAt(static_cast<std::size_t>(broken) + 1, 25);
    EXPECT_EQ(failureOf([&] { channel.printerLine(std::string(60, 'f')); }), 25);
    ASSERT_EQ(channel.printerColumn(), broken);

    channel.printerLine(header);
    const std::string moved = broken > 23 ? kLineEnd : "";
    // 23 + 77 is exactly 100: the header stays, fills the line and is followed by two line ends.
    // 24 + 77 is 101, so the header moves to a new line, where 77 characters leave room and just
    // one line end follows.
    EXPECT_EQ(fresh.bytes(), std::string(static_cast<std::size_t>(broken), 'f') + moved + header +
                                 (broken == 23 ? kLineEnd + kLineEnd : kLineEnd))
        << broken;
  }
}

TEST_F(PrinterChannelTest, RefusedOpenIsTriedAgainAtTheNextByte) {
  device.refuseOpens(2);
  EXPECT_EQ(failureOf([&] { printer.printerLine("ab"); }), 68);
  EXPECT_EQ(failureOf([&] { printer.printerText("ab"); }), 68);
  EXPECT_EQ(device.requests(), 2u);  // each attempt stops at its first byte
  EXPECT_EQ(printer.printerColumn(), 0);
  EXPECT_TRUE(device.bytes().empty());

  printer.printerLine("ab");
  printer.printerLine("cd");
  EXPECT_EQ(device.bytes(), "ab" + kLineEnd + "cd" + kLineEnd);
  // Refused attempts are not counted as opens, and the second line reuses the device opened for
  // the first.
  EXPECT_EQ(device.opens(), 1);
}

}  // namespace
}  // namespace kasso
