#include "commands/html.h"

#include <deque>

#include "base/message.h"
#include "catalogue/recordings.h"
#include "catalogue/shelf_store.h"
#include "commands/tapes.h"
#include "printout/html_page.h"

namespace kasso {
namespace {

// The length of a tape whose shelf knows none: KASSO_TAPE_LENGTH, else an E-240; nothing after
// saying on err that the variable holds no time.
std::optional<std::int64_t> fallbackLength(CommandPorts& ports) {
  const std::optional<std::string> text = ports.environment("KASSO_TAPE_LENGTH");
  if (!text || text->empty()) return kDefaultTapeLength;
  if (const std::optional<std::int64_t> length = readTime(*text)) return length;
  ports.err << "kasso html: "
            << formatted(_("%s: '%s' is no time; give minutes (104) or hours and minutes (1:44)"),
                         {"KASSO_TAPE_LENGTH", escaped(*text)})
            << "\n";
  return std::nullopt;
}

// The shelf beside the catalogue `name`; nothing after saying on err why it cannot be read.
// What of it does not read is said on err as well, and left out.
std::optional<Shelf> shelfBeside(std::string_view given, const std::string& name,
                                 CommandPorts& ports) {
  const std::string shelfName = shelfFileName(name);
  const LoadedShelf loaded = loadShelf(ports.files, shelfName);
  const std::string shown = escaped(shelfFileName(given));
  if (loaded.tooLarge || loaded.failure) {
    ports.err << "kasso: " << shown << ": "
              << (loaded.tooLarge
                      ? _("the shelf file is too large")
                      : fileFailureText(ports.files, shelfName, loaded.failure.number()))
              << "\n";
    return std::nullopt;
  }
  reportLineProblems(shelfFileName(given), loaded.reading.findings, ports.err);
  return loaded.reading.shelf;
}

}  // namespace

ExitStatus runHtml(const CommandArguments& arguments, CommandPorts& ports) {
  std::vector<std::string> files = arguments.operands;
  if (files.empty()) files.emplace_back(kDefaultCatalogue);
  const std::optional<std::int64_t> length = fallbackLength(ports);
  if (!length) return exit_status::kUsage;
  std::deque<FilmTable> tables;
  std::deque<Shelf> shelves;
  std::vector<PageCatalogue> catalogues;
  for (const std::string& given : files) {
    const std::optional<std::string> name = catalogueName(given, ports.err);
    if (!name) return exit_status::kUsage;
    FilmTable& table = tables.emplace_back();
    if (!loadForCommand(given, *name, table, ports)) return exit_status::kFailed;
    std::optional<Shelf> shelf = shelfBeside(given, *name, ports);
    if (!shelf) return exit_status::kFailed;
    catalogues.push_back({given, &table, &shelves.emplace_back(std::move(*shelf))});
  }
  ports.out << htmlPage(catalogues, {messageLanguage(), ports.today(), *length});
  return finishOutput(ports);
}

}  // namespace kasso
