/*
 * Runs CommandPrinter against real shell commands and checks what reached them through files in a
 * scratch directory. A run begins with the first byte written and ends with finishRun, after which
 * the same object can start another. Failures surface while bytes are written or at finishRun, and
 * testing::failureNumber turns them into the numbers compared here. Destroying the printer in
 * mid-run, or a wait function that returns false, must end the command as well.
 */
#include "platform/printers/command_printer.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fakes.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;

// Only writes: the caller still has to call finishRun, or the run stays open until the printer is
// destroyed.
void writeAll(PrinterDevice& printer, const std::string& bytes) {
  for (char byte : bytes) printer.writeByte(static_cast<std::uint8_t>(byte));
}

struct CommandPrinterTest : ::testing::Test {
  testing::ScratchDirectory scratch{"kasso-command"};
  std::string file(const std::string& name) const { return scratch.path + "/" + name; }
  // Adds single quotes without escaping, so the path itself must hold none.
  std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }
};

TEST_F(CommandPrinterTest, EachRunIsOneCommandGettingTheGlyphsAsUtf8) {
  // Both files are appended to, so "out" shows the bytes of the runs in order and "runs" gets one
  // line for each time the command ran.
  CommandPrinter printer("cat >> " + quoted("out") + "; echo ran >> " + quoted("runs"));
  EXPECT_FALSE(fs::exists(file("runs")));  // nothing starts before the first byte
  // The control codes that have glyphs come out as these: 0x01 as a smiley, tab as a circle, 0x0C
  // as the Venus sign. CR and LF pass unchanged.
  writeAll(printer, "A\x81\x01\x7f\xdb\t\x0c\r\n");
  EXPECT_TRUE(printer.isRunning());
  printer.pageEnd();  // a page's end is a form feed; the byte 0x0C is its glyph
  // The files are read straight after this call, so it must not return before the command has
  // ended.
  printer.finishRun();
  EXPECT_FALSE(printer.isRunning());
  const std::string first = "A\u00fc\u263a\u2302\u2588\u25cb\u2640\r\n\f";
  EXPECT_EQ(testing::fileBytes(file("out")), first);

  writeAll(printer, "B\r\n");
  printer.finishRun();
  EXPECT_EQ(testing::fileBytes(file("out")), first + "B\r\n");
  EXPECT_EQ(testing::fileBytes(file("runs")), "ran\nran\n");
  printer.finishRun();  // a run that sent nothing starts nothing
  EXPECT_EQ(testing::fileBytes(file("runs")), "ran\nran\n");
}

TEST_F(CommandPrinterTest, WhatTheCommandWritesIsReadAndDropped) {
  // More than the pipes hold both ways: the command blocks unless its output is read.
  const std::string run(300000, 'x');
  // Text on standard error alone is no failure: the command exits with 0, and the run must go
  // through.
  CommandPrinter printer("tee " + quoted("out") + "; echo done >&2");
  writeAll(printer, run);
  printer.finishRun();
  EXPECT_EQ(testing::fileBytes(file("out")), run);
}

TEST_F(CommandPrinterTest, ACommandThatFailsOrStopsReadingIsNotReady) {
  // 68: the run was not all taken; 24: it was, but the command failed.
  const struct {
    const char* command;
    int failure;
  } cases[] = {
      {"false", 68},
      {"/nonexistent/spooler", 68},
      {"head -c 10 > /dev/null", 68},
      {"exec 0<&-; echo closed", 68},
      {"cat > /dev/null; exit 3", 24},
      {"cat > /dev/null; kill -9 $$", 24},
  };
  const std::string run = std::string(4000, 'x') + "\r\n";
  for (const auto& c : cases) {
    CommandPrinter printer(c.command);
    for (int attempt = 0; attempt < 2; ++attempt) {  // the next run starts it anew
      // Writing and finishing share one lambda because a command that stops reading may be noticed
      // at either step.
      EXPECT_EQ(testing::failureNumber([&] {
                  writeAll(printer, run);
                  printer.finishRun();
                }),
                c.failure)
          << c.command;
      EXPECT_FALSE(printer.isRunning()) << c.command;
    }
  }
}

