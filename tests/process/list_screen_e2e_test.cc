// The list on the real binary in tmux: paging through the demo catalogue and back.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::paneRow;
using testing::TmuxSession;

TEST(ListScreenEndToEnd, PagesThroughTheDemoCatalogueAndBack) {
  TmuxSession kasso(testing::onTheDemoCatalogue());
  ASSERT_TRUE(testing::waitForMenu(kasso));

  kasso.sendKeys("b");
  ASSERT_TRUE(kasso.waitFor("Filmtitel:"));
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
  ASSERT_TRUE(kasso.waitFor("Die Nacht der Lichter"));
  kasso.sendKeys("Down");
  ASSERT_TRUE(kasso.waitFor("Rückkehr nach Hamburg"));
  page = kasso.capture();
  EXPECT_EQ(paneRow(page, 4),
            "   Rückkehr nach Hamburg                    93         1:33           17");
  EXPECT_EQ(paneRow(page, 22),
            "   Überfall am Nordkap                      109        1:49           30");

  // The 30 films end on this page, so Down does nothing: the Up after it shows the second
  // page, where a taken Down would have led back to this one.
  kasso.sendKeys("Down");
  kasso.sendKeys("Up");
  ASSERT_TRUE(kasso.waitFor("Die Nacht der Lichter"));
  EXPECT_EQ(paneRow(kasso.capture(), 4),
            "   Die Nacht der Lichter                    99         1:39           2");
  kasso.sendKeys("Up");
  ASSERT_TRUE(kasso.waitFor("Abendrot über Lübeck"));

  kasso.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(kasso.directory() + "/kasso.dat"),
            fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat"))
      << "the list changes nothing in the catalogue";
}

}  // namespace
}  // namespace kasso
