/*
 * Runs ReplaceFilm with scripted keys and checks the film table and the 80-column screen. A test
 * fills the table, queues keys and runs the command either to its return or until it wants a key
 * that is not there, which leaves the screen as it stood at that prompt. The keys give number,
 * title, minutes and real time in this order; an unknown or empty number or an empty title ends
 * the command early. The new film keeps the old number but moves to its place by title.
 */
#include "screens/replace_film.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "support/fakes.h"

namespace kasso {
namespace {

const std::string kRule(74, '-');
const std::string kNumberPrompt =
    toCp437("Geben Sie die Nummer des Filmes ein, der überschrieben werden soll: ");
const std::string kCorrection = "Korrigieren Sie die Eingabe";

struct ReplaceTest : ::testing::Test {
  testing::World world;
  Screen& screen = world.screen;
  FilmTable& table = world.table;

  // The films as a load leaves them: the rows after them are end-marker rows.
  void films(const std::vector<FilmRow>& rows) {
    table.markAllEnded();
    for (std::size_t i = 0; i < rows.size(); ++i) table[static_cast<int>(i)] = rows[i];
  }
  // The numbers follow the starting rows, so a film can still be traced by its number after the
  // rows have moved.
  void titledFilms(const std::vector<std::string>& titles) {
    std::vector<FilmRow> rows;
    for (std::size_t i = 0; i < titles.size(); ++i)
      rows.push_back({toCp437(titles[i]), "90", "1:30", std::to_string(i + 1)});
    films(rows);
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (int row = 0; row < table.filmCount(); ++row) out.push_back(fromCp437(table[row].title));
    return out;
  }
  ScreenId run(std::string_view keys) {
    world.keys.add(keys);
    return ReplaceFilm(world.ctx);
  }
  // Runs until the command waits for a key that the script does not hold.
  void runUntilWaiting(std::string_view keys) {
    world.keys.add(keys);
    EXPECT_THROW(ReplaceFilm(world.ctx), testing::ScriptEnded);
  }
  // Row and column count from 1, the string from 0. The result is CP437 with one byte a cell, so
  // expected text with umlauts has to go through toCp437.
  std::string cells(int row, int column, std::size_t length) const {
    return screen.rowBytes(row).substr(static_cast<std::size_t>(column - 1), length);
  }
};

// Keys that type a text, one key per character (blanks as <Space>).
std::string typed(std::string_view utf8) {
  std::string keys;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // UTF-8 continuation bytes have the form 10xxxxxx and belong to the byte before them, so "Ä"
    // (C3 84) is one key. "Är" gives "Ä r ", with a blank after each key.
    std::size_t length = 1;
    while (pos + length < utf8.size() && (utf8[pos + length] & 0xC0) == 0x80) ++length;
    std::string_view glyph = utf8.substr(pos, length);
    keys += glyph == " " ? std::string("<Space>") : std::string(glyph);
    keys += ' ';
    pos += length;
  }
  return keys;
}

// The minutes are always 120 and the real time 2:00. typed ends with a blank, so "<Enter>" can
// follow it directly.
std::string replaceKeys(std::string_view number, std::string_view title) {
  return typed(number) + "<Enter> " + typed(title) + "<Enter> 1 2 0 <Enter> 2 : 0 0 <Enter>";
}

TEST_F(ReplaceTest, NewFilmSinksToItsPlaceByTitle) {
  struct Case {
    std::vector<std::string> before;  // numbered 1, 2, ...
    const char* number;
    const char* title;
    std::vector<std::string> after;
  };
  const std::vector<std::string> abcd = {"Alien", "Brazil", "Casablanca", "Dune"};
  // The order is by CP437 byte: a blank before digits, capitals before small letters, and Ä (8E)
  // and ß (E1) after z (7A). A title that is the beginning of another comes first, as "Alie"
  // before "Alien".
  const Case cases[] = {
      {abcd, "2", "Delta", {"Alien", "Casablanca", "Delta", "Dune"}},
      {abcd, "4", "Amadeus", {"Alien", "Amadeus", "Brazil", "Casablanca"}},
      {abcd, "1", "Zulu", {"Brazil", "Casablanca", "Dune", "Zulu"}},
      {abcd, "3", "Aaron", {"Aaron", "Alien", "Brazil", "Dune"}},
      {abcd, "4", "Alien 2", {"Alien", "Alien 2", "Brazil", "Casablanca"}},
      {abcd, "4", "Alie", {"Alie", "Alien", "Brazil", "Casablanca"}},
      {{"Brazil", "Casablanca"}, "1", "Zorro", {"Casablanca", "Zorro"}},
      {{"Alien", "alien"}, "1", "Zorro", {"Zorro", "alien"}},
      {{"Alien", "alien"}, "1", "Ärger", {"alien", "Ärger"}},
      {{"Zorro", "alien"}, "1", "ßalt", {"alien", "ßalt"}},
      {{"A1", "B"}, "2", "A 1", {"A 1", "A1"}},
      {{"Only"}, "1", "New", {"New"}},
      // Rows above the insertion point are not examined: an unsorted table stays unsorted.
      {{"Dune", "Alien", "Brazil"}, "3", "Casablanca", {"Dune", "Alien", "Casablanca"}},
  };
  for (const Case& c : cases) {
    titledFilms(c.before);
    // Replacing takes one film out and puts one in, so the count must hold and the row behind the
    // last film must stay a marker.
    const int count = table.filmCount();
    EXPECT_EQ(run(replaceKeys(c.number, c.title)), ScreenId::MainMenu) << c.title;
    EXPECT_EQ(titles(), c.after) << c.title;
    EXPECT_EQ(table.filmCount(), count) << c.title;
    EXPECT_TRUE(table[count].isEndMarker()) << c.title;
  }
}

TEST_F(ReplaceTest, NewFilmKeepsTheNumberAndTakesTheTypedFields) {
  films({{"Alien", "117", "1:57", "A1"}, {"Brazil", "142", "2:22", "b 2"}, {"Dune", "", "", "7"}});
  // The quotes are not part of the number, but the blank inside them is. The second Enter in a row
  // leaves the minutes empty, which is stored and, unlike an empty title, does not end the
  // command.
  EXPECT_EQ(run("\" b <Space> 2 \" <Enter> C a s a b l a n c a <Enter> <Enter> 1 : 4 2 <Enter>"),
            ScreenId::MainMenu);
  EXPECT_EQ(table[0], (FilmRow{"Alien", "117", "1:57", "A1"}));
  EXPECT_EQ(table[1], (FilmRow{"Casablanca", "", "1:42", "b 2"}));
  EXPECT_EQ(table[2], (FilmRow{"Dune", "", "", "7"}));
}

TEST_F(ReplaceTest, EqualTitlesGoBelowTheirEquals) {
  // The numbers tell the equal titles apart: film 1 leaves row 0, films 2 and 3 move up, and it
  // lands behind both in row 2.
  films({{"Alien", "1", "1", "1"},
         {"Casablanca", "2", "2", "2"},
         {"Casablanca", "3", "3", "3"},
         {"Dune", "4", "4", "4"}});
  run(replaceKeys("1", "Casablanca"));
  std::vector<std::string> numbers;
  for (int row = 0; row < 4; ++row) numbers.push_back(table[row].number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"2", "3", "1", "4"}));
  EXPECT_EQ(table[2].title, "Casablanca");
}

