#include "commands/film_choice.h"

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/title_match.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

// The rows of the films that the test takes.
template <typename Test>
std::vector<int> filmsWhere(const FilmTable& table, Test test) {
  std::vector<int> rows;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (test(table[row])) rows.push_back(row);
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

// Says why no film is picked, and lists the films in question, one a line.
std::nullopt_t refuse(std::ostream& err, const std::string& why, const FilmTable& table,
                      const std::vector<int>& rows) {
  err << why << "\n";
  for (int row : rows) {
    std::string columns = filmColumns(table[row]);
    columns.pop_back();  // its line end
    err << "  " << escaped(columns) << "\n";
  }
  return std::nullopt;
}

// No film has the title: the films whose title holds it when case is ignored, as find lists
// them, are what the user probably meant.
std::nullopt_t refuseUntitled(const FilmTable& table, const Cp437Text& wanted,
                              const std::string& named, const std::string& prefix,
                              std::ostream& err) {
  const std::vector<int> alike =
      wanted.missing ? std::vector<int>{} : filmsWhere(table, [&](const FilmRow& film) {
        return titleContains(film.title, wanted.bytes);
      });
  if (alike.empty()) return refuse(err, prefix + formatted(_("no film %s"), {named}), table, {});
  return refuse(err,
                prefix + formatted(_("no film %s; titles are matched exactly, case too; these "
                                     "hold it when case is ignored:"),
                                   {named}),
                table, alike);
}

}  // namespace

std::optional<int> pickFilm(const FilmTable& table, const FilmNamed& named,
                            const std::string& prefix, const char* differ, std::ostream& err) {
  const Cp437Text wanted = utf8ToCp437(named.title);
  const std::string shown = named.number ? formatted(_("\"%s\" on number %s"),
                                                     {escaped(named.title), escaped(*named.number)})
                                         : formatted("\"%s\"", {escaped(named.title)});
  const std::vector<int> titled =
      wanted.missing
          ? std::vector<int>{}
          : filmsWhere(table, [&](const FilmRow& film) { return film.title == wanted.bytes; });
  if (titled.empty()) return refuseUntitled(table, wanted, shown, prefix, err);
  const std::vector<int> rows = named.number ? onNumber(table, titled, *named.number) : titled;
  if (rows.empty())
    return refuse(err, prefix + formatted(_("no film %s; films of that title:"), {shown}), table,
                  titled);
  if (rows.size() > 1 && !allAlike(table, rows)) {
    const char* which = named.number ? differ : N_("%s films %s; say which with --number N:");
    return refuse(err, prefix + formatted(_(which), {std::to_string(rows.size()), shown}), table,
                  rows);
  }
  return rows.front();
}

}  // namespace kasso
