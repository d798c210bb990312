#include "commands/import.h"

#include <array>
#include <span>

#include "catalogue/catalogue_file.h"
#include "catalogue/csv.h"

namespace kasso {
namespace {

bool exists(FileSystem& files, const std::string& name) {
  const Opened<InputFile> opened = files.openForReading(name);
  return opened.file ||
         (opened.failure != failure::kFileNotFound && opened.failure != failure::kPathNotFound);
}

bool save(std::string_view given, const std::string& name, std::span<const FilmRow> films,
          CommandPorts& ports) {
  FilmTable table;
  table.markAllEnded();
  for (std::size_t row = 0; row < films.size(); ++row) table[static_cast<int>(row)] = films[row];
  CatalogueChannel channel(ports.files);
  try {
    saveCatalogue(channel, name, table);
    return true;
  } catch (const Failure& failure) {
    ports.err << "kasso: " << given << ": " << failureText(failure.number) << "\n";
    return false;
  }
}

}  // namespace

int runImport(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string csvGiven = arguments.operands.at(0);
  const std::string given = arguments.operand(1, kDefaultCatalogue);
  const std::optional<std::string> csvName = catalogueName(csvGiven, ports.err);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!csvName || !name) return kExitUsage;
  const std::optional<std::string> csv = readWholeFile(csvGiven, *csvName, ports);
  if (!csv) return kExitRefused;
  const ImportedFilms imported = filmsFromCsv(*csv);
  for (const LineProblem& problem : imported.problems)
    ports.err << csvGiven << ":" << problem.line << ": " << problem.message << "\n";
  if (!imported.problems.empty()) return kExitRefused;
  if (!arguments.has("--force") && exists(ports.files, *name)) {
    ports.err << "kasso: " << given << ": the file exists; --force replaces it\n";
    return kExitRefused;
  }
  return save(given, *name, imported.films, ports) ? kExitSuccess : kExitRefused;
}

}  // namespace kasso
