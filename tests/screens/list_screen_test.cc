/*
 * Runs the film list screen against an in-memory world: a test fills the table, queues keys, calls
 * ListScreen and compares the fake screen's rows with rows assembled here. When the keys run out,
 * testing::ScriptEnded is thrown, which stops a list that would otherwise wait for more input; a
 * key that leaves the list makes ListScreen return a ScreenId instead. ScribblingKeys wraps the
 * key script for the tests that ask whether a key redrew anything.
 */
#include "screens/list_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fakes.h"

namespace kasso {
namespace {

// An 80-column row with each text written over blanks from its column, later texts on top.
std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
  // Columns count from 1 while string offsets count from 0, hence column - 1 below. Lengths are in
  // bytes, so the texts have to be ASCII, and a text running past column 80 would lengthen the row
  // and fail the comparison.
  std::string row(80, ' ');
  for (const auto& [column, text] : texts) row.replace(column - 1, text.size(), text);
  return row;
}

const std::string kBlank(80, ' ');

// Rows 0..count-1 hold films, the rest are end markers with empty fields, as after a load.
void fillFilms(FilmTable& table, int count) {
  // Marking the whole table first lets a test refill it with fewer films without old rows showing
  // through. Row 10 becomes "Film 10", "910", "1:10", "N10", so a field taken from the wrong row
  // or column is noticed.
  table.markAllEnded();
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    table[i] = FilmRow{"Film " + n, "9" + n, "1:" + n, "N" + n};
  }
}

// What a page shows for a table row of short fields.
std::string listRow(const FilmRow& film) {
  return placed({{4, film.isEndMarker() ? "" : film.title},
                 {45, film.minutes},
                 {56, film.realTime},
                 {71, film.number}});
}

void expectHeadingAndRule(const Screen& screen) {
  EXPECT_EQ(screen.rowText(1),
            placed({{4, "Filmtitel:"}, {44, "Minuten:"}, {56, "Echtzeit:"}, {70, "Nummer:"}}));
  EXPECT_EQ(screen.rowText(2), " " + std::string(77, '=') + "  ");
}

void expectPage(const Screen& screen, const FilmTable& table, int pageStart) {
  expectHeadingAndRule(screen);
  EXPECT_EQ(screen.rowText(3), kBlank);
  // Films take every second row: k = 0 is on row 4 and k = 9 on row 22, each with a blank row
  // below. pageStart + 9 must still be a table row, so 190 is the last usable start in a table of
  // 200.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(screen.rowText(4 + 2 * k), listRow(table[pageStart + k])) << "row " << k;
    EXPECT_EQ(screen.rowText(5 + 2 * k), kBlank) << "row " << k;
  }
  EXPECT_EQ(screen.rowText(25), kBlank);
}

// Before handing over each key it scribbles on the page and on row 25, so a key that redraws
// (or only clears) the screen leaves a visible trace.
class ScribblingKeys : public KeySource {
 public:
  ScribblingKeys(Screen& screen, std::string_view keys) : screen_(screen), keys_(keys) {}
  std::optional<KeyEvent> nextKey() override {
    // The key is fetched before scribbling, and an empty poll scribbles nothing. After the last
    // key no new marks are made, so what is left of them shows what that key did.
    std::optional<KeyEvent> key = keys_.nextKey();
    if (key) {
      screen_.locate(4, 4);
      screen_.printText("#");
      screen_.locate(25, 80);
      screen_.printText("#");
    }
    return key;
  }
  void waitForInput() override { keys_.waitForInput(); }

 private:
  Screen& screen_;
  testing::ScriptedKeys keys_;
};

struct ListScreenTest : ::testing::Test {
  testing::World world;
  Context& ctx = world.ctx;

  // Runs the list over the keys until they are used up; returns false if it left the screen.
  bool runUntilScriptEnds(std::string_view keys) {
    world.keys.add(keys);
    try {
      ListScreen(ctx);
    } catch (const testing::ScriptEnded&) {
      return true;
    }
    return false;
  }

