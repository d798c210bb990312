// The list on the real binary in tmux: paging through the demo catalogue and back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::TmuxSession;

// The pane's row (from 1) as text.
std::string paneRow(const std::string& capture, int row) {
  std::istringstream lines(capture);
  std::string line;
  for (int i = 0; i < row && std::getline(lines, line); ++i) {
  }
  return line;
}

std::string fileBytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

TEST(ListScreenEndToEnd, PagesThroughTheDemoCatalogueAndBack) {
  TmuxSession::Options options;
  options.before = "cp " KASSO_SOURCE_DIR "/demo/kasso.dat .";
  TmuxSession kasso(options);
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();

  kasso.sendKeys("b");
  ASSERT_TRUE(kasso.waitFor("Filmtitel:")) << kasso.capture();
  std::string page = kasso.capture();
  EXPECT_EQ(paneRow(page, 1),
            "   Filmtitel:                              Minuten:    Echtzeit:     Nummer:");
  EXPECT_EQ(paneRow(page, 2), " " + std::string(77, '='));
  EXPECT_NE(kasso.captureWithColours().find("\x1B[32m" + std::string(77, '=')), std::string::npos)
      << "the rule is green";
  EXPECT_EQ(paneRow(page, 4),
            "   Abendrot über Lübeck                     94         1:34           12");
  EXPECT_EQ(paneRow(page, 22),
            "   Die Gärten von Sanssouci                 76         1:16           18");

  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Die Nacht der Lichter")) << kasso.capture();
  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Rückkehr nach Hamburg")) << kasso.capture();
  page = kasso.capture();
  EXPECT_EQ(paneRow(page, 4),
            "   Rückkehr nach Hamburg                    93         1:33           17");
  EXPECT_EQ(paneRow(page, 22),
            "   Überfall am Nordkap                      109        1:49           30");

  // The 30 films end on this page, so Down does nothing: the Up after it shows the second
  // page, where a taken Down would have led back to this one.
  kasso.sendKeys("Down");
  kasso.sendKeys("Up");
  ASSERT_TRUE(kasso.waitFor("Die Nacht der Lichter")) << kasso.capture();
  EXPECT_EQ(paneRow(kasso.capture(), 4),
            "   Die Nacht der Lichter                    99         1:39           2");
  kasso.sendKeys("Up");
  ASSERT_TRUE(kasso.waitFor("Abendrot über Lübeck")) << kasso.capture();

  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor("Version 3.3")) << kasso.capture();
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"),
            fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat"))
      << "the list changes nothing in the catalogue";
}

}  // namespace
}  // namespace kasso