// Of the first command's output, the line on standard output and the earlier "first" are ignored,
// and the trailing CR and empty line are dropped. "cut off" shows that a last line needs no
// newline.
TEST_F(CommandPrinterTest, TheLastLineOnStandardErrorOfAFailedRunIsKept) {
  const struct {
    const char* command;
    const char* said;
  } cases[] = {
      {"cat > /dev/null; echo 'request id is q-1' ; echo first >&2;"
       " printf 'lp: The printer or class does not exist.\\r\\n\\n' >&2; exit 1",
       "lp: The printer or class does not exist."},
      {"cat > /dev/null; printf 'cut off' >&2; exit 1", "cut off"},
      {"cat > /dev/null; echo only the output; exit 1", ""},
      {"echo before it stopped reading >&2; exec 0<&-; sleep 1", "before it stopped reading"},
  };
  const std::string run = std::string(4000, 'x') + "\r\n";
  for (const auto& c : cases) {
    CommandPrinter printer(c.command);
    EXPECT_NE(testing::failureNumber([&] {
                writeAll(printer, run);
                printer.finishRun();
              }),
              0)
        << c.command;
    EXPECT_EQ(printer.lastSaid(), c.said) << c.command;
  }
  // The next run starts without what the last one said.
  CommandPrinter printer("cat > /dev/null; echo kaputt >&2; exit 1");
  EXPECT_NE(testing::failureNumber([&] {
              writeAll(printer, run);
              printer.finishRun();
            }),
            0);
  EXPECT_EQ(printer.lastSaid(), "kaputt");
  // The first byte of a new run already clears the text; this run is never finished, so the
  // destructor ends it.
  printer.writeByte('x');
  EXPECT_EQ(printer.lastSaid(), "");
}

// Whether the process has ended (a zombie that nobody has reaped yet counts as ended).
bool ended(pid_t pid) {
  const std::string stat = testing::fileBytes("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows the process name in parentheses, and the name may itself contain ")
  // ", hence the search from the end. In "42 (sleep) Z" the match is at 9 and the letter at 11.
  const std::size_t state = stat.rfind(") ");
  return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
}

TEST_F(CommandPrinterTest, AnAbandonedRunEndsTheCommandAndWhatItStarted) {
  {
    // The inner single quotes leave $$ to the inner sh, whose process number exec hands on to
    // sleep. The path to "sleep" stands unquoted there, since a further single quote would end the
    // string. The printer is destroyed at the end of this block with its run unfinished.
    CommandPrinter printer("echo $$ > " + quoted("shell") + "; sh -c 'echo $$ > " + file("sleep") +
                           "; exec sleep 600' | cat > /dev/null");
    printer.writeByte('x');
    // The shell writes its own number before it starts the pipeline, so once "sleep" has content
    // both files can be read.
    ASSERT_TRUE(testing::waitUntil([&] { return !testing::fileBytes(file("sleep")).empty(); }));
  }
  const pid_t shell = std::stoi(testing::fileBytes(file("shell")));
  const pid_t sleeper = std::stoi(testing::fileBytes(file("sleep")));
  // Signal 0 only asks whether the process exists, and a zombie still does, so failure here proves
  // that it was reaped.
  EXPECT_NE(::kill(shell, 0), 0);                                   // ended and reaped
  EXPECT_TRUE(testing::waitUntil([&] { return ended(sleeper); }));  // its pipeline with it
}

TEST_F(CommandPrinterTest, AWaitGivenUpEndsTheCommandAsAPrinterThatIsNotReady) {
  // The command takes no input and does not end at SIGTERM: SIGKILL ends it.
  const std::string pidFile = file("pid");
  // An ignored signal stays ignored across exec, so sleep does not end at SIGTERM either.
  CommandPrinter printer("trap '' TERM; echo $$ > " + quoted("pid") + "; exec sleep 600",
                         [&](std::span<pollfd> fds) {
                           // Giving up only once the number is written ensures that the trap is
                           // already set.
                           if (!testing::fileBytes(pidFile).empty()) return false;
                           return ::poll(fds.data(), fds.size(), -1) >= 0;
                         });
  EXPECT_EQ(testing::failureNumber([&] {
              writeAll(printer, "run\r\n");
              printer.finishRun();
            }),
            24);
  EXPECT_FALSE(printer.isRunning());
  const pid_t command = std::stoi(testing::fileBytes(pidFile));
  EXPECT_TRUE(testing::waitUntil([&] { return ended(command); }));
}

}  // namespace
}  // namespace kasso