TEST_F(ReplaceTest, FullTableWithoutEndMarker) {
  std::vector<FilmRow> rows;
  for (int i = 0; i < FilmTable::kRows; ++i) {
    // Adding 1000 and dropping the first digit pads to three digits: 7 gives 1007 and then "007",
    // so text order is number order.
    std::string title = std::to_string(1000 + i).substr(1);
    rows.push_back({"t" + title, "", "", std::to_string(i)});
  }
  for (int i = 0; i < FilmTable::kRows; ++i) table[i] = rows[static_cast<std::size_t>(i)];
  ASSERT_EQ(table.filmCount(), 200);

  // "u" sorts behind all the "t" titles, so the film of row 0 ends in row 199 and the other 199
  // move up by one.
  run(replaceKeys("0", "u"));
  EXPECT_EQ(table[199], (FilmRow{"u", "120", "2:00", "0"}));
  EXPECT_EQ(table[0].title, "t001");

  // Taking t006 out moves t007 to t050 up one row. So t050 goes from row 49 to 48, t0505 takes row
  // 49, and t051 stays in row 50.
  run(replaceKeys("6", "t0505"));  // row 5 holds t006 now; the new one sinks below t050
  EXPECT_EQ(table[48].title, "t050");
  EXPECT_EQ(table[49].title, "t0505");
  EXPECT_EQ(table[50].title, "t051");
  EXPECT_EQ(table[199].title, "u");
  EXPECT_EQ(table.filmCount(), 200);
}

