/*
 * Joins films with the tapes of a shelf and adds up figures over one or more catalogues. A fixture
 * of five films and four shelf entries gives each kind of tape once, and its expected values can
 * be worked out by hand. shelvedTapes makes the list of tapes from table and shelf, and
 * collectionStats counts over such pairs, with a given day deciding what is overdue.
 */
#include "catalogue/collection_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/shelved_tapes.h"

namespace kasso {
namespace {

// Rows are filled from 0 without a gap and the others stay marked as ended, so the film count
// equals the size of the list. The list must fit into the table.
FilmTable tableOf(const std::vector<FilmRow>& films) {
  FilmTable table;
  table.markAllEnded();
  for (std::size_t row = 0; row < films.size(); ++row) table[static_cast<int>(row)] = films[row];
  return table;
}

// A fixed day keeps the overdue results independent of the clock.
const Date kToday{2027, 1, 10};

// Tape 12 has two films and its own length, 7 is lent and overdue, 3 has a film of unknown
// length, 99 is blank and lent (not overdue), 40 is blank without length.
struct Fixture {
  FilmTable table = tableOf({{"Alien", "117", "1:57", "12"},
                             {"Brazil", "132", "2:12", "7"},
                             {"Casablanca", "102", "", "12"},
                             {"Dune", "?", "?", "3"},
                             {"Alien", "117", "1:57", "3"}});
  Shelf shelf;
  Fixture() {
    shelf.tape("12").length = 240;
    Tape& seven = shelf.tape("7");
    seven.lentTo = "Anna";
    seven.lentOn = Date{2026, 12, 1};
    // One day before kToday, the latest due date that counts as overdue.
    seven.due = Date{2027, 1, 9};
    Tape& blank = shelf.tape("99");
    blank.length = 180;
    blank.lentTo = "Bo";
    blank.due = kToday;  // due today is not overdue yet
    shelf.tape("40").place = "Keller";
  }
};

TEST(ShelvedTapes, MergesTheTapesOfTheFilmsWithTheBlankOnesOfTheShelf) {
  const Fixture fixture;
  std::string shown;
  for (const ShelvedTape& tape : shelvedTapes(fixture.table, fixture.shelf)) {
    shown += tape.recording.number + ":" + std::to_string(tape.recording.films) + " films";
    if (tape.length()) shown += " of " + std::to_string(*tape.length());
    if (tape.blank()) shown += " blank";
    if (tape.lent()) shown += " lent to " + tape.tape.lentTo;
    if (tape.overdue(kToday)) shown += " overdue";
    if (!tape.tape.place.empty()) shown += " in " + tape.tape.place;
    shown += "\n";
  }
  // Tapes come in the order of their numbers as numbers; as texts, 12 would stand before 3. Tape 7
  // is on the shelf without a length, so none is printed for it.
  EXPECT_EQ(shown,
            "3:2 films\n"
            "7:1 films lent to Anna overdue\n"
            "12:2 films of 240\n"
            "40:0 films blank in Keller\n"
            "99:0 films of 180 blank lent to Bo\n");
}

TEST(CollectionStats, SumsTwoCataloguesAndNamesATitleOnSeveralTapesWithItsFile) {
  const Fixture first;
  // Brazil is on a tape of the first catalogue too, which makes it a title on several tapes only
  // when both are taken together.
  const FilmTable second = tableOf({{"Brazil", "132", "2:12", "1"}, {"Eisblumen", "92", "", "1"}});
  const Shelf noShelf;
  const std::vector<ShelvedCatalogue> catalogues = {{first.table, first.shelf}, {second, noShelf}};
  const CollectionStats stats = collectionStats(catalogues, kToday);
  EXPECT_EQ(stats.films, 7);
  EXPECT_EQ(stats.tapes, 6);
  EXPECT_EQ(stats.tapesWithFilms, 4);
  EXPECT_EQ(stats.blankTapes(), 2);
  // Dune, with a question mark for its minutes, adds nothing here and is the one film of unknown
  // length.
  EXPECT_EQ(stats.minutes, 117 + 132 + 102 + 117 + 132 + 92);
  EXPECT_EQ(stats.filmsOfUnknownLength, 1);
  EXPECT_EQ(stats.measuredTapes, 2);
  EXPECT_EQ(stats.measuredLength, 240 + 180);
  // Only tapes with a known length count: 12 holds 117 + 102 = 219 minutes and the blank 99 holds
  // none. 219 of 420 is 52.1 percent, given as 52.
  EXPECT_EQ(stats.measuredUsed, 117 + 102);
  EXPECT_EQ(stats.fillPercent(), 52);
  EXPECT_EQ(stats.lentTapes, 2);
  EXPECT_EQ(stats.overdueTapes, 1);
  // A tape is named by the index of its catalogue and its number. The catalogue comes first in the
  // order, so tape 7 of the first stands before tape 1 of the second.
  EXPECT_EQ(stats.titlesOnSeveralTapes,
            (std::vector<TitleOnTapes>{{"Alien", {{0, "3"}, {0, "12"}}},
                                       {"Brazil", {{0, "7"}, {1, "1"}}}}));
}

TEST(CollectionStats, ATitleTwiceOnOneTapeIsNoTitleOnSeveralTapes) {
  const FilmTable table = tableOf({{"Alien", "117", "1:57", "12"}, {"Alien", "117", "1:57", "12"}});
  const Shelf shelf;
  const std::vector<ShelvedCatalogue> catalogues = {{table, shelf}};
  const CollectionStats stats = collectionStats(catalogues, kToday);
  EXPECT_EQ(stats.tapes, 1);
  EXPECT_TRUE(stats.titlesOnSeveralTapes.empty());
  // No tape has a length here, so there is nothing to divide by and the result must be 0.
  EXPECT_EQ(stats.fillPercent(), 0);
}

}  // namespace
}  // namespace kasso
