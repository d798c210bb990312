#include "catalogue/catalogue_merge.h"

#include <algorithm>
#include <iterator>

#include "catalogue/film_order.h"

namespace kasso {
namespace {

// The records of `from` that `in` lacks, in order, each record of `in` matching one of `from`
// at most.
std::vector<FilmRow> lacking(std::span<const FilmRow> from, std::span<const FilmRow> in) {
  std::vector<FilmRow> rest(in.begin(), in.end());
  std::vector<FilmRow> lacked;
  for (const FilmRow& film : from) {
    const auto match = std::find(rest.begin(), rest.end(), film);
    if (match == rest.end()) {
      lacked.push_back(film);
    } else {
      rest.erase(match);
    }
  }
  return lacked;
}

int occurrences(std::span<const FilmRow> records, const FilmRow& film) {
  return static_cast<int>(std::count(records.begin(), records.end(), film));
}

// How often the merge holds a film that the base, ours and theirs hold so often: as the version
// that changed it has it; where both did, as often as the one that has it more often (a film
// both put in is there once, a film both took out is gone).
int mergedOccurrences(int base, int ours, int theirs) {
  if (ours == base) return theirs;
  if (theirs == base) return ours;
  return std::max(ours, theirs);
}

// The films that both versions took out and each replaced in its own way.
std::vector<MergeConflict> conflictsOf(const VersionChanges& ours, const VersionChanges& theirs) {
  std::vector<FilmChange> open = theirs.takenOut;
  std::vector<MergeConflict> conflicts;
  for (const FilmChange& change : ours.takenOut) {
    const auto other = std::find_if(open.begin(), open.end(), [&](const FilmChange& candidate) {
      return candidate.before == change.before;
    });
    if (other == open.end()) continue;
    if (other->after != change.after)
      conflicts.push_back({change.before, change.after, other->after});
    open.erase(other);
  }
  return conflicts;
}

// How often the table's records hold the film.
int heldIn(const FilmTable& table, const FilmRow& film) {
  int held = 0;
  for (int row = 0; row < table.savedRows(); ++row) held += table[row] == film ? 1 : 0;
  return held;
}

// Ours without the films that the merge holds less often than ours does.
std::vector<FilmRow> withoutRemoved(std::span<const FilmRow> base, std::span<const FilmRow> ours,
                                    std::span<const FilmRow> theirs) {
  std::vector<FilmRow> kept;
  for (const FilmRow& film : ours) {
    const int wanted = mergedOccurrences(occurrences(base, film), occurrences(ours, film),
                                         occurrences(theirs, film));
    if (occurrences(kept, film) < wanted) kept.push_back(film);
  }
  return kept;
}

// Puts a film of theirs into the table: among the films at its place by title, or, after
// theirs's first "zz" record, after the last record. False when the table has no room.
bool putIn(FilmTable& table, const FilmRow& film, bool amongFilms) {
  const int records = table.savedRows();
  if (records >= FilmTable::kRows) return false;
  if (amongFilms) {
    insertByTitle(table, film);
  } else {
    table[records] = film;
    table.setRecordsRead(records + 1);
  }
  return true;
}

}  // namespace

int VersionChanges::replacements() const {
  return static_cast<int>(std::count_if(takenOut.begin(), takenOut.end(),
                                        [](const FilmChange& change) { return change.after; }));
}

int VersionChanges::filmsPutIn() const {
  return replacements() + static_cast<int>(putIn.size());
}

VersionChanges changesFrom(std::span<const FilmRow> base, std::span<const FilmRow> version) {
  VersionChanges changes;
  changes.putIn = lacking(version, base);
  for (FilmRow& film : lacking(base, version)) {
    FilmChange change{std::move(film), std::nullopt};
    const auto same =
        std::find_if(changes.putIn.begin(), changes.putIn.end(),
                     [&](const FilmRow& put) { return put.number == change.before.number; });
    if (same != changes.putIn.end()) {
      change.after = std::move(*same);
      changes.putIn.erase(same);
    }
    changes.takenOut.push_back(std::move(change));
  }
  return changes;
}

CatalogueMerge mergeCatalogues(std::span<const FilmRow> base, std::span<const FilmRow> ours,
                               std::span<const FilmRow> theirs) {
  CatalogueMerge merge;
  merge.ours = changesFrom(base, ours);
  merge.theirs = changesFrom(base, theirs);
  merge.conflicts = conflictsOf(merge.ours, merge.theirs);
  // A version that changed nothing takes the other as it is, its order too.
  const bool oursAsBase = std::equal(ours.begin(), ours.end(), base.begin(), base.end());
  if (oursAsBase || std::equal(theirs.begin(), theirs.end(), base.begin(), base.end())) {
    merge.table = tableOf(oursAsBase ? theirs : ours);
    merge.fromTheirs = oursAsBase ? merge.theirs.filmsPutIn() : 0;
    return merge;
  }
  merge.table = tableOf(withoutRemoved(base, ours, theirs));
  // Of a film that theirs has more often than the merge so far, its last records are put in.
  const auto theirFilms = std::find_if(theirs.begin(), theirs.end(),
                                       [](const FilmRow& film) { return film.isEndMarker(); });
  for (auto record = theirs.begin(); record != theirs.end(); ++record) {
    const FilmRow& film = *record;
    const int wanted = mergedOccurrences(occurrences(base, film), occurrences(ours, film),
                                         occurrences(theirs, film));
    const int later = static_cast<int>(std::count(std::next(record), theirs.end(), film));
    const int held = heldIn(merge.table, film);
    if (held + later >= wanted) continue;
    if (putIn(merge.table, film, record < theirFilms)) {
      ++merge.fromTheirs;
    } else {
      merge.leftOut.push_back(film);
    }
  }
  return merge;
}

}  // namespace kasso