TEST_F(ReplaceTest, NumberSearchIsExactAndCoversTheFilmsOnly) {
  struct Case {
    const char* keys;
    const char* found;  // nullptr: no film has the number
  };
  // Blanks around an unquoted number are dropped, while blanks inside quotes count, so the stored
  // " 9" is found by the quoted form and not by a plain 9.
  const Case cases[] = {
      {"7", "Brazil"},  // the first of two films with one number
      {"<Space> 2 <Space>", "Alien"},
      {"9", nullptr},  // stored with a blank before it
      {"\" <Space> 9 \"", "Dune"},
      {"d", nullptr},
      {"5", nullptr},  // only a row after the end marker has it
  };
  for (const Case& c : cases) {
    // The row titled zz is the end marker, so neither it nor the Ghost row behind it may be found
    // by the number 5.
    films({{"Alien", "", "", "2"},
           {"Brazil", "", "", "7"},
           {"Casablanca", "", "", "7"},
           {"Dune", "", "", " 9"},
           {"zz", "", "", "5"},
           {"Ghost", "", "", "5"}});
    const FilmTable before = table;
    if (c.found == nullptr) {
      EXPECT_EQ(run(std::string(c.keys) + " <Enter> x"), ScreenId::MainMenu) << c.keys;
      EXPECT_EQ(world.keyboard.pollKey(), "x") << c.keys;          // the command took no more keys
      EXPECT_EQ(cells(4, 4, 74), std::string(74, ' ')) << c.keys;  // blanked before the search
      EXPECT_EQ(cells(5, 4, 74), std::string(74, ' ')) << c.keys;
    } else {
      runUntilWaiting(std::string(c.keys) + " <Enter>");
      // The label has 20 bytes and the title is padded to 20, which makes 40 cells and shows that
      // nothing follows the title.
      EXPECT_EQ(cells(7, 8, 40), toCp437("Sie übereschreiben: ") + c.found +
                                     std::string(20 - std::string_view(c.found).size(), ' '))
          << c.keys;
    }
    for (int row = 0; row < FilmTable::kRows; ++row) EXPECT_EQ(table[row], before[row]);
  }
}

TEST_F(ReplaceTest, EmptyNumberReturnsAtOnce) {
  titledFilms({"Alien"});
  EXPECT_EQ(run("<Space> <Enter> x"), ScreenId::MainMenu);
  EXPECT_EQ(world.keys.left(), 1u);
  EXPECT_EQ(cells(4, 4, 74), kRule);  // the rule of row 4 was not blanked
  EXPECT_EQ(titles(), std::vector<std::string>{"Alien"});
}

TEST_F(ReplaceTest, EmptyTitleReturnsWithoutAskingForMinutes) {
  titledFilms({"Alien", "Brazil"});
  EXPECT_EQ(run("2 <Enter> <Space> <Space> <Enter> 9 <Enter>"), ScreenId::MainMenu);
  EXPECT_EQ(world.keys.left(), 2u);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Alien", "Brazil"}));
  EXPECT_EQ(table[1].number, "2");
}

TEST_F(ReplaceTest, ScreenWithItsPositionsAndColours) {
  titledFilms({"Alien", "Brazil"});
  world.keys.add("2");
  EXPECT_THROW(ReplaceFilm(world.ctx), testing::ScriptEnded);
  EXPECT_EQ(cells(3, 5, 69), kNumberPrompt + "2");
  EXPECT_EQ(cells(4, 1, 80), "   " + kRule + "   ");
  EXPECT_EQ(screen.cell(4, 4).attribute, 2);
  EXPECT_EQ(screen.cell(4, 77).attribute, 2);
  EXPECT_EQ(screen.cell(3, 5).attribute, 7);
  EXPECT_EQ(screen.cell(3, 73).attribute, 7);
  EXPECT_TRUE(screen.cursorVisible());

  // The run before ended in an exception at the number prompt, so this one starts afresh and needs
  // the number again.
  world.keys.add("2 <Enter> N e u");
  EXPECT_THROW(ReplaceFilm(world.ctx), testing::ScriptEnded);
  const char* const rows[] = {
      "",
      "",
      "    Geben Sie die Nummer des Filmes ein, der überschrieben werden soll: 2",
      "",
      "   --------------------------------------------------------------------------",
      "",
      "       Sie übereschreiben: Brazil",
      "",
      "   --------------------------------------------------------------------------",
      "",
      "",
      "",
      "",
      "",
      "    Filmtitel: Neu",
      "",
      "    Minuten..:",
      "",
      "    Echtzeit.:",
  };
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string text = screen.rowText(row);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, row <= 19 ? rows[row - 1] : "") << row;
  }
  for (int row : {5, 9}) {
    EXPECT_EQ(screen.cell(row, 3).attribute, 7);
    EXPECT_EQ(screen.cell(row, 4).attribute, 2);
    EXPECT_EQ(screen.cell(row, 77).attribute, 2);
  }
  for (auto [row, column] : {std::pair{7, 8}, {7, 28}, {15, 5}, {15, 16}, {19, 14}})
    EXPECT_EQ(screen.cell(row, column).attribute, 7) << row << "," << column;
  EXPECT_EQ(screen.cursorRow(), 15);
  EXPECT_EQ(screen.cursorColumn(), 19);
  EXPECT_EQ(screen.colour(), 7);
}