  // Whether the last key of the script left the page as the key before it had drawn it.
  bool lastKeyLeftPageAlone(std::string_view keys) {
    ScribblingKeys scribbling(world.screen, keys);
    Keyboard keyboard(scribbling);
    Context scribbled = world.with(keyboard);
    EXPECT_THROW(ListScreen(scribbled), testing::ScriptEnded);
    // A new page overwrites the mark in the first title cell; a mere clearing of the screen
    // removes the one in the corner. Both have to survive.
    return world.screen.cell(4, 4).code == '#' && world.screen.cell(25, 80).code == '#';
  }
};

TEST_F(ListScreenTest, HeadingRuleAndColours) {
  fillFilms(world.table, 3);
  ASSERT_TRUE(runUntilScriptEnds(""));
  expectPage(world.screen, world.table, 0);
  for (int column = 2; column <= 78; ++column) EXPECT_EQ(world.screen.cell(2, column).attribute, 2);
  for (auto [row, column] : {std::pair{1, 4}, {1, 70}, {2, 1}, {2, 79}, {4, 4}, {4, 45}, {4, 71}})
    EXPECT_EQ(world.screen.cell(row, column).attribute, 7) << row << "," << column;
  EXPECT_EQ(world.screen.colour(), 7);
  EXPECT_EQ(world.state.lastKey, "");
}

struct PagingCase {
  int films;
  const char* keys;
  int pageStart;  // the page shown once the keys are used up
};

TEST_F(ListScreenTest, PagesWithDownAndUp) {
  // 19 steps of 10 rows lead from page start 0 to 190. The strings are named locals because the
  // cases keep just the pointers from c_str().
  const std::string nineteenDowns = [] {
    std::string keys;
    for (int i = 0; i < 19; ++i) keys += "<Down> ";
    return keys;
  }();
  const std::string twentyOneDowns = nineteenDowns + "<Down> <Down>";
  // Down moves on if the row after the page, pageStart + 10, holds a film. With 25 films the
  // starts are 0, 10 and 20, and the third Down stays because row 30 is an end marker.
  const PagingCase cases[] = {
      {0, "", 0},
      {0, "<Down> <Up>", 0},
      {10, "<Down>", 0},  // row 10 is the end marker
      {11, "<Down>", 10},
      {11, "<Down> <Down>", 10},
      {11, "<Down> <Down> <Up>", 0},
      {25, "<Down> <Down> <Down>", 20},
      {200, nineteenDowns.c_str(), 190},
      {200, twentyOneDowns.c_str(), 190},  // no row follows row 199
      {200, "<Down> <Down> <Up>", 10},     // Up from the third page shows the second
      {200, "<Up> <Up>", 0},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.films) + " films, keys " + c.keys);
    testing::World run;
    fillFilms(run.table, c.films);
    run.keys.add(c.keys);
    EXPECT_THROW(ListScreen(run.ctx), testing::ScriptEnded);
    expectPage(run.screen, run.table, c.pageStart);
  }
}

TEST_F(ListScreenTest, SecondPageOfElevenFilmsShowsRowTenAndBlankTitles) {
  fillFilms(world.table, 11);
  ASSERT_TRUE(runUntilScriptEnds("<Down>"));
  EXPECT_EQ(world.screen.rowText(4),
            placed({{4, "Film 10"}, {45, "910"}, {56, "1:10"}, {71, "N10"}}));
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(world.screen.rowText(row), kBlank) << row;
  EXPECT_EQ(world.screen.rowBytes(6).substr(3, 3), "   ");
}

