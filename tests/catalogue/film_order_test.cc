/*
 * Checks insertByTitle twice: against the interactive ReplaceFilm command, on 200 random tables,
 * and on a small fixed table where rows below the end marker must move too. Both tests lay out
 * their tables with fill, and films turns a table back into a vector so that two tables compare
 * row by row.
 */
#include "catalogue/film_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screens/replace_film.h"
#include "support/fakes.h"

namespace kasso {
namespace {

std::vector<FilmRow> films(const FilmTable& table) {
  std::vector<FilmRow> out;
  for (int row = 0; row < table.filmCount(); ++row) out.push_back(table[row]);
  return out;
}

void fill(FilmTable& table, const std::vector<FilmRow>& rows) {
  // Ending all rows first leaves an end marker right after the last film written, so filmCount
  // gives rows.size().
  table.markAllEnded();
  for (std::size_t i = 0; i < rows.size(); ++i) table[static_cast<int>(i)] = rows[i];
}

// Short titles from a small alphabet, so that equal titles and prefixes are frequent.
std::string randomTitle(std::mt19937& random) {
  // The two escapes are ä and Ä in code page 437, so titles with bytes above 0x7F are compared
  // too.
  static const std::string kLetters = "abAB\x84\x8E";
  std::string title;
  const int length = std::uniform_int_distribution<int>(1, 3)(random);
  for (int i = 0; i < length; ++i)
    title += kLetters[std::uniform_int_distribution<std::size_t>(0, kLetters.size() - 1)(random)];
  return title;
}

// Keys that type the bytes of a text.
std::string typedBytes(std::string_view text) {
  std::string keys;
  for (char byte : text) {
    char token[8];
    // Without the cast a negative char would print as FFFFFF8E; with it a token is at most six
    // characters and the NUL, which fits the eight bytes.
    std::snprintf(token, sizeof token, "<x%02X> ", static_cast<unsigned char>(byte));
    keys += token;
  }
  return keys;
}

TEST(FilmOrder, InsertLandsWhereTheReplaceCommandLetsAFilmSink) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    // Each film's number is its index, so the number typed below names one row even where titles
    // repeat.
    std::vector<FilmRow> rows;
    for (int i = 0; i < count; ++i)
      rows.push_back({randomTitle(random), "90", "1:30", std::to_string(i)});
    const int replaced = std::uniform_int_distribution<int>(0, count - 1)(random);
    const std::string newTitle = randomTitle(random);

    // The replace command over the whole table, replacing one film by number...
    testing::World world;
    fill(world.table, rows);
    // The keys enter 100 minutes and 1:40, the same values as in the row given to insertByTitle.
    world.keys.add(typedBytes(rows[static_cast<std::size_t>(replaced)].number) + "<Enter> " +
                   typedBytes(newTitle) + "<Enter> 1 0 0 <Enter> 1 : 4 0 <Enter>");
    ReplaceFilm(world.ctx);

    // ...and an insertion into the same table without that film.
    std::vector<FilmRow> others = rows;
    others.erase(others.begin() + replaced);
    FilmTable table;
    fill(table, others);
    insertByTitle(table,
                  {newTitle, "100", "1:40", rows[static_cast<std::size_t>(replaced)].number});

    ASSERT_EQ(films(table), films(world.table)) << "round " << round;
  }
}

TEST(FilmOrder, InsertMovesTheRowsBelowTheFilmsDown) {
  FilmTable table;
  fill(table, {{"Alien", "1", "1", "1"}, {"Dune", "2", "2", "2"}});
  table[3] = {"after the end", "3", "3", "3"};  // a record read below the end marker
  table.setRecordsRead(4);
  // Brazil takes row 1, Dune goes from 1 to 2, the end marker from 2 to 3 and the leftover record
  // from 3 to 4.
  EXPECT_EQ(insertByTitle(table, {"Brazil", "4", "4", "4"}), 1);
  EXPECT_EQ(table[0].title, "Alien");
  EXPECT_EQ(table[1].title, "Brazil");
  EXPECT_EQ(table[2].title, "Dune");
  EXPECT_TRUE(table[3].isEndMarker());
  EXPECT_EQ(table[4].title, "after the end");
  EXPECT_EQ(table.savedRows(), 5);
}

}  // namespace
}  // namespace kasso
