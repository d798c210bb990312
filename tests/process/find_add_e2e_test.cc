// kasso add, find, remove and tapes on the real binary, and the menu program's list after them.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::paneRow;
using testing::shellQuote;

// Three added titles and one search are checked twice: in what find printed, then page by page in
// the running menu program.
TEST(FindAddEndToEnd, AddedFilmsAreFoundAndListedAtTheirPlaces) {
  const std::string kasso = shellQuote(KASSO_BINARY);
  // The adds come before find, so its result includes a film just added. MANN in capitals matches
  // both "Fährmann" and "Mann", so the search ignores case.
  testing::TmuxSession session(testing::onTheDemoCatalogue(
      kasso + " add 'Abenteuer im Schnee' 88 1:28 40 && " + kasso +
      " add 'Der dritte Mann' 104 1:44 31 && " + kasso +
      " add 'Überfall am Südkap' 95 1:35 41 && " + kasso + " find MANN > found"));
  ASSERT_TRUE(testing::waitForMenu(session));
  EXPECT_EQ(testing::fileBytes(session.directory() + "/found"),
            "Der Fährmann                             83         1:23           4\n"
            "Der dritte Mann                          104        1:44           31\n");

  session.sendKeys("b");
  ASSERT_TRUE(session.waitFor("Filmtitel:"));
  std::string page = session.capture();
  // Films stand on every second row from 4 on, ten to a page, so rows 4 and 6 are the first and
  // second film.
  EXPECT_EQ(paneRow(page, 4),
            "   Abendrot über Lübeck                     94         1:34           12");
  EXPECT_EQ(paneRow(page, 6),
            "   Abenteuer im Schnee                      88         1:28           40");
  EXPECT_NE(page.find("   Der dritte Mann                          104        1:44           31"),
            std::string::npos)
      << page;
  // Each wait names a title the page before lacks, so it cannot succeed on the old page. The two
  // films added further up move "Die Brücke von Altenau" from ninth to eleventh, the first of page
  // two, and "Mord im Nachtzug" from nineteenth to twenty-first, the first of page three.
  session.sendKeys("Down");
  ASSERT_TRUE(session.waitFor("Die Brücke von Altenau"));
  session.sendKeys("Down");
  ASSERT_TRUE(session.waitFor("Mord im Nachtzug"));
  session.sendKeys("Down");
  ASSERT_TRUE(session.waitFor("am Südkap"));
  page = session.capture();
  // The demo's 30 films and the three added make 33, so the fourth page holds three: the 32nd on
  // row 6 and the 33rd on row 8.
  EXPECT_EQ(paneRow(page, 6),
            "   Überfall am Nordkap                      109        1:49           30");
  EXPECT_EQ(paneRow(page, 8),
            "   Überfall am Südkap                       95         1:35           41");
  session.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(session));
  session.sendKeys("M-x");
  EXPECT_EQ(session.waitForExit(), 0);
}

TEST(CollectorEndToEnd, RoomOnATapeAFilmTakenOutAndTwoCataloguesSearched) {
  const std::string kasso = shellQuote(KASSO_BINARY);
  // The copy is made first, so the film added to kinder.dat and the removal from kasso.dat each
  // touch one catalogue only. The shell expands *.dat in name order, and the output files lack
  // that ending, so find reads just these two.
  testing::TmuxSession session(testing::onTheDemoCatalogue(
      "cp kasso.dat kinder.dat && " + kasso + " add 'Der Mann im Mond' 90 1:30 40 kinder.dat && " +
      kasso + " tapes --room 1:44 | head -3 > room && " + kasso +
      " remove 'Der Schatz im Moor' 2> removed && " + kasso + " find mann *.dat > found"));
  ASSERT_TRUE(testing::waitForMenu(session));
  // The fullest tapes that still hold 1:44 first, on tapes of 240 minutes.
  EXPECT_EQ(testing::fileBytes(session.directory() + "/room"),
            "5: 1 film, 118 minutes, 122 left\n"
            "24: 1 film, 115 minutes, 125 left\n"
            "1: 1 film, 112 minutes, 128 left\n");
  // The message is caught from standard error, where remove reports what it took out.
  EXPECT_EQ(testing::fileBytes(session.directory() + "/removed"),
            "kasso remove: kasso.dat: removed \"Der Schatz im Moor\" (91, 1:31, number 22)\n");
  // With several catalogues each line starts with its file's name.
  EXPECT_EQ(testing::fileBytes(session.directory() + "/found"),
            "kasso.dat: Der Fährmann                             83         1:23           4\n"
            "kinder.dat: Der Fährmann                             83         1:23           4\n"
            "kinder.dat: Der Mann im Mond                         90         1:30           40\n");

  session.sendKeys("b");
  ASSERT_TRUE(session.waitFor("Filmtitel:"));
  const std::string page = session.capture();
  // The films after it have moved up one row.
  EXPECT_EQ(paneRow(page, 16),
            "   Der Kommissar und die Möwe               105        1:45           9");
  // "Die Brücke von Altenau" was the ninth film, on row 20; with the removed one gone it is the
  // eighth, on row 18.
  EXPECT_EQ(paneRow(page, 18),
            "   Die Brücke von Altenau                   118        1:58           5");
  EXPECT_EQ(page.find("Schatz"), std::string::npos) << page;
  session.sendKeys("Escape");
  ASSERT_TRUE(testing::waitForMenu(session));
  session.sendKeys("M-x");
  EXPECT_EQ(session.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
