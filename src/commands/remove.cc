/*
 * Picks one film by title and optional number inside changeCatalogue, takes it out of the table
 * and names it on err once the change has ended with kDone. When pickFilm settles on no row, the
 * change returns kFailed before the table is touched.
 */
#include "commands/remove.h"

#include "base/message.h"
#include "catalogue/film_order.h"
#include "commands/film_choice.h"
#include "commands/film_report.h"

namespace kasso {

ExitStatus runRemove(const CommandArguments& arguments, CommandPorts& ports) {
  const FilmNamed named{arguments.operands.at(0), arguments.value("--number")};
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::string prefix = "kasso remove: " + escaped(file->given) + ": ";
  if (namesEndMarker(named.title, prefix, ports.err)) return exit_status::kFailed;

  std::optional<FilmRow> removed;
  const ExitStatus status = changeCatalogue(
      *file, ports,
      [&](FilmTable& table, int) {
        const std::optional<int> row = pickFilm(
            table, named, prefix,
            N_("%s films %s; they differ, and remove cannot tell which to take out:"), ports.err);
        if (!row) return exit_status::kFailed;
        // Copied before removeFilm takes the row out, and kept outside the lambda, as the message
        // after the save still names the film.
        removed = table[*row];
        removeFilm(table, *row);
        return exit_status::kDone;
      },
      arguments.has("--force"), false);
  if (status == exit_status::kDone)
    ports.err << prefix << formatted(_("removed %s"), {filmName(*removed)}) << "\n";
  return status;
}

}  // namespace kasso
