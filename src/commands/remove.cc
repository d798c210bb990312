#include "commands/remove.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/film_order.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

// A film as the messages name it: "Der dritte Mann" (104, 1:44, number 31).
std::string filmName(const FilmRow& film) {
  return formatted(_("\"%1$s\" (%2$s, %3$s, number %4$s)"),
                   {escaped(fromCp437(film.title)), escaped(fromCp437(film.minutes)),
                    escaped(fromCp437(film.realTime)), escaped(fromCp437(film.number))});
}

// The rows of the films whose title is the code page 437 text.
std::vector<int> filmsTitled(const FilmTable& table, const std::string& title) {
  std::vector<int> rows;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (table[row].title == title) rows.push_back(row);
  }
  return rows;
}

// Those of the rows whose number is the one given (UTF-8).
std::vector<int> onNumber(const FilmTable& table, std::vector<int> rows, const std::string& given) {
  const Cp437Text number = utf8ToCp437(given);
  std::erase_if(rows, [&](int row) { return number.missing || table[row].number != number.bytes; });
  return rows;
}

bool allAlike(const FilmTable& table, const std::vector<int>& rows) {
  return std::all_of(rows.begin(), rows.end(),
                     [&](int row) { return table[row] == table[rows.front()]; });
}

// Says why no film is taken out, and lists the films that the title names, one a line.
ExitStatus refuse(std::ostream& err, const std::string& why, const FilmTable& table,
                  const std::vector<int>& rows) {
  err << why << "\n";
  for (int row : rows) {
    std::string columns = filmColumns(table[row]);
    columns.pop_back();  // its line end
    err << "  " << escaped(columns) << "\n";
  }
  return exit_status::kFailed;
}

}  // namespace

ExitStatus runRemove(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string& title = arguments.operands.at(0);
  const auto [given, name] = catalogueOperand(arguments, 1, ports.err);
  if (!name) return exit_status::kUsage;
  const std::string prefix = "kasso remove: " + escaped(given) + ": ";
  const Cp437Text wanted = utf8ToCp437(title);
  if (wanted.bytes == kEndMarker) {
    ports.err << prefix << _("\"zz\" marks the end of the list and is no film") << "\n";
    return exit_status::kFailed;
  }
  const std::optional<std::string> number = arguments.value("--number");
  const std::string named =
      number ? formatted(_("\"%s\" on number %s"), {escaped(title), escaped(*number)})
             : formatted("\"%s\"", {escaped(title)});

  std::optional<FilmRow> removed;
  const ExitStatus status = changeCatalogue(
      given, *name, ports,
      [&](FilmTable& table, int) {
        const std::vector<int> titled =
            wanted.missing ? std::vector<int>{} : filmsTitled(table, wanted.bytes);
        const std::vector<int> rows = number ? onNumber(table, titled, *number) : titled;
        if (rows.empty()) {
          return refuse(ports.err,
                        prefix + formatted(titled.empty() ? _("no film %s")
                                                          : _("no film %s; films of that title:"),
                                           {named}),
                        table, titled);
        }
        // Films alike in every field are one film twice: taking out the first changes nothing
        // else.
        if (rows.size() > 1 && !allAlike(table, rows)) {
          const std::string count = std::to_string(rows.size());
          return refuse(ports.err,
                        prefix + formatted(number ? _("%s films %s; they differ, and remove "
                                                      "cannot tell which to take out:")
                                                  : _("%s films %s; say which with --number N:"),
                                           {count, named}),
                        table, rows);
        }
        removed = table[rows.front()];
        removeFilm(table, rows.front());
        return exit_status::kDone;
      },
      arguments.has("--force"), false);
  if (status == exit_status::kDone)
    ports.err << prefix << formatted(_("removed %s"), {filmName(*removed)}) << "\n";
  return status;
}

}  // namespace kasso
