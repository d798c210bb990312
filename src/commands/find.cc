/*
 * Looks through one or more catalogues for films by a part of the title or by the whole number.
 * The wanted text is turned into code page 437 once, and searchFile then compares it with the
 * records of each catalogue it is called for.
 */
#include "commands/find.h"

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/title_match.h"
#include "commands/several_catalogues.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

struct Search {
  bool byNumber;
  std::string text;  ///< code page 437
};

// Lists the films of one catalogue that match, each after `prefix`. Nothing when the file
// cannot be read (said on err), else whether a film was found.
std::optional<bool> searchFile(const std::string& given, const Search& search,
                               const std::string& prefix, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueFile(given, ports.err);
  FilmTable table;
  // The order matters: `file` is tested before it is dereferenced, and a failed load ends the
  // search of this catalogue only.
  if (!file || !loadForCommand(*file, table, ports)) return std::nullopt;
  bool found = false;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    const FilmRow& film = table[row];
    if (search.byNumber ? film.number != search.text : !titleContains(film.title, search.text))
      continue;
    // No line end is added here, since filmColumns ends its line itself.
    ports.shown() << prefix << filmColumns(film);
    found = true;
  }
  return found;
}

}  // namespace

ExitStatus runFind(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<std::string> number = arguments.value("--number");
  const std::string wanted = number ? *number : arguments.operands.at(0);
  // With --number every operand is a file; without it the first is the text, so "find alien a b"
  // searches a and b.
  std::vector<std::string> files(arguments.operands.begin() + (number ? 0 : 1),
                                 arguments.operands.end());
  const Cp437Text text = utf8ToCp437(wanted);
  // Records are code page 437, so a character missing there can match nothing, and no file needs
  // to be opened.
  if (text.missing) {
    ports.err << "kasso find: "
              << formatted(_("%s, so no title or number holds '%s'"),
                           {cp437Lack(wanted, *text.missing), escaped(wanted)})
              << "\n";
    return exit_status::kFailed;
  }
  const Search search{number.has_value(), text.bytes};
  return searchCatalogues(std::move(files), ports,
                          [&](const std::string& given, const std::string& prefix) {
                            return searchFile(given, search, prefix, ports);
                          });
}

}  // namespace kasso
