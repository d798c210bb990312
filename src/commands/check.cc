#include "commands/check.h"

#include "base/message.h"
#include "catalogue/check.h"
#include "commands/shelf_command.h"
#include "printout/printed_list.h"

namespace kasso {
namespace {

// Checks the shelf file beside the catalogue when there is one: its findings as
// `kasso.tapes:LINE: message` on err and its summary line on out. The problems it found.
std::size_t checkShelf(std::string_view given, const std::string& name, CommandPorts& ports) {
  const ShelfOperand shelf = shelfOf(given, name);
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
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  // Nothing past the record after the 200th is checked: the reading stops there.
  const std::optional<std::string> bytes = readUntilKnown(given, *name, ports, checkKnownFrom);
  if (!bytes) return exit_status::kFailed;
  const CatalogueCheck check =
      checkCatalogue(*bytes, {kTitleWidth, kMinutesWidth, kRealTimeWidth, kNumberWidth});
  reportLineProblems(given, check.findings, ports.err);
  const std::size_t count = check.problems;
  if (count > check.findings.size())
    ports.err << "kasso check: " << escaped(given) << ": "
              << formatted(_("only the first %s problems are shown"),
                           {std::to_string(check.findings.size())})
              << "\n";
  const std::string films = counted("%s film", "%s films", check.films);
  const std::string problems =
      count == 0 ? _("no problems") : counted("%s problem", "%s problems", count);
  ports.shown() << escaped(given) << ": " << films << ", " << problems << "\n";
  const std::size_t shelfProblems = checkShelf(given, *name, ports);
  const ExitStatus status = finishOutput(ports);
  return count == 0 && shelfProblems == 0 ? status : exit_status::kFailed;
}

}  // namespace kasso
