/*
 * Prints the lent tapes of one or more catalogues, each followed by its films. searchCatalogues is
 * given a callback around listFile, whose answer has three states: nothing for a catalogue that
 * could not be read, false for one without a matching tape, true once a tape was listed.
 */
#include "commands/lent.h"

#include "base/message.h"
#include "catalogue/shelved_tapes.h"
#include "commands/several_catalogues.h"
#include "commands/shelf_command.h"
#include "commands/tape_lines.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

// Lists the lent tapes of one catalogue, each line after `prefix`. Nothing when it cannot be
// read (said on err), else whether a tape was listed.
std::optional<bool> listFile(const std::string& given, bool overdueOnly, const Date& today,
                             const std::string& prefix, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueFile(given, ports.err);
  if (!file) return std::nullopt;
  const std::optional<ShelvedLoad> load = loadShelved("lent", *file, ports);
  if (!load) return std::nullopt;
  bool listed = false;
  for (const ShelvedTape& tape : shelvedTapes(load->table, load->shelf.reading.shelf)) {
    // An overdue tape is listed with or without --overdue; one lent but not overdue only without
    // it.
    if (!tape.lent() || (overdueOnly && !tape.overdue(today))) continue;
    ports.shown() << prefix << tapeNumberText(tape.recording.number) << ": "
                  << loanText(tape.tape, today) << "\n";
    const int films = load->table.filmCount();
    // Goes through the whole table for each listed tape, so its films come in table order, and a
    // tape without films gets its loan line alone.
    for (int row = 0; row < films; ++row) {
      if (load->table[row].number == tape.recording.number)
        ports.shown() << prefix << "  " << filmColumns(load->table[row]);
    }
    listed = true;
  }
  return listed;
}

}  // namespace

ExitStatus runLent(const CommandArguments& arguments, CommandPorts& ports) {
  // Read once, so that every catalogue of a run is judged by the same day, even past midnight.
  const Date day = today(ports);
  return searchCatalogues(arguments.operands, ports,
                          [&](const std::string& given, const std::string& prefix) {
                            return listFile(given, arguments.has("--overdue"), day, prefix, ports);
                          });
}

}  // namespace kasso
