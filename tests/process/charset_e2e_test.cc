// The real binary in the character set of its locale: an ISO-8859-1 terminal gets its glyphs
// in Latin-1 and the frame in xterm's line-drawing set, and what is typed there is read in
// Latin-1; the POSIX locale keeps UTF-8.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pty_program.h"
#include "support/terminal_stream.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::PtyProgram;
using testing::TerminalStream;

constexpr const char* kLatin1 = "de_DE.ISO-8859-1";

// The settings for a German Latin-1 locale: the system's own, or one made with localedef in
// `directory` where the system has none. Empty when neither can be had.
std::vector<std::string> latin1Locale(const std::string& directory) {
  std::vector<std::string> settings = {std::string("LC_ALL=") + kLatin1};
  const std::string installed =
      std::string("LC_ALL=") + kLatin1 + " locale charmap 2>/dev/null | grep -qx ISO-8859-1";
  if (std::system(installed.c_str()) == 0) return settings;
  const std::string made = "localedef -i de_DE -f ISO-8859-1 " +
                           testing::shellQuote(directory + "/" + kLatin1) + " 2>/dev/null";
  if (std::system(made.c_str()) != 0) return {};
  settings.push_back("LOCPATH=" + directory);
  return settings;
}

// kasso started on a copy of the demo catalogue in xterm's terminal type.
struct LocaleRun {
  testing::ScratchDirectory scratch{"kasso-charset"};
  std::unique_ptr<PtyProgram> kasso;
  TerminalStream terminal;

  LocaleRun(std::vector<std::string> settings, TerminalStream::Charset charset)
      : terminal(charset) {
    std::filesystem::copy_file(KASSO_SOURCE_DIR "/demo/kasso.dat", scratch.path + "/kasso.dat");
    PtyProgram::Options options;
    options.directory = scratch.path;
    options.program = KASSO_BINARY;
    options.environment = std::move(settings);
    options.environment.push_back("TERM=xterm");
    kasso = std::make_unique<PtyProgram>(options);
  }

  bool waitFor(std::string_view text) {
    return terminal.shows(text) || kasso->readUntil([&](std::string_view fresh) {
      terminal.feed(fresh);
      return terminal.shows(text);
    });
  }
  bool waitForBells(int count) {
    return terminal.bells() >= count || kasso->readUntil([&](std::string_view fresh) {
      terminal.feed(fresh);
      return terminal.bells() >= count;
    });
  }
  void end(std::string_view keys) {
    kasso->send(keys);
    kasso->readToEnd([&](std::string_view fresh) { terminal.feed(fresh); });
    EXPECT_EQ(kasso->waitForExit(), 0);
  }
};

std::string repeated(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

TEST(CharsetEndToEnd, TheMenuIsDrawnInTheCharacterSetOfTheLocale) {
  testing::ScratchDirectory locales("kasso-locales");
  const std::vector<std::string> latin1 = latin1Locale(locales.path);
  ASSERT_FALSE(latin1.empty()) << "no " << kLatin1 << " locale, and localedef made none";
  struct Case {
    std::vector<std::string> settings;
    TerminalStream::Charset charset;
    std::string frameTop;
    std::string bannerStart;  ///< row 5 from the frame's side on
  };
  const std::vector<Case> cases = {
      {{"LC_ALL=C"},
       TerminalStream::Charset::Utf8,
       "╔" + repeated("═", 78) + "╗",
       "║        █  █  ██"},
      {{"LC_ALL=POSIX"},
       TerminalStream::Charset::Utf8,
       "╔" + repeated("═", 78) + "╗",
       "║        █  █  ██"},
      // xterm's line-drawing set has no solid block: its checker board stands in.
      {latin1, TerminalStream::Charset::Latin1, "┌" + repeated("─", 78) + "┐", "│        ▒  ▒  ▒▒"},
  };
  for (const Case& c : cases) {
    LocaleRun run(c.settings, c.charset);
    ASSERT_TRUE(run.kasso->started());
    ASSERT_TRUE(run.waitFor("E - Eingabedatei ändern.")) << c.settings[0] << run.terminal.screen();
    EXPECT_EQ(run.terminal.row(2), c.frameTop) << c.settings[0];
    EXPECT_TRUE(run.terminal.row(5).starts_with(c.bannerStart)) << c.settings[0] << "\n"
                                                                << run.terminal.row(5);
    EXPECT_FALSE(run.terminal.lineDrawing()) << c.settings[0];
    run.end("\x1bx");
    EXPECT_TRUE(run.terminal.violations().empty())
        << c.settings[0] << run.terminal.firstViolations();
  }
}

TEST(CharsetEndToEnd, ATitleTypedInLatin1IsSavedAsTypedAndACharacterCodePage437LacksRings) {
  testing::ScratchDirectory locales("kasso-locales");
  std::vector<std::string> latin1 = latin1Locale(locales.path);
  ASSERT_FALSE(latin1.empty()) << "no " << kLatin1 << " locale, and localedef made none";
  LocaleRun run(latin1, TerminalStream::Charset::Latin1);
  ASSERT_TRUE(testing::waitForMenu(run)) << run.terminal.screen();
  run.kasso->send("n");
  ASSERT_TRUE(run.waitFor("Geben Sie die Nummer")) << run.terminal.screen();
  run.kasso->send("1\r");
  ASSERT_TRUE(run.waitFor("Sie übereschreiben")) << run.terminal.screen();
  // "Grüße aus Köln" in Latin-1, with an ¤ between that code page 437 lacks (ø would be
  // xterm's Alt+X).
  run.kasso->send("Gr\xfc\xdf\xa4");
  ASSERT_TRUE(run.waitForBells(1)) << run.terminal.screen();
  run.kasso->send("e aus K\xf6ln\r99\r1:39\r");
  ASSERT_TRUE(testing::waitForMenu(run)) << run.terminal.screen();
  run.end("q");
  EXPECT_EQ(run.terminal.bells(), 1);
  EXPECT_TRUE(run.terminal.violations().empty()) << run.terminal.firstViolations();
  EXPECT_NE(testing::fileBytes(run.scratch.path + "/kasso.dat")
                .find("Gr\x81\xe1"
                      "e aus K\x94ln,99,1:39,1\r\n"),
            std::string::npos)
      << testing::fileBytes(run.scratch.path + "/kasso.dat");
}

}  // namespace
}  // namespace kasso
