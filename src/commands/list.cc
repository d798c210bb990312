/*
 * Prints the films of one catalogue in a chosen order. The order is settled before the catalogue
 * is loaded, so a wrong --by ends as a usage error without the films being read.
 */
#include "commands/list.h"

#include <array>
#include <utility>

#include "base/message.h"
#include "catalogue/film_sort.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

// FilmSort::Table has no word here, as it is what leaving out --by gives. A new word must also go
// into the message of orderGiven, which spells the words out.
constexpr std::array<std::pair<std::string_view, FilmSort>, 3> kOrders = {{
    {"title", FilmSort::Title},
    {"number", FilmSort::Number},
    {"length", FilmSort::Length},
}};

// The order --by names (the table's own without it), or nothing after saying on err that it
// names none.
std::optional<FilmSort> orderGiven(const CommandArguments& arguments, std::ostream& err) {
  const std::optional<std::string> by = arguments.value("--by");
  if (!by) return FilmSort::Table;
  for (const auto& [name, order] : kOrders) {
    // The match is exact: "Title" or "len" finds nothing and ends in the message below.
    if (*by == name) return order;
  }
  err << "kasso list: "
      << formatted(_("--by takes title, number or length, not '%s'"), {escaped(*by)}) << "\n"
      << _("Try 'kasso --help'.") << "\n";
  return std::nullopt;
}

}  // namespace

ExitStatus runList(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::optional<FilmSort> order = orderGiven(arguments, ports.err);
  if (!order) return exit_status::kUsage;
  FilmTable table;
  if (!loadForCommand(*file, table, ports)) return exit_status::kFailed;
  for (int row : sortedFilms(table, *order)) ports.shown() << filmColumns(table[row]);
  return finishOutput(ports);
}

}  // namespace kasso
