// The real binary in tmux: what a user sees and what the shell gets back.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::TmuxSession;

// The pane's row (from 1) as text.
std::string paneRow(const std::string& capture, int row) {
  std::size_t begin = 0;
  for (int i = 1; i < row && begin != std::string::npos; ++i) {
    begin = capture.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return "";
  return capture.substr(begin, capture.find('\n', begin) - begin);
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(TerminalEndToEnd, QuitLeavesTheFarewellScreenAndStatusZero) {
  TmuxSession::Options options;
  options.before = "cp " KASSO_SOURCE_DIR "/demo/kasso.dat .";
  TmuxSession kasso(options);
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  std::string menu = kasso.capture();
  EXPECT_EQ(paneRow(menu, 2), "╔" + repeated("═", 78) + "╗");
  EXPECT_EQ(paneRow(menu, 20),
            "║              E - Eingabedatei ändern.    =>  kasso.dat  <=                   ║");
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  std::string farewell = kasso.capture();
  EXPECT_EQ(paneRow(farewell, 3), "  Auf Wiedersehen...");
  EXPECT_EQ(paneRow(farewell, 2), "");
  EXPECT_EQ(paneRow(farewell, 24), "");
  EXPECT_EQ(kasso.cursor(), std::make_pair(4, 1));
}

}  // namespace
}  // namespace kasso
