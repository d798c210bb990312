#include "commands/import.h"

#include <array>
#include <span>

#include "catalogue/csv.h"

namespace kasso {
namespace {

bool exists(FileSystem& files, const std::string& name) {
  const Opened<InputFile> opened = files.openForReading(name);
  return opened.file || (opened.failure.number() != failure::kFileNotFound &&
                         opened.failure.number() != failure::kPathNotFound);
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
  for (const LineProblem& problem : imported.problems)
    ports.err << csvGiven << ":" << problem.line << ": " << problem.message << "\n";
  if (!imported.problems.empty()) return exit_status::kRefused;
  if (!arguments.has("--force") && exists(ports.files, *name)) {
    ports.err << "kasso: " << given << ": the file exists; --force replaces it\n";
    return exit_status::kRefused;
  }
  return saveForCommand(given, *name, tableOf(imported.films), ports) ? exit_status::kDone
                                                                      : exit_status::kRefused;
}

}  // namespace kasso
