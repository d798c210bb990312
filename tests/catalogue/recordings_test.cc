/*
 * Checks how the texts of a film row become numbers: single times first, then a film's length from
 * its two time fields, the order of tape numbers, and last the sums per number that rest on all of
 * these. An empty optional means that a text gives no length, which keeps a real 0 apart from an
 * unknown one.
 */
#include "catalogue/recordings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kasso {
namespace {

TEST(Recordings, ReadsTimesAsWholeMinutesOrHoursAndMinutes) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> minutes, hoursMinutes;
  };
  // The value may have at most nine digits: 999999999 reads, 1000000000 does not, neither as
  // minutes nor as the hours of h:mm.
  const Case cases[] = {
      {"104", 104, std::nullopt},
      {"0", 0, std::nullopt},
      {"007", 7, std::nullopt},
      {"1:44", std::nullopt, 104},
      {"01:44", std::nullopt, 104},
      {"0:05", std::nullopt, 5},
      {"12:00", std::nullopt, 720},
      {"1:4", std::nullopt, std::nullopt},  // the minutes of h:mm have two digits
      {"1:60", std::nullopt, std::nullopt},
      {":44", std::nullopt, std::nullopt},
      {"1:44:00", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" 104", std::nullopt, std::nullopt},
      {"104 ", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"ca. 90", std::nullopt, std::nullopt},
      {"90min", std::nullopt, std::nullopt},
      {"\xAB", std::nullopt, std::nullopt},  // a code page 437 glyph, no digit
      {"999999999", 999999999, std::nullopt},
      {"0000000000001", 1, std::nullopt},  // zeros in front are no digits of the value
      {"1000000000", std::nullopt, std::nullopt},
      {"1000000000:00", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readMinutes(c.text), c.minutes) << c.text;
    EXPECT_EQ(readHoursMinutes(c.text), c.hoursMinutes) << c.text;
    // No text here reads both ways, so the expected time is whichever value is set: "1:44" gives
    // 104 from the hours, "104" the same from the minutes, "1:60" nothing.
    EXPECT_EQ(readTime(c.text), c.hoursMinutes ? c.hoursMinutes : c.minutes) << c.text;
  }
}

TEST(Recordings, AFilmTakesItsRealTimeElseItsMinutes) {
  struct Case {
    FilmRow film;
    std::optional<std::int64_t> length;
  };
  const Case cases[] = {
      {{"a", "104", "1:44", "1"}, 104},
      {{"a", "100", "1:44", "1"}, 104},  // the real time counts where both read
      {{"a", "95", "", "1"}, 95},
      {{"a", "95", "ca. 1:30", "1"}, 95},
      {{"a", "95", "104", "1"}, 95},  // a real time in minutes is no h:mm
      {{"a", "", "1:30", "1"}, 90},
      {{"a", "1:30", "", "1"}, std::nullopt},  // the minutes field is a whole number or nothing
      {{"a", "neunzig", "?", "1"}, std::nullopt},
      {{"a", "", "", "1"}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filmLength(c.film), c.length) << c.film.minutes << "," << c.film.realTime;
}

TEST(Recordings, NumbersComeByValueThenOtherTextsByTheirBytes) {
  // Each in its place: every one before every later one.
  const std::vector<std::string> ordered = {
      "0", "2",  "007", "7",   "10", "31",  "1000", "999999999999999999999",
      "",  " 3", "3a",  "A-1", "B",  "\x8E"};
  // All pairs are tried in both directions and each text against itself, so the order must be
  // strict, as std::sort requires. "007" and "7" have one value and are told apart by their text;
  // the number of 21 digits would overflow 64 bits.
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(numberBefore(ordered[i], ordered[j]), i < j) << ordered[i] << " / " << ordered[j];
  }
}

TEST(Recordings, SumTheFilmsOfEachNumberAndKeepTheUnknownOnes) {
  FilmTable table;
  table.markAllEnded();
  const FilmRow films[] = {
      {"Alien", "117", "1:57", "12"},       {"Brazil", "132", "2:12", "B"},
      {"Casablanca", "102", "", "12"},      {"Dune", "?", "?", "3"},
      {"Eisblumen", "92", "1:32", "3"},     {"zz", "", "", ""},
      {"Nach dem Ende", "50", "0:50", "3"},
  };
  // The "zz" row at index 5 ends the table. The film in row 6 also has number 3, yet tape 3 must
  // show two films and 92 minutes, not three and 142.
  for (int row = 0; row < 7; ++row) table[row] = films[row];
  const std::vector<Recording> all = recordings(table);
  // The result follows the order of the numbers, not of the rows: 3 before 12 by value, then the
  // text B.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].number, "3");
  EXPECT_EQ(all[0].films, 2);
  EXPECT_EQ(all[0].minutes, 92);
  // Unknown films are listed by table row: Dune in row 3 counts among the films of tape 3 but adds
  // no minutes.
  EXPECT_EQ(all[0].unknown, std::vector<int>{3});
  EXPECT_EQ(all[1].number, "12");
  EXPECT_EQ(all[1].films, 2);
  // 117 from Alien's 1:57 plus 102 from Casablanca's minutes, as its real time is empty.
  EXPECT_EQ(all[1].minutes, 219);
  EXPECT_TRUE(all[1].unknown.empty());
  EXPECT_EQ(all[2].number, "B");
  EXPECT_EQ(all[2].minutes, 132);
}

}  // namespace
}  // namespace kasso
