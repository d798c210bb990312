#include "commands/find.h"

#include "catalogue/title_match.h"
#include "console/cp437.h"
#include "screens/list_screen.h"

namespace kasso {
namespace {

// The widths of the list screen's title, minutes and real time columns.
constexpr std::size_t kTitleColumns = kListMinutesColumn - kListTitleColumn;
constexpr std::size_t kMinutesColumns = kListRealTimeColumn - kListMinutesColumn;
constexpr std::size_t kRealTimeColumns = kListNumberColumn - kListRealTimeColumn;

// A code page 437 text padded to its column; one blank after a text that fills it or more.
std::string column(const std::string& text, std::size_t width) {
  const std::size_t blanks = text.size() < width ? width - text.size() : 1;
  return fromCp437(text) + std::string(blanks, ' ');
}

}  // namespace

std::string filmColumns(const FilmRow& film) {
  return column(film.title, kTitleColumns) + column(film.minutes, kMinutesColumns) +
         column(film.realTime, kRealTimeColumns) + fromCp437(film.number) + "\n";
}

int runFind(const CommandArguments& arguments, CommandPorts& ports) {
  const bool byNumber = arguments.has("--number");
  const std::string& wanted = arguments.operands.at(0);
  const std::string given = arguments.operand(1, kDefaultCatalogue);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!name) return exit_status::kUsage;
  const Cp437Text text = utf8ToCp437(wanted);
  if (text.missing) {
    ports.err << "kasso find: " << cp437Lack(wanted, *text.missing)
              << ", so no title or number holds '" << wanted << "'\n";
    return exit_status::kRefused;
  }
  FilmTable table;
  // As grep: 1 when no film is found, 2 when the catalogue cannot be read.
  if (!loadForCommand(given, *name, table, ports)) return exit_status::kTrouble;

  auto matches = [&](const FilmRow& film) {
    return byNumber ? film.number == text.bytes : titleContains(film.title, text.bytes);
  };
  bool found = false;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (!matches(table[row])) continue;
    ports.out << filmColumns(table[row]);
    found = true;
  }
  if (finishOutput(ports) != exit_status::kDone) return exit_status::kTrouble;
  return found ? exit_status::kDone : exit_status::kRefused;
}

}  // namespace kasso
