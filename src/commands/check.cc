#include "commands/check.h"

#include "catalogue/check.h"
#include "screens/print_job.h"

namespace kasso {

int runCheck(const CommandArguments& arguments, CommandPorts& ports) {
  const std::string given = arguments.operand(0, kDefaultCatalogue);
  const std::optional<std::string> name = catalogueName(given, ports.err);
  if (!name) return exit_status::kUsage;
  const std::optional<std::string> bytes = readWholeFile(given, *name, ports);
  if (!bytes) return exit_status::kRefused;
  const CatalogueCheck check =
      checkCatalogue(*bytes, {kTitleWidth, kMinutesWidth, kRealTimeWidth, kNumberWidth});
  for (const LineProblem& finding : check.findings)
    ports.err << given << ":" << finding.line << ": " << finding.message << "\n";
  const std::size_t count = check.problems;
  if (count > check.findings.size())
    ports.err << "kasso check: " << given << ": only the first " << check.findings.size()
              << " problems are shown\n";
  ports.out << given << ": " << check.films << (check.films == 1 ? " film, " : " films, ")
            << (count == 0 ? "no" : std::to_string(count))
            << (count == 1 ? " problem" : " problems") << "\n";
  const int status = finishOutput(ports);
  return count == 0 ? status : exit_status::kRefused;
}

}  // namespace kasso
