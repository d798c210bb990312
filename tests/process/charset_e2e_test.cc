// The real binary in the character set of its locale: an ISO-8859-1 terminal gets its glyphs
// in Latin-1 and the frame in xterm's line-drawing set, and what is typed there is read in
// Latin-1; the POSIX locale keeps UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/pty_program.h"
#include "support/terminal_stream.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::PtyProgram;
using testing::TerminalStream;

using testing::kLatin1;
using testing::latin1Locale;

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

// What kasso with the words writes on standard output and then on standard error, in a scratch
// directory with the catalogue kasso.dat (the demo's), under the settings and the build's
// translations.
std::string commandSays(const std::vector<std::string>& settings, const std::string& words,
                        const std::string& catalogue = testing::fileBytes(KASSO_SOURCE_DIR
                                                                          "/demo/kasso.dat")) {
  testing::ScratchDirectory scratch("kasso-charset");
  std::ofstream(scratch.path + "/kasso.dat", std::ios::binary) << catalogue;
  std::string environment = "KASSO_LOCALEDIR=" + testing::shellQuote(KASSO_BUILD_LOCALES);
  for (const std::string& setting : settings) environment += " " + testing::shellQuote(setting);
  return testing::runShell("cd " + testing::shellQuote(scratch.path) +
                           " && env -u LANGUAGE -u LANG -u LC_MESSAGES " + environment + " " +
                           testing::shellQuote(KASSO_BINARY) + " " + words + " 2>err; cat err");
}

TEST(CharsetEndToEnd, TheCommandsWriteTheirLinesAndMessagesInTheCharacterSetOfTheLocale) {
  testing::ScratchDirectory locales("kasso-locales");
  const std::vector<std::string> latin1 = latin1Locale(locales.path);
  ASSERT_FALSE(latin1.empty()) << "no " << kLatin1 << " locale, and localedef made none";
  const std::string found = commandSays(latin1, "find mann");
  EXPECT_TRUE(found.starts_with("Der F\xe4hrmann ")) << found;
  EXPECT_EQ(found.find('\xc3'), std::string::npos) << "no UTF-8 in " << found;
  EXPECT_EQ(commandSays(latin1, "import nix.csv"),
            "kasso: nix.csv: Datei nicht gefunden oder keine regul\xe4re Datei\n");
  EXPECT_NE(commandSays(latin1, "list").find("\n\xc4rger im Paradies "), std::string::npos);
  // Quotation marks that Latin-1 lacks, as the locale transliterates them.
  const std::string usage = commandSays(latin1, "--frobnicate");
  EXPECT_EQ(usage,
            "kasso: unbekannte Option \xbb--frobnicate\xab\n\xbbkasso --help\xab gibt weitere "
            "Informationen.\n");
  // A UTF-8 locale keeps UTF-8.
  EXPECT_TRUE(commandSays({"LC_ALL=C.UTF-8", "LANGUAGE=de"}, "find mann")
                  .starts_with("Der F\u00e4hrmann "));
}

// Whether a message holds a byte that an 8-bit terminal takes for a C1 control.
bool holdsC1Byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char byte) {
    return static_cast<unsigned char>(byte) >= 0x80 && static_cast<unsigned char>(byte) < 0xA0;
  });
}

TEST(CharsetEndToEnd, AMessageEscapesWhatTheLocalesSetLacks) {
  testing::ScratchDirectory locales("kasso-locales");
  const std::vector<std::string> latin1 = latin1Locale(locales.path);
  ASSERT_FALSE(latin1.empty()) << "no " << kLatin1 << " locale, and localedef made none";
  // A stranger's title with the glyph at 0xBE, U+255B: its UTF-8 ends in 0x9B, the CSI of an
  // 8-bit terminal, and "31m" after it would turn the terminal red.
  const std::string said = commandSays(latin1, "add Neu 90 1:30 7",
                                       "K\x94nig \xBE"
                                       "31m,90,1:30,7\r\n");
  EXPECT_EQ(said, "kasso add: unter Nummer 7 steht auch \"K\xf6nig \\u255b31m\"\n");
  EXPECT_FALSE(holdsC1Byte(said)) << said;
}

}  // namespace
}  // namespace kasso