TEST_F(ListScreenTest, EnterAndEscReturnToTheMenuAndEveryEntryStartsOnPageOne) {
  fillFilms(world.table, 30);
  for (const char* key : {"<Enter>", "<Esc>"}) {
    world.keys.add("<Down> <Down>");
    world.keys.add(key);
    EXPECT_EQ(ListScreen(ctx), ScreenId::MainMenu) << key;
    EXPECT_EQ(world.state.lastKey, key == std::string("<Enter>") ? "\r" : "\x1B");
    EXPECT_EQ(world.screen.rowText(4), listRow(world.table[20])) << key;
  }
  // Repeating the two Downs would not prove the restart, since a list still at row 20 could not
  // move further with 30 films; this run without keys does.
  ASSERT_TRUE(runUntilScriptEnds(""));
  expectPage(world.screen, world.table, 0);
}

TEST_F(ListScreenTest, OtherKeysAreIgnoredAndEachPollIsKept) {
  fillFilms(world.table, 30);
  // H and P matter because an arrow key arrives as a zero byte followed by such a letter (Up is
  // "\0H"); the bare letter must not page.
  ASSERT_TRUE(runUntilScriptEnds("H P h p <A-x> <Left> <F1> <PgDn> <PgUp> <Space> q b"));
  EXPECT_EQ(world.keys.consumed(), 12);
  expectPage(world.screen, world.table, 0);
  EXPECT_EQ(world.state.lastKey, "");  // the empty poll that found the script used up
  // On the second of three pages both directions are open, so a key wrongly taken for Up or Down
  // would redraw.
  for (const char* key : {"H", "P", "<A-x>", "<Right>", "<PgDn>"})
    EXPECT_TRUE(lastKeyLeftPageAlone(std::string("<Down> ") + key)) << key;
}

TEST_F(ListScreenTest, NoRedrawWhenThePageCannotMove) {
  fillFilms(world.table, 10);
  EXPECT_TRUE(lastKeyLeftPageAlone("<Up>"));
  EXPECT_TRUE(lastKeyLeftPageAlone("<Down>"));
  fillFilms(world.table, 200);
  EXPECT_FALSE(lastKeyLeftPageAlone("<Down>"));  // the probe sees a real redraw
  EXPECT_FALSE(lastKeyLeftPageAlone("<Down> <Up>"));
  EXPECT_TRUE(lastKeyLeftPageAlone("<Down> <Up> <Up>"));
  std::string toLastPage;
  for (int i = 0; i < 19; ++i) toLastPage += "<Down> ";
  // The 19th Down still moves, from 180 to 190; the 20th finds no further row.
  EXPECT_FALSE(lastKeyLeftPageAlone(toLastPage));
  EXPECT_TRUE(lastKeyLeftPageAlone(toLastPage + "<Down>"));
}

TEST_F(ListScreenTest, EndMarkerInMidTableShowsItsOtherFields) {
  fillFilms(world.table, 15);
  world.table[3] = FilmRow{"zz", "95", "1:35", "12"};
  // The marker is exactly "zz": capitals or a trailing blank make an ordinary title. Table row 3
  // is on screen row 10, row 4 on 12 and row 5 on 14.
  world.table[4].title = "ZZ";
  world.table[5].title = "zz ";
  ASSERT_TRUE(runUntilScriptEnds(""));
  expectPage(world.screen, world.table, 0);
  EXPECT_EQ(world.screen.rowText(10), placed({{45, "95"}, {56, "1:35"}, {71, "12"}}));
  EXPECT_EQ(world.screen.rowText(12), placed({{4, "ZZ"}, {45, "94"}, {56, "1:4"}, {71, "N4"}}));
  EXPECT_EQ(world.screen.rowText(14), placed({{4, "zz"}, {45, "95"}, {56, "1:5"}, {71, "N5"}}));

  // Down looks only at the row after the page, which holds a film here.
  ASSERT_TRUE(runUntilScriptEnds("<Down>"));
  expectPage(world.screen, world.table, 10);
}

struct LongFieldCase {
  const char* name;
  FilmRow film;
  const char* row4;
  const char* row5;
};

