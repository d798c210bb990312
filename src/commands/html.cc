#include "commands/html.h"

#include <deque>

#include "base/message.h"
#include "commands/shelf_command.h"
#include "commands/tapes.h"
#include "printout/html_page.h"

namespace kasso {

ExitStatus runHtml(const CommandArguments& arguments, CommandPorts& ports) {
  std::vector<std::string> files = arguments.operands;
  if (files.empty()) files.emplace_back(kDefaultCatalogue);
  const auto length = lengthGiven("html", std::nullopt, ports);
  if (!length) return exit_status::kUsage;
  // A page without one of the catalogues asked for would look whole: none is written then.
  std::deque<ShelvedLoad> loads;  // the catalogues stay where they are as more are loaded
  std::vector<PageCatalogue> catalogues;
  for (const std::string& given : files) {
    const std::optional<CatalogueFile> file = catalogueFile(given, ports.err);
    if (!file) return exit_status::kUsage;
    std::optional<ShelvedLoad> load = loadShelved("html", *file, ports);
    if (!load) return exit_status::kFailed;
    const ShelvedLoad& loaded = loads.emplace_back(std::move(*load));
    catalogues.push_back({given, &loaded.table, &loaded.shelf.reading.shelf});
  }
  ports.out << htmlPage(catalogues,
                        {messageLanguage(), today(ports), length->value_or(kDefaultTapeLength)});
  return finishOutput(ports);
}

}  // namespace kasso
