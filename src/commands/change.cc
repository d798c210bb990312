/*
 * Changes the given fields of one film, found by title and perhaps number. The options and new
 * values are checked before changeCatalogue is called; its lambda then picks the film, changes it
 * in place or moves it, and leaves copies for the messages that follow. The fields travel as four
 * slots, title, minutes, time and number, and kFieldOptions, fieldsGiven and changed must agree on
 * that order.
 */
#include "commands/change.h"

#include <array>

#include "base/message.h"
#include "catalogue/film_fields.h"
#include "catalogue/film_order.h"
#include "commands/film_choice.h"
#include "commands/film_report.h"

namespace kasso {
namespace {

// The options that give a field, in the order of a film's fields.
constexpr std::array<std::string_view, 4> kFieldOptions = {"--title", "--minutes", "--time",
                                                           "--tape"};

// The fields the options give, code page 437, as add takes them; nothing after saying on err
// why one cannot be a film's (or that none is given).
std::optional<std::array<std::optional<std::string>, 4>> fieldsGiven(
    const CommandArguments& arguments, std::ostream& err) {
  std::array<std::optional<std::string>, 4> given;
  // An option not given leaves an empty text here, while given still tells it apart from an option
  // given with an empty value.
  std::vector<std::string> texts(4);
  for (std::size_t field = 0; field < 4; ++field) {
    given[field] = arguments.value(kFieldOptions[field]);
    if (given[field]) texts[field] = *given[field];
  }
  FilmRow film;
  std::vector<std::string> problems = fieldProblems(texts, true, film);
  // Without this test, the empty text of a title not given would be checked as a new title.
  if (given[0]) {
    if (std::string problem = titleProblem(*given[0]); !problem.empty())
      problems.push_back(std::move(problem));
  }
  for (const std::string& problem : problems) err << "kasso change: " << problem << "\n";
  if (!problems.empty()) return std::nullopt;
  // fieldProblems has filled film with the converted texts; the pointers let the loop reach its
  // members by slot.
  const std::array<const std::string*, 4> converted = {&film.title, &film.minutes, &film.realTime,
                                                       &film.number};
  for (std::size_t field = 0; field < 4; ++field) {
    // Slots not given stay without a value: with --minutes alone, only slot 1 is filled, and
    // changed leaves the other three fields as they are.
    if (given[field]) given[field] = *converted[field];
  }
  return given;
}

// Works on its own copy, so the caller still has the old film to compare and report.
FilmRow changed(FilmRow film, const std::array<std::optional<std::string>, 4>& fields) {
  const std::array<std::string*, 4> texts = {&film.title, &film.minutes, &film.realTime,
                                             &film.number};
  for (std::size_t field = 0; field < 4; ++field) {
    if (fields[field]) *texts[field] = *fields[field];
  }
  return film;
}

}  // namespace

ExitStatus runChange(const CommandArguments& arguments, CommandPorts& ports) {
  // at throws when there is no operand, so the title must be there before this is called.
  const FilmNamed named{arguments.operands.at(0), arguments.value("--number")};
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  // Asks whether an option is present, not what it holds, so one with an empty value counts as a
  // change.
  if (std::none_of(kFieldOptions.begin(), kFieldOptions.end(),
                   [&](std::string_view option) { return arguments.value(option).has_value(); })) {
    ports.err << "kasso change: "
              << _("nothing to change; give the new fields with --title, --minutes, --time or "
                   "--tape")
              << "\n"
              << _("Try 'kasso --help'.") << "\n";
    return exit_status::kUsage;
  }
  const auto fields = fieldsGiven(arguments, ports.err);
  if (!fields) return exit_status::kFailed;
  const std::string prefix = "kasso change: " + escaped(file->given) + ": ";
  if (namesEndMarker(named.title, prefix, ports.err)) return exit_status::kFailed;

  FilmRow before;
  FilmTable after;
  int row = 0;
  const ExitStatus status = changeCatalogue(
      *file, ports,
      [&](FilmTable& table, int) {
        const std::optional<int> picked = pickFilm(
            table, named, prefix,
            N_("%s films %s; they differ, and change cannot tell which to change:"), ports.err);
        // Leaves before the table is touched, so a film that cannot be picked changes nothing.
        if (!picked) return exit_status::kFailed;
        row = *picked;
        // Must come before the table is written: the message names the old film, and the title
        // decides below whether it moves.
        before = table[row];
        FilmRow film = changed(before, *fields);
        // A film that keeps its title keeps its place; a new title goes where n puts it.
        if (film.title == before.title) {
          table[row] = std::move(film);
        } else {
          // The film may land on another row, and the messages below look it up by this one.
          row = replaceFilm(table, row, std::move(film));
        }
        after = table;
        return exit_status::kDone;
      },
      arguments.has("--force"), false);
  if (status != exit_status::kDone) return status;
  ports.err << prefix
            << formatted(_("changed %1$s to %2$s"), {filmName(before), filmName(after[row])})
            << "\n";
  // Compares the numbers and not the options, so giving a film the number it already has reports
  // nothing.
  if (after[row].number != before.number) reportSharedNumber(after, row, prefix, ports.err);
  // Either of the two fields can upset the pair, so one given option is enough for the check, even
  // if its value is the old one.
  if ((*fields)[1] || (*fields)[2]) reportSwapped(after[row], prefix, ports.err);
  return status;
}

}  // namespace kasso
