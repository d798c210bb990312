#include "commands/check.h"

#include <algorithm>

#include "base/message.h"
#include "catalogue/check.h"
#include "commands/shelf_command.h"
#include "printout/printed_list.h"

namespace kasso {
namespace {

// "30 films, no problems, 3 notes"; the notes left out when they are not shown.
std::string summary(const CatalogueCheck& check, bool withNotes) {
  std::string text = counted("%s film", "%s films", check.films) + ", " +
                     (check.problems == 0 ? _("no problems")
                                          : counted("%s problem", "%s problems", check.problems));
  if (withNotes && check.notes > 0) text += ", " + counted("%s note", "%s notes", check.notes);
  return text;
}

// Checks the shelf file beside the catalogue when there is one: its findings as
// `kasso.tapes:LINE: message` on err and its summary line on out. The problems it found.
std::size_t checkShelf(const CatalogueFile& file, CommandPorts& ports) {
  const ShelfOperand shelf = shelfOf(file);
  const std::optional<LoadedShelf> loaded = loadShelfForCommand(shelf, ports);
  if (!loaded) return 1;
  if (!loaded->exists) return 0;
  const std::vector<LineProblem>& findings = loaded->reading.findings;
  reportLineProblems(shelf.given, findings, ports.err);
  const std::string tapes = counted("%s tape", "%s tapes", loaded->reading.shelf.tapes.size());
  const std::string problems =
      findings.empty() ? _("no problems") : counted("%s problem", "%s problems", findings.size());
  ports.shown() << escaped(shelf.given) << ": " << tapes << ", " << problems << "\n";
  return findings.size();
}

}  // namespace

ExitStatus runCheck(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  // Nothing past the record after the 200th is checked: the reading stops there.
  const std::optional<std::string> bytes = readUntilKnown(*file, ports, checkKnownFrom);
  if (!bytes) return exit_status::kFailed;
  CatalogueCheck check =
      checkCatalogue(*bytes, {kTitleWidth, kMinutesWidth, kRealTimeWidth, kNumberWidth});
  const bool withNotes = !arguments.has("--quiet");
  const std::size_t found = check.problems + (withNotes ? check.notes : 0);
  if (!withNotes)
    std::erase_if(check.findings, [](const LineProblem& finding) { return finding.note; });
  reportLineProblems(file->given, check.findings, ports.err);
  if (found > check.findings.size())
    ports.err << "kasso check: " << escaped(file->given) << ": "
              << formatted(_("only the first %s problems are shown"),
                           {std::to_string(check.findings.size())})
              << "\n";
  ports.shown() << escaped(file->given) << ": " << summary(check, withNotes) << "\n";
  const std::size_t shelfProblems = checkShelf(*file, ports);
  const ExitStatus status = finishOutput(ports);
  return check.problems == 0 && shelfProblems == 0 ? status : exit_status::kFailed;
}

}  // namespace kasso
