#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// How a merge's messages name its two versions: the menu's table and the file that another
/// program wrote ("you", "another program"), or two files ("ours", "theirs").
enum class MergeSides { Menu, Files };

/// A film as a merge's messages name it: "Alien" (12), title and number.
std::string mergedFilmName(const FilmRow& film);

/// The films so named, separated by commas.
std::string mergedFilmNames(std::span<const FilmRow> films);

/// What both versions did to a film and what the merge holds of it: "Alien" (12): you replaced
/// it by "Aliens", another program took it out: "Aliens" kept.
std::string conflictText(const MergeConflict& conflict, MergeSides sides);

/// What a save that found its file changed kept and did, one line each (without "kasso: "):
/// "kasso.dat had changed since it was loaded: 1 film added elsewhere kept, your 2
/// replacements applied", then a line for each film that both changed. The names are as shown.
std::vector<std::string> changedSaveNotice(std::string_view name, const SaveOutcome& outcome,
                                           std::string_view backup);

}  // namespace kasso
