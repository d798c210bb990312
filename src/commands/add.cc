#include "commands/add.h"

#include <array>

#include "catalogue/csv.h"
#include "catalogue/film_order.h"
#include "console/cp437.h"

namespace kasso {
namespace {

// The film the four operands describe, or nothing after saying on err why it cannot be one.
std::optional<FilmRow> newFilm(const CommandArguments& arguments, std::ostream& err) {
  FilmRow film;
  std::vector<std::string> problems = fieldProblems(arguments.operands, true, film);
  if (std::string problem = titleProblem(arguments.operands[0]); !problem.empty())
    problems.push_back(std::move(problem));
  for (const std::string& problem : problems) err << "kasso add: " << problem << "\n";
  if (!problems.empty()) return std::nullopt;
  return film;
}

// "Brazil" and "Dune" share number 7: says so, when another film has the new one's number.
void reportSharedNumber(const FilmTable& table, int newRow, std::ostream& err) {
  std::string others;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (row == newRow || table[row].number != table[newRow].number) continue;
    others += (others.empty() ? "" : ", ") + ("\"" + fromCp437(table[row].title) + "\"");
  }
  if (others.empty()) return;
  err << "kasso add: number " << fromCp437(table[newRow].number) << " also holds " << others
      << "\n";
}

}  // namespace

int runAdd(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string given = arguments.operand(4, kDefaultCatalogue);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!name) return exit_status::kUsage;
  std::optional<FilmRow> film = newFilm(arguments, ports.err);
  if (!film) return exit_status::kRefused;
  FilmTable table;
  const std::optional<int> records =
      loadForChange(given, *name, table, ports, arguments.has("--force"), true);
  if (!records) return exit_status::kRefused;
  if (*records >= FilmTable::kRows) {
    ports.err << "kasso add: " << given << ": the catalogue is full (" << FilmTable::kRows
              << " films)\n";
    return exit_status::kRefused;
  }
  const int row = insertByTitle(table, std::move(*film));
  if (!saveForCommand(given, *name, table, ports)) return exit_status::kRefused;
  reportSharedNumber(table, row, ports.err);
  return exit_status::kDone;
}

}  // namespace kasso
