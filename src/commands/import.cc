#include "commands/import.h"

#include <array>
#include <span>

#include "catalogue/csv.h"
#include "console/message.h"

namespace kasso {
namespace {

// Why the catalogue must not be written, or "" when it may: a file is there and --force was
// not given, or the name is one the program can neither read nor replace (a directory).
std::string targetProblem(FileSystem& files, const std::string& name, bool force) {
  const Opened<InputFile> opened = files.openForReading(name);
  if (opened.file) return force ? "" : _("the file exists; --force replaces it");
  const int number = opened.failure.number();
  if (number == failure::kFileNotFound || number == failure::kPathNotFound) return "";
  return fileFailureText(files, name, number);
}

// The films, in this order, as a table the catalogue file takes.
FilmTable tableOf(std::span<const FilmRow> films) {
  FilmTable table;
  table.markAllEnded();
  for (std::size_t row = 0; row < films.size(); ++row) table[static_cast<int>(row)] = films[row];
  return table;
}

}  // namespace

int runImport(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string csvGiven = arguments.operands.at(0);
  const std::string given = arguments.operand(1, kDefaultCatalogue);
  const std::optional<std::string> csvName = catalogueName(csvGiven, ports.err);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!csvName || !name) return exit_status::kUsage;
  const std::optional<std::string> csv = readWholeFile(csvGiven, *csvName, ports);
  if (!csv) return exit_status::kRefused;
  const ImportedFilms imported = filmsFromCsv(*csv);
  reportLineProblems(csvGiven, imported.problems, ports.err);
  if (!imported.problems.empty()) return exit_status::kRefused;
  const std::optional<Locked> locked = lockForCommand(given, *name, ports);
  if (!locked) return exit_status::kRefused;
  if (const std::string problem = targetProblem(ports.files, *name, arguments.has("--force"));
      !problem.empty()) {
    ports.err << "kasso: " << escaped(given) << ": " << problem << "\n";
    return exit_status::kRefused;
  }
  // Nothing of the file is known: a file that is there is kept as a backup.
  FilmTable table = tableOf(imported.films);
  CatalogueEdits edits{std::nullopt, std::nullopt};
  return saveForCommand(given, *name, table, edits, ports) ? exit_status::kDone
                                                           : exit_status::kRefused;
}

}  // namespace kasso
