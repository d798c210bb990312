#include "commands/edit.h"

#include <algorithm>

#include "base/message.h"
#include "catalogue/catalogue_save.h"
#include "catalogue/csv.h"

namespace kasso {
namespace {

// The films of the table as CSV, as export writes them.
std::string filmsAsCsv(const FilmTable& table) {
  std::string csv = csvHeaderLine();
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) csv += csvLine(exportedFields(table[row], false));
  return csv;
}

// What the edit did: the films it took out, and those it put in instead (each in its order).
struct FilmChanges {
  std::vector<FilmRow> removed, added;
};

FilmChanges changesBetween(std::vector<FilmRow> before, std::vector<FilmRow> after) {
  std::erase_if(after, [&](const FilmRow& film) {
    const auto same = std::find(before.begin(), before.end(), film);
    if (same == before.end()) return false;
    before.erase(same);
    return true;
  });
  return {std::move(before), std::move(after)};
}

// Whether the user wants the text in the editor again; else it is discarded, as said on err. The
// end of the input discards it, and an answer of neither kind is asked again.
bool editAgain(const std::string& prefix, CommandPorts& ports) {
  for (;;) {
    const std::optional<std::string> answer = ports.editor->ask(_("(e)dit again, (d)iscard? "));
    if (answer && answer->starts_with("e")) return true;
    if (!answer || answer->starts_with("d")) break;
  }
  ports.err << prefix << _("discarded; nothing was written") << "\n";
  return false;
}

// The films of the text by import's rules, or nothing once the user has chosen to discard it
// (or the editor failed). `text` is what the editor got last; the user may edit it again.
std::optional<std::vector<FilmRow>> editedFilms(std::string& text, const std::string& original,
                                                const std::string& prefix, CommandPorts& ports,
                                                bool& unchanged) {
  for (;;) {
    std::optional<std::string> edited = ports.editor->edit(text, ".csv", ports.err);
    if (!edited) return std::nullopt;
    if (*edited == original) {
      unchanged = true;
      return std::nullopt;
    }
    ImportedFilms imported = filmsFromCsv(*edited);
    if (imported.problems.empty()) return std::move(imported.films);
    for (const LineProblem& problem : imported.problems)
      ports.err << problem.line << ": " << problem.message << "\n";
    if (!editAgain(prefix, ports)) return std::nullopt;
    text = std::move(*edited);
  }
}

// "2 films changed, 1 added": what the save made of the catalogue.
std::string changesText(const FilmChanges& changes) {
  const std::size_t changed = std::min(changes.removed.size(), changes.added.size());
  std::vector<std::string> parts;
  if (changed > 0) parts.push_back(counted("%s film changed", "%s films changed", changed));
  if (changes.added.size() > changed)
    parts.push_back(counted("%s added", "%s added", changes.added.size() - changed));
  if (changes.removed.size() > changed)
    parts.push_back(counted("%s removed", "%s removed", changes.removed.size() - changed));
  if (parts.empty()) parts.push_back(_("the same films in their order by title"));
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

ExitStatus runEdit(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::string prefix = "kasso edit: " + escaped(file->given) + ": ";
  if (!ports.editor) {
    ports.err << prefix << _("no terminal to edit on") << "\n";
    return exit_status::kUsage;
  }
  FilmTable table;
  if (!loadForChange(*file, table, ports, arguments.has("--force"), true))
    return exit_status::kFailed;
  if (table.savedRows() > table.filmCount()) {
    ports.err << prefix
              << _("records follow the end marker \"zz\"; they are no films, and an edit of the "
                   "films would lose them ('kasso check' names them)")
              << "\n";
    return exit_status::kFailed;
  }
  const std::vector<FilmRow> loaded = catalogueRecords(table);
  const std::string original = filmsAsCsv(table);
  std::string text = original;
  bool unchanged = false;
  const std::optional<std::vector<FilmRow>> films =
      editedFilms(text, original, prefix, ports, unchanged);
  if (unchanged) {
    ports.err << prefix << _("not changed; nothing was written") << "\n";
    return exit_status::kDone;
  }
  if (!films) return exit_status::kFailed;

  // Saved over the file as it is now: what another program wrote meanwhile is kept.
  const std::optional<Locked> locked = lockForCommand(*file, ports);
  if (!locked) return exit_status::kFailed;
  const FilmChanges changes = changesBetween(loaded, *films);
  CatalogueEdits edits{loaded};
  FilmTable edited = tableOf(*films);
  if (!saveForCommand(*file, edited, edits, ports)) return exit_status::kFailed;
  ports.err << prefix << formatted(_("saved: %s"), {changesText(changes)}) << "\n";
  return exit_status::kDone;
}

}  // namespace kasso
