/*
 * Loads each catalogue that can be read with its shelf, hands them all to collectionStats at once
 * and writes the sums. The names in `read` run in step with `loads`, and so with the `catalogue`
 * index by which tapesOfTitle finds the file of a tape. The sums are written after the last load,
 * so messages about unreadable files come first.
 */
#include "commands/stats.h"

#include <deque>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/collection_stats.h"
#include "catalogue/recordings.h"
#include "commands/shelf_command.h"
#include "commands/tape_lines.h"

namespace kasso {
namespace {

// For counted, which is given an unsigned long: the value must not be negative, as -1 would become
// a huge count.
unsigned long count(std::int64_t value) {
  return static_cast<unsigned long>(value);
}

// "Alien: 3, 12" or, over several catalogues, "Alien: kasso.dat 3, kasso.dat 12, b.dat 1".
std::string tapesOfTitle(const TitleOnTapes& title, const std::vector<std::string>& files) {
  std::string text;
  for (const TapeOf& tape : title.tapes) {
    if (!text.empty()) text += ", ";
    // The file's name is needed only when more than one catalogue was read; with two given and one
    // unreadable, it is left out.
    if (files.size() > 1) text += escaped(files[tape.catalogue]) + " ";
    text += tapeNumberText(tape.number);
  }
  return escaped(fromCp437(title.title)) + ": " + text;
}

void writeStats(const CollectionStats& stats, const std::vector<std::string>& files,
                std::ostream& out) {
  out << formatted(_("films: %s"), {std::to_string(stats.films)}) << "\n"
      << formatted(_("tapes: %1$s (%2$s with films, %3$s blank)"),
                   {std::to_string(stats.tapes), std::to_string(stats.tapesWithFilms),
                    std::to_string(stats.blankTapes())})
      << "\n"
      << formatted(
             _("running time: %1$s (%2$s)"),
             {timeText(stats.minutes), counted("%s minute", "%s minutes", count(stats.minutes))})
      << "\n"
      << formatted(_("films of unknown length: %s"), {std::to_string(stats.filmsOfUnknownLength)})
      << "\n";
  if (stats.measuredTapes == 0) {
    out << _("fill: no tape's length is known ('kasso tape NUMBER --length TIME' gives one)");
  } else {
    out << formatted(_("fill of the tapes of known length (%1$s): %2$s of %3$s, %4$s%%"),
                     {std::to_string(stats.measuredTapes), timeText(stats.measuredUsed),
                      timeText(stats.measuredLength), std::to_string(stats.fillPercent())});
  }
  // Ends the fill line of either branch above, which both leave open.
  out << "\n"
      << formatted(_("lent: %1$s, %2$s overdue"),
                   {counted("%s tape", "%s tapes", count(stats.lentTapes)),
                    std::to_string(stats.overdueTapes)})
      << "\n";
  if (stats.titlesOnSeveralTapes.empty()) {
    out << _("titles on more than one tape: none") << "\n";
    return;
  }
  out << _("titles on more than one tape:") << "\n";
  for (const TitleOnTapes& title : stats.titlesOnSeveralTapes)
    out << "  " << tapesOfTitle(title, files) << "\n";
}

}  // namespace

ExitStatus runStats(const CommandArguments& arguments, CommandPorts& ports) {
  std::vector<std::string> files = arguments.operands;
  if (files.empty()) files.emplace_back(kDefaultCatalogue);
  std::deque<ShelvedLoad> loads;  // the catalogues stay where they are as more are loaded
  std::vector<std::string> read;
  for (const std::string& given : files) {
    const std::optional<CatalogueFile> file = catalogueFile(given, ports.err);
    if (!file) continue;
    std::optional<ShelvedLoad> load = loadShelved("stats", *file, ports);
    if (!load) continue;
    loads.push_back(std::move(*load));
    // Added only with its load: if a.dat cannot be read and b.dat can, b.dat has index 0 in both.
    read.push_back(given);
  }
  if (loads.empty()) return exit_status::kUsage;
  std::vector<ShelvedCatalogue> catalogues;
  for (const ShelvedLoad& load : loads)
    catalogues.push_back({load.table, load.shelf.reading.shelf});
  writeStats(collectionStats(catalogues, today(ports)), read, ports.shown());
  // A failed output gives kUsage, not finishOutput's own status, so that it stands apart from
  // kFailed, as in searchCatalogues.
  return finishOutput(ports) == exit_status::kDone ? exit_status::kDone : exit_status::kUsage;
}

}  // namespace kasso
