#include "commands/list.h"

#include "printout/film_columns.h"

namespace kasso {

ExitStatus runList(const CommandArguments& arguments, CommandPorts& ports) {
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  FilmTable table;
  if (!loadForCommand(given, *name, table, ports)) return exit_status::kFailed;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) ports.shown() << filmColumns(table[row]);
  return finishOutput(ports);
}

}  // namespace kasso
