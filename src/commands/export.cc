#include "commands/export.h"

#include "catalogue/csv.h"
#include "console/cp437.h"

namespace kasso {

int runExport(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string given = arguments.operand(0, kDefaultCatalogue);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!name) return kExitUsage;
  FilmTable table;
  const std::optional<int> records = loadForCommand(given, *name, table, ports);
  if (!records) return kExitRefused;
  ports.out << csvLine({"Titel", "Minuten", "Echtzeit", "Nummer"});
  // Records after an end marker are part of the file too, and go out as they stand.
  for (int row = 0; row < *records; ++row) {
    const FilmRow& film = table[row];
    ports.out << csvLine({fromCp437(film.title), fromCp437(film.minutes), fromCp437(film.realTime),
                          fromCp437(film.number)});
  }
  return finishOutput(ports);
}

}  // namespace kasso