// A field stays on its row while column + length - 1 is at most 80, which allows 77 characters for
// the title (from 4), 36 for the minutes (from 45), 25 for the real time (from 56) and 10 for the
// number (from 71). One more character sends the whole field to column 1 of the row below. A field
// further right covers an earlier one: in the 50-character title, "90" replaces characters 42 and
// 43.
TEST_F(ListScreenTest, LongFieldsOverlapOrMoveToTheRowBelow) {
  const std::string t50 = "Der lange Titel eines Films, der nicht aufhoert...";  // 50 characters
  const std::string t77 = std::string(77, 'T');
  const std::string t78 = std::string(77, 'T') + "U";
  // When title and number both move, both start at (5, 1), and the number covers the title's first
  // 11 characters.
  const LongFieldCase cases[] = {
      {"41-character title touches the minutes",
       {std::string(41, 'T'), "90", "1:30", "7"},
       "   TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT90         1:30           7         ",
       ""},
      {"50-character title shows between the fields",
       {t50, "90", "1:30", "7"},
       "   Der lange Titel eines Films, der nicht au90oert...  1:30           7         ",
       ""},
      {"42-character title with empty minutes",
       {std::string(42, 'T'), "", "", ""},
       "   TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT                                   ",
       ""},
      {"77-character title fills the row",
       {t77, "90", "1:30", "7"},
       "   TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT90TTTTTTTTT1:30TTTTTTTTTTT7TTTTTTTTT",
       ""},
      {"78-character title moves",
       {t78, "90", "1:30", "7"},
       "                                            90         1:30           7         ",
       "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTU  "},
      {"36-character minutes reach the row end",
       {"A", std::string(36, 'm'), "1:30", "7"},
       "   A                                        mmmmmmmmmmm1:30mmmmmmmmmmm7mmmmmmmmm",
       ""},
      {"37-character minutes move",
       {"A", std::string(37, 'm'), "1:30", "7"},
       "   A                                                   1:30           7         ",
       "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"},
      {"25-character real time",
       {"A", "90", std::string(25, 'r'), "7"},
       "   A                                        90         rrrrrrrrrrrrrrr7rrrrrrrrr",
       ""},
      {"26-character real time moves",
       {"A", "90", std::string(26, 'r'), "7"},
       "   A                                        90                        7         ",
       "rrrrrrrrrrrrrrrrrrrrrrrrrr"},
      {"10-character number",
       {"A", "90", "1:30", "1234567890"},
       "   A                                        90         1:30           1234567890",
       ""},
      {"11-character number moves to (5, 1)",
       {"A", "90", "1:30", "12345678901"},
       "   A                                        90         1:30                     ",
       "12345678901"},
      {"moved title under a moved number",
       {t78, "90", "1:30", "12345678901"},
       "                                            90         1:30                     ",
       "12345678901TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTU  "},
  };
  for (const LongFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::World run;
    fillFilms(run.table, 2);
    run.table[0] = c.film;
    EXPECT_THROW(ListScreen(run.ctx), testing::ScriptEnded);
    EXPECT_EQ(run.screen.rowText(4), c.row4);
    EXPECT_EQ(run.screen.rowText(5), placed({{1, c.row5}}));
    EXPECT_EQ(run.screen.rowText(6), listRow(run.table[1]));  // the next film is untouched
  }
}

TEST_F(ListScreenTest, LongFieldOnTheLastListRowMovesToRow23) {
  fillFilms(world.table, 10);
  // Table row 9 is printed on screen row 22, so its moved number lands on row 23. The heading is
  // checked again because a scroll would have pushed it up.
  world.table[9].number = "12345678901";
  ASSERT_TRUE(runUntilScriptEnds(""));
  EXPECT_EQ(world.screen.rowText(22), placed({{4, "Film 9"}, {45, "99"}, {56, "1:9"}}));
  EXPECT_EQ(world.screen.rowText(23), placed({{1, "12345678901"}}));
  expectHeadingAndRule(world.screen);
}

}  // namespace
}  // namespace kasso
