/*
 * Sums up a collection in one pass over its catalogues, then picks out the titles on several
 * tapes. Each catalogue's table and shelf are joined into tapes for the running totals, while its
 * rows are grouped by title in a map spanning all catalogues. So a title's tapes are complete only
 * after the last catalogue.
 */
#include "catalogue/collection_stats.h"

#include <algorithm>
#include <map>

#include "catalogue/shelved_tapes.h"

namespace kasso {
namespace {

// Titles that titleBefore puts in neither order share one map entry, under the spelling met first.
struct ByTitle {
  bool operator()(const std::string& a, const std::string& b) const { return titleBefore(a, b); }
};
using TapesOfTitles = std::map<std::string, std::vector<TapeOf>, ByTitle>;

void countTapes(const std::vector<ShelvedTape>& tapes, const Date& today, CollectionStats& stats) {
  for (const ShelvedTape& tape : tapes) {
    ++stats.tapes;
    if (!tape.blank()) ++stats.tapesWithFilms;
    stats.minutes += tape.recording.minutes;
    stats.filmsOfUnknownLength += static_cast<int>(tape.recording.unknown.size());
    // Used minutes are added only beside a known length, so that fillPercent compares figures of
    // the same tapes.
    if (const std::optional<std::int64_t> length = tape.length()) {
      ++stats.measuredTapes;
      stats.measuredLength += *length;
      stats.measuredUsed += tape.recording.minutes;
    }
    if (tape.lent()) ++stats.lentTapes;
    if (tape.overdue(today)) ++stats.overdueTapes;
  }
}

// Adds the tape of each film to its title's, once.
void addTitles(const FilmTable& table, std::size_t catalogue, TapesOfTitles& titles) {
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    std::vector<TapeOf>& tapes = titles[table[row].title];
    // The same number in catalogues 0 and 1 makes two tapes; a title twice on one tape counts
    // once.
    const TapeOf tape{catalogue, table[row].number};
    if (std::find(tapes.begin(), tapes.end(), tape) == tapes.end()) tapes.push_back(tape);
  }
}

}  // namespace

CollectionStats collectionStats(std::span<const ShelvedCatalogue> catalogues, const Date& today) {
  CollectionStats stats;
  TapesOfTitles titles;
  for (std::size_t index = 0; index < catalogues.size(); ++index) {
    const ShelvedCatalogue& catalogue = catalogues[index];
    stats.films += catalogue.table.filmCount();
    countTapes(shelvedTapes(catalogue.table, catalogue.shelf), today, stats);
    addTitles(catalogue.table, index, titles);
  }
  for (auto& [title, tapes] : titles) {
    if (tapes.size() < 2) continue;
    std::stable_sort(tapes.begin(), tapes.end(), [](const TapeOf& a, const TapeOf& b) {
      return a.catalogue != b.catalogue ? a.catalogue < b.catalogue
                                        : numberBefore(a.number, b.number);
    });
    // The map's key is const and gets copied; the tapes can be moved, as the map is not read
    // again.
    stats.titlesOnSeveralTapes.push_back({title, std::move(tapes)});
  }
  return stats;
}

}  // namespace kasso