TEST_F(ReplaceTest, LongOldTitleMovesToRow8) {
  // The label takes columns 8 to 27 and leaves 53 cells, columns 28 to 80. A title of 54 does not
  // fit and goes as a whole to column 1 of row 8.
  const std::string longTitle(54, 'L');
  films({{std::string(53, 'S'), "", "", "1"}, {longTitle, "", "", "2"}});
  runUntilWaiting("2 <Enter>");
  EXPECT_EQ(cells(7, 8, 73), toCp437("Sie übereschreiben: ") + std::string(53, ' '));
  EXPECT_EQ(cells(8, 1, 55), longTitle + " ");
  EXPECT_EQ(cells(9, 4, 74), kRule);

  runUntilWaiting("1 <Enter>");
  EXPECT_EQ(cells(7, 28, 53), std::string(53, 'S'));
}

TEST_F(ReplaceTest, NumberRedoLeavesItsTraceOnRows4And5) {
  titledFilms({"Alien", "Brazil"});
  runUntilWaiting("1 , <Enter> 2 <Enter>");
  EXPECT_EQ(cells(3, 73, 3), "1, ");
  // The correction text and the repeated prompt start in column 1 of rows 4 and 5. The blanking
  // and the rule that follow cover columns 4 to 77, so the first three letters of each stay.
  EXPECT_EQ(screen.rowBytes(4), "Kor" + std::string(77, ' '));
  EXPECT_EQ(screen.rowBytes(5), "Geb" + kRule + "   ");
  EXPECT_EQ(screen.cell(4, 1).attribute, 7);
  EXPECT_EQ(screen.cell(5, 4).attribute, 2);
  EXPECT_EQ(cells(7, 28, 6), "Brazil");
}

TEST_F(ReplaceTest, TitleRedoTakesTheTitleAgainOverTheMinutesLabel) {
  titledFilms({"Alien", "Brazil"});
  EXPECT_EQ(run("2 <Enter> a , b <Enter> N e u e r <Space> F i l m <Enter> 9 9 <Enter> 1 <Enter>"),
            ScreenId::MainMenu);
  EXPECT_EQ(cells(15, 16, 4), "a,b ");
  EXPECT_EQ(cells(16, 1, 28), kCorrection + " ");
  // The second title is typed from column 1 of row 17, where the label "Minuten..:" already stands
  // in columns 5 to 14. Its ten characters cover columns 1 to 10 and leave "n..:" of the label.
  EXPECT_EQ(cells(17, 1, 18), "Neuer Filmn..: 99 ");
  EXPECT_EQ(cells(19, 5, 13), "Echtzeit.: 1 ");
  EXPECT_EQ(table[1], (FilmRow{"Neuer Film", "99", "1", "2"}));
}

TEST_F(ReplaceTest, TitleZzIsAskedAgainLikeALineThatCannotBeTaken) {
  titledFilms({"Alien", "Brazil", "Casablanca"});
  // A stored title zz would act as the end marker and hide the films behind it, so it is refused,
  // also in quotes after a blank. "ZZ" is a different title and is taken.
  EXPECT_EQ(run("2 <Enter> z z <Enter> <Space> \" z z \" <Enter> Z Z <Enter> <Enter> <Enter>"),
            ScreenId::MainMenu);
  EXPECT_EQ(cells(15, 16, 3), "zz ");
  EXPECT_EQ(cells(16, 1, 28), kCorrection + " ");
  EXPECT_EQ(cells(17, 1, 6), " \"zz\"i");  // over the label "Minuten..:"
  EXPECT_EQ(cells(18, 1, 28), kCorrection + " ");
  EXPECT_EQ(cells(19, 1, 3), "ZZ ");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Alien", "Casablanca", "ZZ"}));
  EXPECT_EQ(table[2].number, "2");
  EXPECT_EQ(table.filmCount(), 3);
}

}  // namespace
}  // namespace kasso
