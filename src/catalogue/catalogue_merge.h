#pragma once

#include <optional>
#include <span>
#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// A film of the base that a version took out: with the film it put in its place (one of the
/// same number), or alone when it was taken out without one.
struct FilmChange {
  FilmRow before;
  std::optional<FilmRow> after;
};

/// How a version differs from the base, film by film (a film twice counts twice).
struct VersionChanges {
  std::vector<FilmChange> takenOut;  ///< in the base's order
  std::vector<FilmRow> putIn;        ///< in the version's order; the replacements' not again

  int replacements() const;
  /// The films put in, replacements' included.
  int filmsPutIn() const;
};

/// What a version did to the base: every film it lacks of the base is taken out, every film it
/// has beyond the base is put in, and a film taken out and one put in with the same number are
/// a replacement.
VersionChanges changesFrom(std::span<const FilmRow> base, std::span<const FilmRow> version);

/// Two versions merged: the catalogue, and what the merge could not decide.
struct CatalogueMerge {
  FilmTable table;
  /// The films of the base that both versions changed, each in another way.
  std::vector<MergeConflict> conflicts;
  /// The films that theirs put in and that found no room in 200 records.
  std::vector<FilmRow> leftOut;
  /// How many records of theirs the merge put into ours.
  int fromTheirs = 0;
  VersionChanges ours;
  VersionChanges theirs;

  bool conflicted() const { return !conflicts.empty() || !leftOut.empty(); }
};

/// Merges the records of two versions of one catalogue (every record of the files, those after
/// a "zz" record too) against their common base: every film that either put in is in the
/// result once, every film that either took out is gone; the rest stays in ours's order. What
/// theirs put in goes to its place by title, as add puts a film, or, where theirs has it after
/// its first "zz" record, after the last record. A film that both versions replaced by
/// different films, or that one replaced and the other took out, is a conflict: every film put
/// in is kept. Without a base (an empty one) the result is the union of the two.
CatalogueMerge mergeCatalogues(std::span<const FilmRow> base, std::span<const FilmRow> ours,
                               std::span<const FilmRow> theirs);

}  // namespace kasso
