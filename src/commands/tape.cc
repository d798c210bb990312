/*
 * Shows one tape, after setting its length, place and note when options ask for it. runTape checks
 * the number, the options and the environment before it reads a catalogue, then takes one of two
 * ways: with settings, changeShelf edits and saves the shelf, and the lambda copies out the table
 * and shelf; without, loadShelved reads both and an unknown tape is an error. Both ways end in
 * showTape, which writes from that table and shelf.
 */
#include "commands/tape.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"
#include "catalogue/shelved_tapes.h"
#include "commands/shelf_command.h"
#include "commands/tape_lines.h"
#include "commands/tapes.h"
#include "printout/film_columns.h"

namespace kasso {
namespace {

// What the options set: each one given, its new value (nothing inside to clear it).
struct Settings {
  // The outer optional says whether --length was given, the inner one holds the minutes: --length
  // 1:44 gives 104, --length "" a set outer and an empty inner, which clears the length.
  std::optional<std::optional<std::int64_t>> length;
  std::optional<std::string> place;
  std::optional<std::string> note;

  bool any() const { return length || place || note; }
};

// The settings of the options, or nothing after saying on err why one cannot be set; `status`
// is then the exit status.
std::optional<Settings> settingsGiven(const CommandArguments& arguments, CommandPorts& ports,
                                      ExitStatus& status) {
  Settings settings;
  if (const std::optional<std::string> length = arguments.value("--length")) {
    // An empty text becomes nullopt, which timeGiven takes as no time and not as an error.
    settings.length =
        timeGiven("tape", length->empty() ? std::nullopt : length, "--length", ports.err);
    status = exit_status::kUsage;
    if (!settings.length) return std::nullopt;
  }
  // Set ahead of the text checks: a bad time ends the command with kUsage, a bad text with
  // kFailed. It stays at kFailed on success too, when runTape does not use it.
  status = exit_status::kFailed;
  struct Text {
    const char* option;
    const char* what;
    std::optional<std::string>* setting;
  };
  for (const auto& [option, what, setting] : {Text{"--place", N_("place"), &settings.place},
                                              Text{"--note", N_("note"), &settings.note}}) {
    const std::optional<std::string> text = arguments.value(option);
    if (!text) continue;
    *setting = givenText("tape", _(what), *text, ports.err);
    if (!*setting) return std::nullopt;
  }
  return settings;
}

void apply(const Settings& settings, Tape& tape) {
  if (settings.length) tape.length = *settings.length;
  if (settings.place) tape.place = *settings.place;
  if (settings.note) tape.note = *settings.note;
}

// The tape as tape shows it: its films as find shows them, its line as tapes shows it (its
// loan with it), then its length, place and note.
void showTape(const FilmTable& table, const ShelvedTape& tape, std::optional<std::int64_t> fallback,
              const Date& today, std::ostream& out) {
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (table[row].number == tape.recording.number) out << filmColumns(table[row]);
  }
  out << tapeLine(tape, fallback, today) << "\n";
  // Needs a set `fallback`, as runTape gives it: a tape without a length of its own has nothing
  // else to dereference.
  const std::int64_t length = *tape.length(fallback);
  out << (tape.tape.length
              ? formatted(_("length: %s"), {timeText(length)})
              : formatted(_("length: not known; what is left is of %s"), {timeText(length)}))
      << "\n";
  if (!tape.tape.place.empty())
    out << formatted(_("place: %s"), {escaped(tape.tape.place)}) << "\n";
  if (!tape.tape.note.empty()) out << formatted(_("note: %s"), {escaped(tape.tape.note)}) << "\n";
}

// The tape of the number among all those of the catalogue and the shelf.
ShelvedTape shelvedTape(const FilmTable& table, const Shelf& shelf, const std::string& number) {
  for (ShelvedTape& tape : shelvedTapes(table, shelf)) {
    if (tape.recording.number == number) return std::move(tape);
  }
  // Not expected from runTape: the number was found by tapeExists, or has a line on the changed
  // shelf, or lost that line because a film has it.
  return {};
}

}  // namespace

ExitStatus runTape(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::optional<std::string> number = tapeNumber("tape", arguments.operands.at(0), ports.err);
  if (!number) return exit_status::kFailed;
  ExitStatus status = exit_status::kDone;
  const std::optional<Settings> settings = settingsGiven(arguments, ports, status);
  if (!settings) return status;
  // --length belongs to the tape here and not to the fallback, so nullopt goes in and the
  // environment alone can set it.
  const auto length = lengthGiven("tape", std::nullopt, ports);
  if (!length) return exit_status::kUsage;
  const std::int64_t fallback = length->value_or(kDefaultTapeLength);
  const std::string prefix = "kasso tape: " + escaped(file->given) + ": ";

  FilmTable table;
  Shelf shelf;
  if (settings->any()) {
    status = changeShelf(
        *file, ports,
        [&](const FilmTable& films, Shelf& changed) {
          Tape& tape = changed.tape(*number);
          apply(*settings, tape);
          // Comes after the settings, as clearing the last one on a tape with films would leave a
          // bare line. `tape` may be gone from here on.
          dropIfNothingKnown(films, changed, *number);
          // Taken after the drop, so that showTape works on the changed shelf without a second
          // load.
          table = films;
          shelf = changed;
          return exit_status::kDone;
        },
        arguments.has("--force"));
    if (status != exit_status::kDone) return status;
  } else {
    std::optional<ShelvedLoad> load = loadShelved("tape", *file, ports);
    if (!load) return exit_status::kFailed;
    table = std::move(load->table);
    shelf = std::move(load->shelf.reading.shelf);
    if (!tapeExists(table, shelf, *number)) {
      ports.err << prefix << noTapeText(*number) << "\n";
      return exit_status::kFailed;
    }
  }
  showTape(table, shelvedTape(table, shelf, *number), fallback, today(ports), ports.shown());
  return finishOutput(ports);
}

}  // namespace kasso
