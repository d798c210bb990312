/*
 * Adds one film to a catalogue. The file operand and the film are checked first, so a bad film is
 * refused before changeCatalogue is called; that function hands the table to a lambda, which
 * inserts the film. The reports come only after success and work on a copy of the table.
 */
#include "commands/add.h"

#include <array>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/csv.h"
#include "catalogue/film_fields.h"
#include "catalogue/film_order.h"
#include "commands/film_report.h"

namespace kasso {
namespace {

// The film the four operands describe, or nothing after saying on err why it cannot be one.
std::optional<FilmRow> newFilm(const CommandArguments& arguments, std::ostream& err) {
  FilmRow film;
  // The same call checks the fields and fills film. Problems are gathered and not returned one by
  // one, so the user sees them all at once.
  std::vector<std::string> problems = fieldProblems(arguments.operands, true, film);
  if (std::string problem = titleProblem(arguments.operands[0]); !problem.empty())
    problems.push_back(std::move(problem));
  for (const std::string& problem : problems) err << "kasso add: " << problem << "\n";
  if (!problems.empty()) return std::nullopt;
  return film;
}

}  // namespace

ExitStatus runAdd(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  std::optional<FilmRow> film = newFilm(arguments, ports.err);
  if (!film) return exit_status::kFailed;
  // Filled by the lambda for the reports below, which run when its table is out of reach.
  FilmTable added;
  int row = 0;
  const std::string prefix = "kasso add: " + escaped(file->given) + ": ";
  const ExitStatus status = changeCatalogue(
      *file, ports,
      [&](FilmTable& table, int records) {
        // A catalogue with exactly kRows records is already full.
        if (records >= FilmTable::kRows) {
          ports.err << prefix
                    << formatted(_("the catalogue is full (%s films)"),
                                 {std::to_string(FilmTable::kRows)})
                    << "\n";
          return exit_status::kFailed;
        }
        // The film is moved out, so the lambda is good for one insertion.
        row = insertByTitle(table, std::move(*film));
        added = table;
        return exit_status::kDone;
      },
      arguments.has("--force"));
  if (status != exit_status::kDone) return status;
  reportSharedNumber(added, row, "kasso add: ", ports.err);
  reportSwapped(added[row], "kasso add: ", ports.err);
  return status;
}

}  // namespace kasso
