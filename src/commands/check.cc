#include "commands/check.h"

#include <algorithm>

#include "base/message.h"
#include "catalogue/check.h"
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

}  // namespace

ExitStatus runCheck(const CommandArguments& arguments, CommandPorts& ports) {
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  // Nothing past the record after the 200th is checked: the reading stops there.
  const std::optional<std::string> bytes = readUntilKnown(given, *name, ports, checkKnownFrom);
  if (!bytes) return exit_status::kFailed;
  CatalogueCheck check =
      checkCatalogue(*bytes, {kTitleWidth, kMinutesWidth, kRealTimeWidth, kNumberWidth});
  const bool withNotes = !arguments.has("--quiet");
  const std::size_t found = check.problems + (withNotes ? check.notes : 0);
  if (!withNotes)
    std::erase_if(check.findings, [](const LineProblem& finding) { return finding.note; });
  reportLineProblems(given, check.findings, ports.err);
  if (found > check.findings.size())
    ports.err << "kasso check: " << escaped(given) << ": "
              << formatted(_("only the first %s problems are shown"),
                           {std::to_string(check.findings.size())})
              << "\n";
  ports.shown() << escaped(given) << ": " << summary(check, withNotes) << "\n";
  const ExitStatus status = finishOutput(ports);
  return check.problems == 0 ? status : exit_status::kFailed;
}

}  // namespace kasso
