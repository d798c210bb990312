/*
 * Decides for each film of a CSV whether it goes into an existing catalogue, then either puts the
 * films in or only tells what would happen. The dry run and the real run share verdicts and fits,
 * so both judge a film by the same rules. The real run does its work inside the callback given to
 * changeCatalogue and reports only after that has succeeded.
 */
#include "commands/import_append.h"

#include <algorithm>
#include <numeric>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/catalogue_merge.h"

namespace kasso {
namespace {

// What becomes of one film of the CSV.
struct RowVerdict {
  std::size_t line = 0;
  // Points into the ImportedFilms the verdicts were made from, which must outlive this row.
  const FilmRow* film = nullptr;
  bool added = false;
  bool sameTitle = false;  ///< added beside a film of the same title
  std::string text;        ///< "new", "already there", "same title on tape 31"
};

// "same title on tape 31", or "" when no record has the title.
std::string sameTitleText(const std::vector<FilmRow>& records, const std::string& title) {
  // Each tape is listed once, in the order first met: records on 31, 7 and 31 give "31, 7".
  std::vector<std::string> tapes;
  for (const FilmRow& record : records) {
    if (record.title == title &&
        std::find(tapes.begin(), tapes.end(), record.number) == tapes.end())
      tapes.push_back(record.number);
  }
  // verdicts takes the empty text to mean that the title is new.
  if (tapes.empty()) return "";
  std::string list;
  for (const std::string& tape : tapes)
    list += (list.empty() ? "" : ", ") + escaped(fromCp437(tape));
  return formatted(_n("same title on tape %s", "same title on tapes %s", tapes.size()), {list});
}

// The verdict on each film of the CSV, in the CSV's order, against the catalogue's records and
// the films of the CSV put in before it.
std::vector<RowVerdict> verdicts(const ImportedFilms& imported, std::vector<FilmRow> records) {
  std::vector<std::size_t> order(imported.films.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return imported.lines[a] < imported.lines[b];
  });
  std::vector<RowVerdict> rows;
  for (const std::size_t index : order) {
    RowVerdict row{imported.lines[index], &imported.films[index], false, false, ""};
    if (std::find(records.begin(), records.end(), *row.film) != records.end()) {
      row.text = _("already there");
    } else {
      row.added = true;
      // This has to come before the push_back below, or the film would find its own title among
      // the records.
      row.text = sameTitleText(records, row.film->title);
      row.sameTitle = !row.text.empty();
      if (!row.sameTitle) row.text = _("new");
      // `records` is this function's own copy and grows as films are taken. A film that stands
      // twice in the CSV is thus added the first time and "already there" the second.
      records.push_back(*row.film);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<FilmRow> addedFilms(const std::vector<RowVerdict>& rows) {
  std::vector<FilmRow> films;
  for (const RowVerdict& row : rows) {
    if (row.added) films.push_back(*row.film);
  }
  return films;
}

// neue.csv:4: "Alien": same title on tape 31
std::string rowLine(std::string_view csvGiven, const RowVerdict& row) {
  return escaped(csvGiven) + ":" + std::to_string(row.line) + ": \"" +
         escaped(fromCp437(row.film->title)) + "\": " + row.text;
}

// Whether the films put in fit beside the records; says on err how many would when not.
bool fits(std::size_t records, std::size_t added, const std::string& prefix, std::ostream& err) {
  if (records + added <= static_cast<std::size_t>(FilmTable::kRows)) return true;
  // The min keeps the unsigned subtraction from wrapping round when there are more records than
  // rows. With 198 records and 5 films to add, 203 is over 200 and the room is 2.
  const std::size_t room = FilmTable::kRows - std::min<std::size_t>(records, FilmTable::kRows);
  err << prefix
      << formatted(_n("%1$s film would be put in, but only %2$s fit beside the %3$s there "
                      "(200 at most); nothing was written",
                      "%1$s films would be put in, but only %2$s fit beside the %3$s there "
                      "(200 at most); nothing was written",
                      added),
                   {std::to_string(added), std::to_string(room), std::to_string(records)})
      << "\n";
  return false;
}

// The dry run: what becomes of each row, problems included, and nothing written.
ExitStatus preview(const ImportedFilms& imported, std::string_view csvGiven,
                   const CatalogueFile& target, bool force, CommandPorts& ports) {
  FilmTable table;
  if (!loadForChange(target, table, ports, force, true)) return exit_status::kFailed;
  const std::vector<FilmRow> records = catalogueRecords(table);
  const std::vector<RowVerdict> rows = verdicts(imported, records);
  std::vector<std::pair<std::size_t, std::string>> lines;
  for (const RowVerdict& row : rows) {
    // A line with a problem shows the problem in place of the verdict, so that one row does not
    // get two contradictory answers.
    const bool refused =
        std::any_of(imported.problems.begin(), imported.problems.end(),
                    [&](const LineProblem& problem) { return problem.line == row.line; });
    if (!refused) lines.emplace_back(row.line, rowLine(csvGiven, row));
  }
  for (const LineProblem& problem : imported.problems)
    lines.emplace_back(problem.line, escaped(csvGiven) + ":" + std::to_string(problem.line) + ": " +
                                         problem.message);
  // Verdicts and problems were collected one after the other; this puts them in the CSV's order,
  // and the stable sort keeps several problems of one line as they came.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& line : lines) ports.shown() << line.second << "\n";
  const bool room = fits(records.size(), addedFilms(rows).size(),
                         "kasso import: " + escaped(target.given) + ": ", ports.err);
  // The output is finished even when the films do not fit, as the listing is wanted in that case
  // too.
  const ExitStatus written = finishOutput(ports);
  return imported.problems.empty() && room ? written : exit_status::kFailed;
}

}  // namespace

ExitStatus appendImported(const ImportedFilms& imported, std::string_view csvGiven,
                          const CatalogueFile& target, bool force, bool dryRun,
                          CommandPorts& ports) {
  // The dry run goes first because it lists the problems among the rows, where the real run stops
  // at them.
  if (dryRun) return preview(imported, csvGiven, target, force, ports);
  reportLineProblems(csvGiven, imported.problems, ports.err);
  if (!imported.problems.empty()) return exit_status::kFailed;
  const std::string prefix = "kasso import: " + escaped(target.given) + ": ";
  // Declared outside the callback because the report after the change still needs the verdicts.
  std::vector<RowVerdict> rows;
  const ExitStatus status = changeCatalogue(
      target, ports,
      [&](FilmTable& table, int) {
        const std::vector<FilmRow> records = catalogueRecords(table);
        // The verdicts are made from the table handed to the callback, so they fit the records
        // that are about to be changed.
        rows = verdicts(imported, records);
        const std::vector<FilmRow> added = addedFilms(rows);
        if (!fits(records.size(), added.size(), prefix, ports.err)) return exit_status::kFailed;
        // The table is replaced only after the films are known to fit; a refusal leaves it as it
        // was loaded.
        table = mergeCatalogues({}, records, added).table;
        return exit_status::kDone;
      },
      force);
  if (status != exit_status::kDone) return status;
  std::size_t added = 0;
  for (const RowVerdict& row : rows) {
    if (!row.added) continue;
    ++added;
    // Plain new films are only counted below; those beside a film of the same title are named, as
    // they may be unintended.
    if (row.sameTitle) ports.err << rowLine(csvGiven, row) << "\n";
  }
  // Every row is either added or skipped, so the rest were skipped: 3 rows with 2 added report 2
  // put in and 1 skipped.
  ports.err << prefix << counted("%s film put in", "%s films put in", added) << ", "
            << counted("%s already there skipped", "%s already there skipped", rows.size() - added)
            << "\n";
  return exit_status::kDone;
}

}  // namespace kasso
