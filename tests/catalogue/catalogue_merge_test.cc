/*
 * Tests the three-way merge of a catalogue: two versions, ours and theirs, are compared with the
 * base both started from, and the changes of both go into one table. Tables of small cases spell
 * out the order of the result, the conflicts and the films that find no room. A random test then
 * checks the general rules on many generated versions. The last test looks at the first step
 * alone, the list of changes between the base and one version. film() and films() build the rows
 * from short texts.
 */
#include "catalogue/catalogue_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_save.h"

namespace kasso {
namespace {

// "B2" is the film B on number 2; "B2*" another film B on number 2 (other minutes), "zz" an
// end-marker record.
FilmRow film(const std::string& text) {
  if (text == "zz") return {"zz", "", "", ""};
  const bool other = text.ends_with('*');
  const std::string name = other ? text.substr(0, text.size() - 1) : text;
  // The title runs up to the first digit and the number is the rest: "B2*" loses its star, then
  // gives title "B", minutes "99" and number "2". Any text but "zz" needs a digit, or substr()
  // throws because find_first_of() found nothing.
  const std::size_t digits = name.find_first_of("0123456789");
  return {name.substr(0, digits), other ? "99" : "90", "1:30", name.substr(digits)};
}

std::vector<FilmRow> films(const std::vector<std::string>& texts) {
  std::vector<FilmRow> rows;
  for (const std::string& text : texts) rows.push_back(film(text));
  return rows;
}

// A null pointer stands for no film, so the case tables can say that a version put nothing in the
// place of the old one.
std::optional<FilmRow> maybe(const char* text) {
  return text ? std::optional(film(text)) : std::nullopt;
}

TEST(CatalogueMerge, TakesBothVersionsChanges) {
  struct Case {
    const char* what;
    // In the braces of each case the lists come in this order. Where ours changed something, its
    // order leads and the films of theirs are placed by title.
    std::vector<std::string> base, ours, theirs, merged;
  };
  const Case cases[] = {
      {"nothing changed", {"A1", "B2"}, {"A1", "B2"}, {"A1", "B2"}, {"A1", "B2"}},
      {"ours adds", {"A1", "C3"}, {"A1", "B2", "C3"}, {"A1", "C3"}, {"A1", "B2", "C3"}},
      {"theirs adds, at its place by title",
       {"A1", "C3"},
       {"A1", "C3", "D4"},
       {"A1", "B2", "C3"},
       {"A1", "B2", "C3", "D4"}},
      {"each removes", {"A1", "B2", "C3"}, {"A1", "C3"}, {"B2", "C3"}, {"C3"}},
      {"each replaces",
       {"A1", "B2", "C3"},
       {"A1", "B2*", "C3"},
       {"A1", "B2", "C3*"},
       {"A1", "B2*", "C3*"}},
      {"both make the same replacement", {"A1", "B2"}, {"A1", "Bb2"}, {"A1", "Bb2"}, {"A1", "Bb2"}},
      {"both add the same film: once",
       {"A1"},
       {"A1", "B2", "C3"},
       {"A1", "C3"},
       {"A1", "B2", "C3"}},
      {"ours's order stays, theirs's films sink to their places",
       {"B2", "A1"},
       {"B2", "A1", "C3"},
       {"B2", "A1", "Aa5"},
       {"B2", "A1", "Aa5", "C3"}},
      {"ours changed nothing: theirs as it is, its order too",
       {"A1", "B2"},
       {"A1", "B2"},
       {"B2", "A1"},
       {"B2", "A1"}},
      {"a film twice: one taken out, another film put in",
       {"A1", "A1"},
       {"A1"},
       {"A1", "A1", "B2"},
       {"A1", "B2"}},
      {"without a base: the union", {}, {"A1", "C3"}, {"B2", "C3"}, {"A1", "B2", "C3"}},
      {"a film put in among the films moves the records after a mid-file zz",
       {"A1", "zz", "Q9"},
       {"A1", "B2", "zz", "Q9"},
       {"A1", "C3", "zz", "Q9", "R8"},
       {"A1", "B2", "C3", "zz", "Q9", "R8"}},
      {"a record after the zz taken out",
       {"A1", "zz", "Q9"},
       {"A1", "B2", "zz", "Q9"},
       {"A1", "zz"},
       {"A1", "B2", "zz"}},
      {"a zz and records after it that theirs added go after the last record",
       {"A1", "C3"},
       {"A1", "B2", "C3"},
       {"A1", "C3", "zz", "Q9"},
       {"A1", "B2", "C3", "zz", "Q9"}},
  };
  for (const Case& c : cases) {
    const CatalogueMerge merge = mergeCatalogues(films(c.base), films(c.ours), films(c.theirs));
    // Compares all records of the merged table, end markers and what follows them included, so a
    // record lost behind a "zz" would show.
    EXPECT_EQ(catalogueRecords(merge.table), films(c.merged)) << c.what;
    EXPECT_FALSE(merge.conflicted()) << c.what;
  }
}

// All cases start from A1, B2, C3 and both versions touch B2. The merge cannot choose, so it keeps
// the replacement of each side that has one and reports B2 with both outcomes.
TEST(CatalogueMerge, AFilmBothChangedDifferentlyIsAConflictThatKeepsEveryNewFilm) {
  struct Case {
    const char* what;
    std::vector<std::string> ours, theirs, merged;
    // Null where that version took B2 out and put nothing in its place.
    const char *oursAfter, *theirsAfter;  // what each put in B2's place
  };
  const Case cases[] = {
      {"both replace",
       {"A1", "Ba2", "C3"},
       {"A1", "Bb2", "C3"},
       {"A1", "Ba2", "Bb2", "C3"},
       "Ba2",
       "Bb2"},
      {"ours replaces, theirs takes it out",
       {"A1", "Ba2", "C3"},
       {"A1", "C3"},
       {"A1", "Ba2", "C3"},
       "Ba2",
       nullptr},
      {"ours takes it out, theirs replaces",
       {"A1", "C3"},
       {"A1", "C3", "Bb2"},
       {"A1", "Bb2", "C3"},
       nullptr,
       "Bb2"},
  };
  for (const Case& c : cases) {
    const CatalogueMerge merge =
        mergeCatalogues(films({"A1", "B2", "C3"}), films(c.ours), films(c.theirs));
    EXPECT_EQ(catalogueRecords(merge.table), films(c.merged)) << c.what;
    // Exactly one conflict is expected, so the unchanged films A1 and C3 must not be reported.
    EXPECT_EQ(merge.conflicts,
              (std::vector<MergeConflict>{{film("B2"), maybe(c.oursAfter), maybe(c.theirsAfter)}}))
        << c.what;
    EXPECT_TRUE(merge.leftOut.empty()) << c.what;
  }
}

TEST(CatalogueMerge, FilmsOfTheirsPastThe200thRecordAreLeftOutAndNamed) {
  // 198 films in common and one of ours make 199, so just one of the two films of theirs still
  // fits. Ours go first; theirs are the ones left out.
  std::vector<FilmRow> base;
  for (int i = 0; i < 198; ++i) base.push_back({"F" + std::to_string(i), "90", "1:30", "1"});
  std::vector<FilmRow> ours = base, theirs = base;
  ours.push_back(film("Ours5"));
  theirs.push_back(film("Theirs6"));
  theirs.push_back(film("Theirs7"));
  const CatalogueMerge merge = mergeCatalogues(base, ours, theirs);
  const std::vector<FilmRow> records = catalogueRecords(merge.table);
  ASSERT_EQ(records.size(), 200U);
  EXPECT_EQ(records.back(), film("Theirs6"));
  EXPECT_EQ(merge.leftOut, films({"Theirs7"}));
  // Neither version changed a film of the base here: a film left out is enough to make the merge
  // conflicted.
  EXPECT_TRUE(merge.conflicted());
}

// A version of the base with films taken out, put in and replaced, from a pool of distinct
// films.
std::vector<FilmRow> changed(std::vector<FilmRow> films, std::mt19937& random, int most = 4) {
  // Draws from 0 to below - 1, so below must be at least 1; the callers check for an empty list or
  // add 1.
  const auto pick = [&](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(random);
  };
  // At most most - 1 edits, possibly none: 0 to 3 by default, 0 to 11 when the base is made.
  for (int edits = pick(most); edits > 0; --edits) {
    // The pool has 8 * 3 * 6 = 144 films, few enough for both versions to put in the same one now
    // and then.
    const FilmRow fresh{"T" + std::to_string(pick(8)), std::to_string(pick(3)), "",
                        std::to_string(pick(6))};
    const int kind = pick(3);
    // Kind 0 takes a film out, 2 replaces it and 1 puts one in. With an empty list each kind puts
    // one in, as there is nothing to take out.
    if (kind != 1 && !films.empty()) {  // taken out, or replaced by one of its number
      const auto out = films.begin() + pick(static_cast<int>(films.size()));
      FilmRow after = fresh;
      // The number is what makes the new film a replacement of the old one. It is copied before
      // erase(), which invalidates the iterator.
      after.number = out->number;
      films.erase(out);
      // A film already in the list is not added again, so the edit is then a mere removal. The
      // counts of 0 or 1 expected below rely on lists without duplicates.
      if (kind == 2 && std::find(films.begin(), films.end(), after) == films.end())
        films.push_back(after);
    } else if (std::find(films.begin(), films.end(), fresh) == films.end()) {
      // The + 1 lets the new film also go behind the last one, and keeps pick() valid for an empty
      // list.
      films.insert(films.begin() + pick(static_cast<int>(films.size()) + 1), fresh);
    }
  }
  return films;
}

bool in(const std::vector<FilmRow>& films, const FilmRow& film) {
  return std::find(films.begin(), films.end(), film) != films.end();
}

TEST(CatalogueMerge, RandomVersionsKeepEveryFilmPutInAndLoseEveryFilmTakenOut) {
  // The fixed seed makes a failing round come back in the next run of the same build.
  std::mt19937 random(33);
  for (int round = 0; round < 2000; ++round) {
    // A base has at most 11 films and each version adds at most 3, so the limit of 200 records
    // plays no part here.
    const std::vector<FilmRow> base = changed({}, random, 12);
    const std::vector<FilmRow> ours = changed(base, random), theirs = changed(base, random);
    const std::vector<FilmRow> merged = catalogueRecords(mergeCatalogues(base, ours, theirs).table);
    std::vector<FilmRow> everyFilm = base;
    everyFilm.insert(everyFilm.end(), ours.begin(), ours.end());
    everyFilm.insert(everyFilm.end(), theirs.begin(), theirs.end());
    for (const FilmRow& film : everyFilm) {
      // A film the base lacks was put in by at least one version and must appear once, even if
      // both did so. A film of the base stays only if both kept it: one in base and ours but not
      // in theirs must be gone.
      const bool putIn = !in(base, film);
      const bool kept = in(base, film) && in(ours, film) && in(theirs, film);
      const std::string what =
          "round " + std::to_string(round) + ", " + film.title + "/" + film.number;
      EXPECT_EQ(std::count(merged.begin(), merged.end(), film), putIn || kept ? 1 : 0) << what;
    }
    // The films of ours that stay keep their order (unless ours changed nothing: then the
    // order is theirs).
    if (ours == base) continue;
    // Both lists hold the films common to ours and the result, one in the order of the result, the
    // other in that of ours. Without duplicates they are equal only if the order was kept.
    std::vector<FilmRow> oursKept;
    for (const FilmRow& film : merged) {
      if (in(ours, film)) oursKept.push_back(film);
    }
    std::vector<FilmRow> oursInOrder;
    for (const FilmRow& film : ours) {
      if (in(merged, film)) oursInOrder.push_back(film);
    }
    EXPECT_EQ(oursKept, oursInOrder) << "round " << round;
  }
}

TEST(CatalogueMerge, TellsEachVersionsReplacementsFromItsOtherChanges) {
  // B2* has the number of B2 and so counts as its replacement; D4 shares no number with C3, so C3
  // is simply gone and D4 is new. filmsPutIn() counts both B2* and D4, while putIn lists only D4.
  const VersionChanges changes = changesFrom(films({"A1", "B2", "C3"}), films({"A1", "B2*", "D4"}));
  EXPECT_EQ(changes.replacements(), 1);
  EXPECT_EQ(changes.filmsPutIn(), 2);
  ASSERT_EQ(changes.takenOut.size(), 2U);
  EXPECT_EQ(changes.takenOut[0].after, film("B2*"));
  EXPECT_EQ(changes.takenOut[1].after, std::nullopt);
  EXPECT_EQ(changes.putIn, films({"D4"}));
}

}  // namespace
}  // namespace kasso
