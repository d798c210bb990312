/*
 * Checks how raw terminal bytes become readable key lines. The reader tests pass byte strings
 * through feed(), then call flushPending() for bytes that might still grow into a longer sequence,
 * and compare the lines with fixed text. The others check the note for multiplexers and run the
 * real binary in tmux, reading both its screen and its report.
 */
#include "platform/terminal/key_diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

std::vector<std::string> lines(const std::vector<KeyReading>& readings) {
  std::vector<std::string> out;
  for (const KeyReading& reading : readings) out.push_back(describeReading(reading));
  return out;
}

// Each key press with the bytes it came in, however the reads cut them; a sequence of no key
// is shown too, and a lone Esc once its time is up.
TEST(KeyReader, GivesEachKeyWithItsBytes) {
  const std::string bytes = "a\x1b[1;5D\x1b\x1b[D\xc3\xa4\x1bx\x1b";
  const std::vector<std::string> expected = {
      "a               97          61",          "<C-Left>        0 115       1b 5b 31 3b 35 44",
      "(no key)                    1b 1b 5b 44", "<x84>           132         c3 a4",
      "<A-x>           0 45        1b 78",       "<Esc>           27          1b",
  };
  // Both ends are included, so one of the two feeds may be empty. A split at 8 ends the first read
  // on the first Esc of 1b 1b 5b 44, and a split at 12 parts c3 from a4; neither may change the
  // lines.
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    KeyReader reader({});
    std::vector<std::string> shown = lines(reader.feed(bytes.substr(0, split)));
    for (const std::string& line : lines(reader.feed(bytes.substr(split)))) shown.push_back(line);
    // The last Esc could still begin a sequence, so feed() holds it back and only the flush gives
    // it out.
    EXPECT_TRUE(reader.hasPending());
    for (const std::string& line : lines(reader.flushPending())) shown.push_back(line);
    EXPECT_EQ(shown, expected) << "split at " << split;
  }
}

TEST(KeyReader, ReadsTheTerminalsOwnSequencesAndTwoEscsAtOnce) {
  KeyReader reader({{"\x1b[P", scan::kF1}});
  // Two Escs can open a longer sequence, as 1b 1b 5b 44 does above, so only F1 comes out before
  // the flush.
  EXPECT_EQ(lines(reader.feed("\x1b[P\x1b\x1b")),
            std::vector<std::string>{"<F1>            0 59        1b 5b 50"});
  EXPECT_EQ(lines(reader.flushPending()),
            std::vector<std::string>{"<Esc> <Esc>     27, 27      1b 1b"});
  EXPECT_TRUE(reader.flushPending().empty());
}

// Inside a multiplexer the diagnostic says what the terminal outside must do for Alt.
TEST(KeyDiagnostic, InsideAMultiplexerSaysHowAltMustBeSet) {
  struct Case {
    std::string_view term;
    bool tmux, screen, note;
  };
  const Case cases[] = {
      {"xterm-256color", false, false, false},
      {"linux", false, false, false},
      {"tmux-256color", false, false, true},
      {"screen.xterm-256color", false, false, true},
      {"xterm", true, false, true},
      {"xterm", false, true, true},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> note = multiplexerNote(c.term, c.tmux, c.screen);
    EXPECT_EQ(!note.empty(), c.note) << c.term;
    for (const std::string& line : note) EXPECT_LE(line.size(), 80u) << line;
  }
}

// The real binary: the keys on screen and, for a report, on standard error; Esc twice ends.
TEST(KeyDiagnostic, ShowsTheKeysUntilEscTwice) {
  testing::TmuxSession::Options options;
  options.command = testing::shellQuote(KASSO_BINARY) + " --keys 2> keys.txt";
  testing::TmuxSession kasso(options);
  ASSERT_TRUE(kasso.waitFor("Esc twice ends"));
  kasso.sendKeys("Home");
  ASSERT_TRUE(kasso.waitFor("<Home>"));
  kasso.sendKeys("M-Left");
  ASSERT_TRUE(kasso.waitFor("(no key)"));
  // The second Esc is sent only once the first is on screen, so they arrive as two readings; read
  // together they would make the single line "<Esc> <Esc>" and the end of the report would not
  // match.
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor("<Esc>"));
  kasso.sendKeys("Escape");
  EXPECT_EQ(kasso.waitForExit(), 0) << kasso.capture();
  const std::string report = testing::fileBytes(kasso.directory() + "/keys.txt");
  EXPECT_NE(report.find("kasso reads U+00F8 as Alt+X"), std::string::npos) << report;
  EXPECT_NE(report.find("\n<Home>          0 71"), std::string::npos) << report;
  EXPECT_NE(report.find("\n(no key)                    1b 5b 31 3b 33 44\n"), std::string::npos)
      << report;
  EXPECT_TRUE(report.ends_with("<Esc>           27          1b\n<Esc>           27          1b\n"))
      << report;
}

}  // namespace
}  // namespace kasso
