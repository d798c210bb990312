#include "commands/html.h"

#include <deque>

#include "base/message.h"
#include "commands/tapes.h"
#include "printout/html_page.h"

namespace kasso {

ExitStatus runHtml(const CommandArguments& arguments, CommandPorts& ports) {
  std::vector<std::string> files = arguments.operands;
  if (files.empty()) files.emplace_back(kDefaultCatalogue);
  std::deque<FilmTable> tables;
  std::vector<PageCatalogue> catalogues;
  for (const std::string& given : files) {
    const std::optional<std::string> name = catalogueName(given, ports.err);
    if (!name) return exit_status::kUsage;
    FilmTable& table = tables.emplace_back();
    if (!loadForCommand(given, *name, table, ports)) return exit_status::kFailed;
    catalogues.push_back({given, &table});
  }
  ports.out << htmlPage(catalogues, {messageLanguage(), ports.today(), kDefaultTapeLength});
  return finishOutput(ports);
}

}  // namespace kasso
