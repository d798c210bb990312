// What the real binary sends to paint its screens: a typed character costs its one byte, and
// a screen built up frame by frame looks exactly as the same screen painted whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
using testing::TmuxSession;

TEST(PainterEndToEnd, ATitleTypedIntoItsFieldCostsOneBytePerCharacter) {
  testing::ScratchDirectory scratch("kasso-typing");
  std::filesystem::copy_file(KASSO_SOURCE_DIR "/demo/kasso.dat", scratch.path + "/kasso.dat");
  PtyProgram::Options options;
  options.directory = scratch.path;
  options.program = KASSO_BINARY;
  PtyProgram kasso(options);
  ASSERT_TRUE(kasso.started());
  TerminalStream terminal;
  auto waitFor = [&](std::string_view text) {
    return terminal.shows(text) || kasso.readUntil([&](std::string_view fresh) {
      terminal.feed(fresh);
      return terminal.shows(text);
    });
  };
  ASSERT_TRUE(testing::waitForMenu(waitFor)) << terminal.screen();
  kasso.send("n");
  ASSERT_TRUE(waitFor("Geben Sie die Nummer")) << terminal.screen();
  kasso.send("1\r");
  // The title field is ready once its cursor is shown.
  ASSERT_TRUE(kasso.readUntil([&](std::string_view fresh) {
    terminal.feed(fresh);
    return terminal.shows("Sie übereschreiben") && terminal.cursorShown();
  })) << terminal.screen();

  const std::string title = "Der dritte Mann";
  std::string sent;
  for (char c : title) {
    kasso.send(std::string(1, c));
    const std::size_t before = sent.size();
    ASSERT_TRUE(kasso.readUntil([&](std::string_view fresh) {
      sent += fresh;
      return sent.size() > before;
    }));
  }
  EXPECT_EQ(sent, title);
  terminal.feed(sent);
  EXPECT_TRUE(terminal.shows("Der dritte Mann"));
  EXPECT_TRUE(terminal.violations().empty()) << terminal.firstViolations();

  kasso.send("\x03");  // Ctrl+C in a field ends the program without saving
  EXPECT_TRUE(kasso.readToEnd([](std::string_view) {}));
  EXPECT_TRUE(kasso.waitForExit().has_value());
}

TEST(PainterEndToEnd, ScreensPaintedPieceByPieceLookAsWhenPaintedWhole) {
  TmuxSession kasso(testing::onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("b");
  ASSERT_TRUE(kasso.waitFor("Abendrot über Lübeck"));
  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Die Nacht der Lichter"));
  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Überfall am Nordkap"));
  kasso.sendKeys("Up");
  // Shrinking below 80x25 and growing again makes the program paint everything anew.
  ASSERT_TRUE(testing::repaintsAfterShrinking(kasso, "Die Nacht der Lichter"));

  kasso.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("n");
  ASSERT_TRUE(kasso.waitFor("Geben Sie die Nummer"));
  kasso.sendKeys("1 Enter");
  ASSERT_TRUE(kasso.waitFor("Sie übereschreiben"));
  kasso.sendText("Der dritte Mann");
  ASSERT_TRUE(kasso.waitFor("Der dritte Mann"));
  kasso.sendKeys("BSpace Home DC DC Right IC");
  kasso.sendText("xy");
  ASSERT_TRUE(kasso.waitFor("rxy dritte Ma"));
  const std::pair<int, int> cursor = kasso.cursor();
  ASSERT_TRUE(testing::repaintsAfterShrinking(kasso, "rxy dritte Ma"));
  EXPECT_EQ(kasso.cursor(), cursor);
  kasso.sendKeys("C-c");
  EXPECT_TRUE(kasso.waitForExit().has_value());
}

}  // namespace
}  // namespace kasso
