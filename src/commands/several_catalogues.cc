/*
 * Folds the answers of one search over a list of catalogues into two flags, and these into the
 * exit status.
 */
#include "commands/several_catalogues.h"

#include "base/message.h"

namespace kasso {

ExitStatus searchCatalogues(std::vector<std::string> files, CommandPorts& ports,
                            const CatalogueSearch& search) {
  if (files.empty()) files.emplace_back(kDefaultCatalogue);
  bool found = false, anyRead = false;
  for (const std::string& given : files) {
    const std::optional<bool> result = search(given, files.size() > 1 ? escaped(given) + ": " : "");
    // An absent result sets neither flag: an unreadable file, then one without a match, leaves
    // anyRead true and found false, so kFailed.
    anyRead = anyRead || result.has_value();
    found = found || result.value_or(false);
  }
  if (!anyRead) return exit_status::kUsage;
  if (finishOutput(ports) != exit_status::kDone) return exit_status::kUsage;
  return found ? exit_status::kDone : exit_status::kFailed;
}

}  // namespace kasso
