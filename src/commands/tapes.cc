/*
 * Lists the tapes of a catalogue and its shelf, or with --room just those not lent that have the
 * minutes left. runTapes reads both times first, loads, names films of unknown length on err, then
 * filters and prints; the notes on lent tapes and on an empty result wait until the output is
 * finished. lengthGiven also serves the tape command, which passes no option.
 */
#include "commands/tapes.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/shelved_tapes.h"
#include "commands/shelf_command.h"
#include "commands/tape_lines.h"

namespace kasso {
namespace {

constexpr const char* kLengthVariable = "KASSO_TAPE_LENGTH";

// Names the films whose length is unknown, so that none counts as 0 without a word.
void reportUnknown(const std::string& given, const FilmTable& table,
                   const std::vector<ShelvedTape>& all, std::ostream& err) {
  for (const ShelvedTape& tape : all) {
    for (int row : tape.recording.unknown) {
      err << "kasso tapes: " << escaped(given) << ": "
          << formatted(
                 _("\"%s\" on number %s has no real time (h:mm) or whole minutes; its "
                   "length is unknown"),
                 {escaped(fromCp437(table[row].title)), escaped(fromCp437(tape.recording.number))})
          << "\n";
    }
  }
}

// The tapes with `wanted` minutes left, the least room that still holds them first (long
// stretches stay free for long films); lent tapes are left out and counted.
std::vector<ShelvedTape> withRoom(std::vector<ShelvedTape> all, std::int64_t wanted,
                                  std::int64_t length, int& lentLeftOut) {
  // Needs a set `length` for tapes without their own, which runTapes provides by the default. An
  // overfull tape gives a negative number.
  const auto left = [length](const ShelvedTape& tape) {
    return *tape.length(length) - tape.recording.minutes;
  };
  // Room is tested before the loan, so lentLeftOut counts only lent tapes that would have fitted:
  // with 100 wanted, a lent tape with 46 left goes uncounted. std::erase_if calls the predicate
  // once per tape, so none counts twice.
  std::erase_if(all, [&](const ShelvedTape& tape) {
    if (left(tape) < wanted) return true;
    if (tape.lent()) ++lentLeftOut;
    return tape.lent();
  });
  // Stable, so tapes with the same room keep the order of shelvedTapes.
  std::stable_sort(all.begin(), all.end(),
                   [&](const ShelvedTape& a, const ShelvedTape& b) { return left(a) < left(b); });
  return all;
}

}  // namespace

std::optional<std::optional<std::int64_t>> lengthGiven(std::string_view speaker,
                                                       std::optional<std::string> option,
                                                       CommandPorts& ports) {
  if (option) return timeGiven(speaker, option, "--length", ports.err);
  std::optional<std::string> variable = ports.environment(kLengthVariable);
  // An empty variable counts as not set, while an empty option goes to timeGiven as text to read.
  if (variable && variable->empty()) variable.reset();
  return timeGiven(speaker, variable, kLengthVariable, ports.err);
}

ExitStatus runTapes(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const auto length = lengthGiven("tapes", arguments.value("--length"), ports);
  const auto room = timeGiven("tapes", arguments.value("--room"), "--room", ports.err);
  // Tested together, so that a bad length and a bad room are both told in one run.
  if (!length || !room) return exit_status::kUsage;
  const std::optional<ShelvedLoad> load = loadShelved("tapes", *file, ports);
  if (!load) return exit_status::kFailed;

  std::vector<ShelvedTape> all = shelvedTapes(load->table, load->shelf.reading.shelf);
  reportUnknown(file->given, load->table, all, ports.err);
  std::optional<std::int64_t> fallback = *length;
  // Only a search for room needs a length for every tape; in a plain listing, a tape of unknown
  // length shows nothing left or over instead of a guess.
  if (*room && !fallback) fallback = kDefaultTapeLength;
  int lentLeftOut = 0;
  if (*room) all = withRoom(std::move(all), **room, *fallback, lentLeftOut);
  const Date day = today(ports);
  for (const ShelvedTape& tape : all) ports.shown() << tapeLine(tape, fallback, day) << "\n";
  const ExitStatus status = finishOutput(ports);
  if (status != exit_status::kDone) return status;
  const std::string prefix = "kasso tapes: " + escaped(file->given) + ": ";
  if (lentLeftOut > 0)
    ports.err << prefix
              << counted("%s lent tape with room left out ('kasso lent' lists it)",
                         "%s lent tapes with room left out ('kasso lent' lists them)",
                         static_cast<unsigned long>(lentLeftOut))
              << "\n";
  // Finding no room is a failure with --room; an empty list without it is not.
  if (*room && all.empty()) {
    ports.err << prefix
              << formatted(_("no recording has %s minutes left"), {std::to_string(**room)}) << "\n";
    return exit_status::kFailed;
  }
  return exit_status::kDone;
}

}  // namespace kasso
