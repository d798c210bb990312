#include "platform/printers/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/failure.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;

int failureOf(LinuxPrinter& printer, std::uint8_t byte) {
  return testing::failureNumber([&] { printer.writeByte(byte); });
}

void writeAll(LinuxPrinter& printer, const std::string& bytes) {
  for (char byte : bytes) printer.writeByte(static_cast<std::uint8_t>(byte));
}

tcflag_t outputFlags(int fd) {
  termios mode{};
  ::tcgetattr(fd, &mode);
  return mode.c_oflag;
}

TEST(PrinterWriteFailure, ErrorsAndLpStatusSortedIntoFailures) {
  const int online = LP_PSELECD | LP_PERRORP;
  const struct {
    int error;
    int status;
    int failure;
  } cases[] = {
      {ENODEV, kUnknownStatus, 68},
      {ENXIO, kUnknownStatus, 68},
      {ENOSPC, kUnknownStatus, 27},
      {EIO, LP_PERRORP, 24},          // not selected: off line or switched off
      {EIO, LP_PSELECD, 25},          // the error line is active (low)
      {EIO, online | LP_POUTPA, 27},  // paper out
      {EIO, LP_POUTPA, 27},           // paper out comes first, as in the lp driver
      {EIO, online, 57},              // a fault the status does not show
      {EIO, kUnknownStatus, 57},      // not a line printer, or no status
      {EAGAIN, kUnknownStatus, 57},
      {EPIPE, online, 57},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printerWriteFailure(c.error, c.status), c.failure) << c.error << " " << c.status;
  }
}

TEST(LinuxPrinter, PseudoTerminalTakesTheBytesUnchangedAndOpensAtTheFirstByte) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_NE(outputFlags(pty.slave()) & OPOST, 0u);  // a fresh terminal would turn LF into CR LF

  int hooks = 0;
  {
    LinuxPrinter printer(pty.path(), [&](int) { ++hooks; });
    EXPECT_FALSE(printer.isOpen());
    const std::string bytes = std::string("a\nb\r\n\t\x1a\x03\x04\x81\xff", 11) + '\0';
    writeAll(printer, bytes);
    EXPECT_TRUE(printer.isOpen());
    EXPECT_EQ(hooks, 12);  // before every write request
    EXPECT_EQ(pty.read(bytes.size()), bytes);
    EXPECT_EQ(outputFlags(pty.slave()) & OPOST, 0u);
  }
  EXPECT_NE(outputFlags(pty.slave()) & OPOST, 0u);  // the terminal's mode is given back at the end
}

TEST(LinuxPrinter, PseudoTerminalWithoutItsOtherSideIsAnIoError) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  LinuxPrinter printer(pty.path());
  printer.writeByte('x');
  pty.closeMaster();
  EXPECT_EQ(failureOf(printer, 'y'), 57);
  EXPECT_FALSE(printer.isOpen());  // closed after the failure
}

TEST(LinuxPrinter, APrinterThatDisappearsAndComesBackIsOpenedAnew) {
  testing::ScratchDirectory scratch("kasso-printer");
  const fs::path link = fs::path(scratch.path) / "printer";
  testing::PseudoTerminal first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  fs::create_symlink(first.path(), link);
  LinuxPrinter printer(link);
  writeAll(printer, "ab");
  EXPECT_EQ(first.read(2), "ab");

  // Switched off: its device goes, and a new one comes when it is switched on again.
  first.closeMaster();
  EXPECT_EQ(failureOf(printer, 'c'), 57);
  fs::remove(link);
  EXPECT_EQ(failureOf(printer, 'c'), 68);  // looked up again: nothing there for now
  fs::create_symlink(second.path(), link);
  writeAll(printer, "cd");
  EXPECT_EQ(second.read(2), "cd");
}

// In a child process: the names of the terminal that are not refused as printers, one bit each.
int ownTerminalNamesNotRefused(const testing::PseudoTerminal& pty) {
  const int devNull = ::open("/dev/null", O_RDWR);
  int notRefused = 0;
  auto check = [&](const std::string& name, int bit) {
    LinuxPrinter printer(name);
    if (failureOf(printer, 'x') != 68 || printer.isOpen()) notRefused |= bit;
  };
  // The terminal on the standard output only, not the controlling one.
  ::dup2(pty.slave(), STDOUT_FILENO);
  check(pty.path(), 1);
  check("/dev/stdout", 2);
  // The controlling terminal, with nothing on the standard descriptors.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(devNull, fd);
  if (::setsid() < 0 || ::ioctl(pty.slave(), TIOCSCTTY, 0) != 0) return 64;
  check("/dev/tty", 4);
  check(pty.path(), 8);
  return notRefused;
}

TEST(LinuxPrinter, TheOwnTerminalIsRefusedByAnyOfItsNames) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const pid_t child = ::fork();
  if (child == 0) ::_exit(ownTerminalNamesNotRefused(pty));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 the path, 2 /dev/stdout (on the standard output), "
                                       "4 /dev/tty, 8 the path (controlling), 64 no terminal";
  EXPECT_EQ(pty.read(1, std::chrono::milliseconds(0)), "");  // not a byte reached it
}

TEST(LinuxPrinter, FullDeviceIsOutOfPaperNullDeviceTakesEverything) {
  LinuxPrinter full("/dev/full");
  EXPECT_EQ(failureOf(full, 'x'), 27);
  EXPECT_EQ(failureOf(full, 'x'), 27);

  LinuxPrinter null("/dev/null");
  writeAll(null, std::string(300, 'x'));
  EXPECT_TRUE(null.isOpen());
}

TEST(LinuxPrinter, WhatIsNoCharacterDeviceIsNotAvailable) {
  testing::ScratchDirectory scratch("kasso-printer");
  const fs::path dir = scratch.path;
  const fs::path file = dir / "file";
  std::ofstream(file) << "keep";
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  for (const fs::path& path : {dir / "missing", file, dir, fifo}) {
    LinuxPrinter printer(path);
    EXPECT_EQ(failureOf(printer, 'x'), 68) << path;
    EXPECT_FALSE(printer.isOpen()) << path;
  }
  EXPECT_EQ(testing::fileBytes(file), "keep");
}

TEST(LinuxPrinter, FailedOpenIsTriedAgainAtTheNextByte) {
  testing::ScratchDirectory scratch("kasso-printer");
  const fs::path link = fs::path(scratch.path) / "printer";
  LinuxPrinter printer(link);
  EXPECT_EQ(failureOf(printer, 'x'), 68);
  fs::create_symlink("/dev/null", link);
  EXPECT_EQ(failureOf(printer, 'x'), 0);
  EXPECT_TRUE(printer.isOpen());

  // Once open, the same handle is used to the end, whatever happens to the name.
  fs::remove(link);
  fs::create_symlink("/dev/full", link);
  EXPECT_EQ(failureOf(printer, 'x'), 0);
}

}  // namespace
}  // namespace kasso
