/*
 * Words the outcome of a merge, or of a save that found its file changed, as translated text.
 * changedSaveNotice picks the one case that applies and, for a merged save, adds a line for each
 * conflict and one for the films left out; conflictText serves the file merge too. Nothing is
 * printed here: callers get strings. Titles and numbers pass through fromCp437 and escaped before
 * they enter a message.
 */
#include "commands/merge_notice.h"

#include "base/cp437.h"
#include "base/message.h"

namespace kasso {
namespace {

// The title of a film put in another's place, which has its number: "Aliens".
std::string quotedTitle(const FilmRow& film) {
  return "\"" + escaped(fromCp437(film.title)) + "\"";
}

// What one version did to a film: "you replaced it by "Aliens"", "theirs took it out".
std::string changeText(const std::optional<FilmRow>& after, bool ours, MergeSides sides) {
  const bool menu = sides == MergeSides::Menu;
  // An empty `after` means that this version removed the film; otherwise it holds the film now in
  // that place.
  if (!after) {
    if (ours) return menu ? _("you took it out") : _("ours took it out");
    return menu ? _("another program took it out") : _("theirs took it out");
  }
  // N_ only marks the texts for the translation catalogue; the lookup is the _() below, which gets
  // a variable and so could not mark them itself.
  const char* pattern =
      ours ? (menu ? N_("you replaced it by %s") : N_("ours replaced it by %s"))
           : (menu ? N_("another program replaced it by %s") : N_("theirs replaced it by %s"));
  return formatted(_(pattern), {quotedTitle(*after)});
}

// "1 film added elsewhere kept, your 2 replacements applied"
std::string mergeText(const SaveOutcome& outcome) {
  std::vector<std::string> parts;
  if (outcome.addedElsewhere > 0)
    parts.push_back(counted("%s film added elsewhere kept", "%s films added elsewhere kept",
                            outcome.addedElsewhere));
  if (outcome.removedElsewhere > 0)
    parts.push_back(counted("%s film removed elsewhere left out",
                            "%s films removed elsewhere left out", outcome.removedElsewhere));
  // Exactly one part comes from this choice, so the text is never empty. With 2 replaced and no
  // other change it says "your 2 replacements applied"; with 2 replaced and 1 other change, "your
  // 3 changes applied".
  const int changes = outcome.replaced + outcome.otherChanges;
  if (changes == 0) {
    parts.push_back(_("you replaced no film, so it is left as it is"));
  } else if (outcome.otherChanges == 0) {
    parts.push_back(
        counted("your %s replacement applied", "your %s replacements applied", changes));
  } else {
    parts.push_back(counted("your %s change applied", "your %s changes applied", changes));
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// The merge's first line; with a backup, where it is and how its films come back.
std::string mergedLine(const std::string& shown, const SaveOutcome& outcome,
                       std::string_view backup) {
  std::string line =
      formatted(_("%s had changed since it was loaded: %s"), {shown, mergeText(outcome)});
  // The outcome decides whether there is a backup to mention, while the text uses `backup`, the
  // name as it is to be shown.
  if (outcome.backup.empty()) return line;
  return line + "; " +
         formatted(_("the version it replaced is kept as %1$s ('kasso merge --union %1$s %2$s' "
                     "puts back every film of it that %2$s lacks)"),
                   {escaped(backup), shown});
}

}  // namespace

std::string mergedFilmName(const FilmRow& film) {
  return formatted("\"%1$s\" (%2$s)",
                   {escaped(fromCp437(film.title)), escaped(fromCp437(film.number))});
}

std::string mergedFilmNames(std::span<const FilmRow> films) {
  std::string names;
  for (const FilmRow& film : films) names += (names.empty() ? "" : ", ") + mergedFilmName(film);
  return names;
}

std::string conflictText(const MergeConflict& conflict, MergeSides sides) {
  // At least one side must hold a film, as theirs is dereferenced when ours is empty. If both
  // replaced it, both films are named as kept; if one took it out, the other's replacement is.
  const std::string kept =
      conflict.ours && conflict.theirs
          ? formatted(_("%1$s and %2$s kept"),
                      {quotedTitle(*conflict.ours), quotedTitle(*conflict.theirs)})
          : formatted(_("%s kept"),
                      {quotedTitle(conflict.ours ? *conflict.ours : *conflict.theirs)});
  return formatted(_("%1$s: %2$s, %3$s: %4$s"),
                   {mergedFilmName(conflict.film), changeText(conflict.ours, true, sides),
                    changeText(conflict.theirs, false, sides), kept});
}

std::vector<std::string> changedSaveNotice(std::string_view name, const SaveOutcome& outcome,
                                           std::string_view backup) {
  const std::string shown = escaped(name);
  // The order of the tests matters: each case returns, and the merge's counts, conflicts and
  // left-out films are read only once the save is known to have merged.
  if (!outcome.wasLoaded)
    return {formatted(_("%s: the version it replaces is kept as %s"), {shown, escaped(backup)})};
  if (outcome.removed)
    return {formatted(_("%s had been removed since it was loaded; it is saved anew"), {shown})};
  if (!outcome.merged)
    return {formatted(_("%s had changed since it was loaded: the other version is kept as %s"),
                      {shown, escaped(backup)})};
  // The summary comes first; the lines after it repeat the file's name, so that each can be read
  // alone.
  std::vector<std::string> lines{mergedLine(shown, outcome, backup)};
  for (const MergeConflict& conflict : outcome.conflicts)
    lines.push_back(shown + ": " + conflictText(conflict, MergeSides::Menu));
  if (!outcome.leftOut.empty()) {
    lines.push_back(
        shown + ": " +
        counted("%s film of the other version found no room in 200:",
                "%s films of the other version found no room in 200:", outcome.leftOut.size()) +
        " " + mergedFilmNames(outcome.leftOut));
  }
  return lines;
}

}  // namespace kasso
