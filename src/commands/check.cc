#include "commands/check.h"

#include "base/message.h"
#include "catalogue/check.h"
#include "printout/printed_list.h"

namespace kasso {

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
  const ExitStatus status = finishOutput(ports);
  return count == 0 ? status : exit_status::kFailed;
}

}  // namespace kasso
