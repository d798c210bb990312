/*
 * Loads, changes and saves the shelf file beside a catalogue, and checks the texts, times and tape
 * numbers that commands are given. Commands that only read can use loadShelved, which goes on with
 * a misread shelf after a note; changeShelf, for those that write, refuses one unless forced. The
 * loads and checks say on err why they fail, so a caller just passes on the empty result or the
 * status. Tape numbers are held in code page 437 and converted for messages, while the texts from
 * givenText stay UTF-8.
 */
#include "commands/shelf_command.h"

#include <stdexcept>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/csv.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

// Counted in characters, not bytes. The message in givenText spells the number out, so the two
// change together.
constexpr std::size_t kLongestText = 255;

// Says on err why the shelf could not be saved or what a save kept; false after a failure.
bool reportSave(const ShelfOperand& shelf, const SavedShelf& saved, const LoadedShelf& loaded,
                CommandPorts& ports) {
  if (saved.failure) {
    ports.err << "kasso: " << escaped(shelf.given) << ": "
              << fileFailureText(ports.files, shelf.name, saved.failure.number()) << "\n";
    return false;
  }
  if (saved.merged)
    ports.err << "kasso: "
              << formatted(_("%s had changed since it was loaded: the change is made on it as it "
                             "is now, and the tapes changed there stay"),
                           {escaped(shelf.given)})
              << "\n";
  if (saved.backup.empty()) return true;
  const std::string backup = escaped(fromCp437(saved.backup));
  // The findings choose the reason: with some, the misread file was replaced under force; with
  // none, the backup holds a version written after the load.
  ports.err << "kasso: "
            << (loaded.reading.findings.empty()
                    ? formatted(_("%s had changed since it was loaded: the other version is kept "
                                  "as %s"),
                                {escaped(shelf.given), backup})
                    : formatted(_("%s: the version it replaces is kept as %s"),
                                {escaped(shelf.given), backup}))
            << "\n";
  return true;
}

// Whether a changing command must leave the shelf alone, having said why on err.
bool refusedAsMisread(const ShelfOperand& shelf, std::string_view catalogueGiven,
                      const LoadedShelf& loaded, CommandPorts& ports) {
  if (loaded.reading.findings.empty()) return false;
  // Just the first finding is shown; the message after it points to the command that shows the
  // rest.
  reportLineProblems(shelf.given, {loaded.reading.findings.front()}, ports.err);
  ports.err << "kasso: " << escaped(shelf.given) << ": "
            << formatted(_("not changed, as kasso misreads the file ('kasso check %s' shows "
                           "how); --force changes it all the same"),
                         {escaped(catalogueGiven)})
            << "\n";
  return true;
}

}  // namespace

ShelfOperand shelfOf(const CatalogueFile& catalogue) {
  return {shelfFileName(catalogue.given), shelfFileName(catalogue.name)};
}

std::optional<LoadedShelf> loadShelfForCommand(const ShelfOperand& shelf, CommandPorts& ports) {
  LoadedShelf loaded = loadShelf(ports.files, shelf.name);
  if (loaded.loaded()) return loaded;
  ports.err << "kasso: " << escaped(shelf.given) << ": "
            << (loaded.tooLarge
                    ? formatted(_("the file is larger than %s MB, more than the tapes of a "
                                  "catalogue need; kasso does not read it"),
                                {std::to_string(kShelfFileBytes / (1024 * 1024))})
                    : fileFailureText(ports.files, shelf.name, loaded.failure.number()))
            << "\n";
  return std::nullopt;
}

void misreadingNote(std::string_view speaker, const ShelfOperand& shelf,
                    std::string_view catalogueGiven, const LoadedShelf& loaded, std::ostream& err) {
  const std::size_t count = loaded.reading.findings.size();
  if (count == 0) return;
  err << "kasso " << speaker << ": " << escaped(shelf.given) << ": "
      << formatted(_("%1$s ('kasso check %2$s' shows them); what reads is used"),
                   {counted("%s problem", "%s problems", count), escaped(catalogueGiven)})
      << "\n";
}

std::optional<ShelvedLoad> loadShelved(std::string_view speaker, const CatalogueFile& file,
                                       CommandPorts& ports) {
  ShelvedLoad load;
  // The catalogue comes first: when it fails, the shelf is not tried and err gets no message about
  // it.
  if (!loadForCommand(file, load.table, ports)) return std::nullopt;
  const ShelfOperand shelf = shelfOf(file);
  std::optional<LoadedShelf> loaded = loadShelfForCommand(shelf, ports);
  if (!loaded) return std::nullopt;
  misreadingNote(speaker, shelf, file.given, *loaded, ports.err);
  load.shelf = std::move(*loaded);
  return load;
}

ExitStatus changeShelf(const CatalogueFile& file, CommandPorts& ports, const ShelfChange& change,
                       bool force) {
  const auto& [given, name] = file;
  // Taken before both loads and held to the end of the function, so that the shelf saved is built
  // on what was read under the same lock.
  const std::optional<Locked> locked = lockForCommand(file, ports);
  if (!locked) return exit_status::kFailed;
  FilmTable table;
  if (!loadForCommand(file, table, ports)) return exit_status::kFailed;
  const ShelfOperand shelf = shelfOf(file);
  const std::optional<LoadedShelf> loaded = loadShelfForCommand(shelf, ports);
  if (!loaded || (!force && refusedAsMisread(shelf, given, *loaded, ports)))
    return exit_status::kFailed;
  // A copy, as the loaded shelf is needed unchanged: to tell whether the change did something, and
  // by saveShelf.
  Shelf changed = loaded->reading.shelf;
  if (const ExitStatus status = change(table, changed); status != exit_status::kDone) return status;
  // Nothing changed: the file stays as it is, and no file is made for a shelf that knows nothing.
  if (changed == loaded->reading.shelf && loaded->reading.findings.empty())
    return exit_status::kDone;
  // An unchanged shelf comes here too when its file had findings, which takes `force`: it is then
  // saved from what could be read.
  return reportSave(shelf, saveShelf(ports.files, shelf.name, changed, *loaded), *loaded, ports)
             ? exit_status::kDone
             : exit_status::kFailed;
}

std::optional<std::string> tapeNumber(std::string_view speaker, std::string_view given,
                                      std::ostream& err) {
  if (given.empty()) {
    err << "kasso " << speaker << ": " << _("the tape's number is empty") << "\n";
    return std::nullopt;
  }
  Cp437Text number = utf8ToCp437(given);
  // `missing` is set when a character has no place in code page 437, in which the films' numbers
  // are held.
  if (!number.missing) return std::move(number.bytes);
  err << "kasso " << speaker << ": "
      << formatted(_("%s, so no film has the number '%s'"),
                   {cp437Lack(given, *number.missing), escaped(given)})
      << "\n";
  return std::nullopt;
}

bool tapeExists(const FilmTable& table, const Shelf& shelf, std::string_view number) {
  if (shelf.find(number)) return true;
  const int films = table.filmCount();
  for (int row = 0; row < films; ++row) {
    if (table[row].number == number) return true;
  }
  return false;
}

void dropIfNothingKnown(const FilmTable& table, Shelf& shelf, const std::string& number) {
  const Tape* tape = shelf.find(number);
  // The empty shelf passed to tapeExists makes films alone count; with the real one, the tape's
  // own line would make it exist and a blank tape would be dropped. A bare line for 77 stays if no
  // film is on 77 and goes if one is. A reference to the dropped tape is dead afterwards.
  if (!tape || !tape->knowsNothing() || !tapeExists(table, {}, number)) return;
  std::erase_if(shelf.tapes, [&](const Tape& known) { return known.number == number; });
}

std::string noTapeText(std::string_view number) {
  return formatted(_("no tape %s: no film has that number and the shelf does not know it"),
                   {escaped(fromCp437(number))});
}

std::optional<std::string> givenText(std::string_view speaker, std::string_view what,
                                     const std::string& given, std::ostream& err) {
  std::size_t characters = 0;
  // takeUtf8 moves `pos` past one character, so an é adds 1 to the count though it takes two
  // bytes. An empty text runs no step and is returned as it is.
  for (std::size_t pos = 0; pos < given.size(); ++characters) {
    if (takeUtf8(given, pos)) continue;
    err << "kasso " << speaker << ": " << formatted(_("the %s is not UTF-8 text"), {what}) << "\n";
    return std::nullopt;
  }
  if (characters <= kLongestText) return given;
  err << "kasso " << speaker << ": "
      << formatted(_("the %1$s is %2$s characters long; at most 255 are kept"),
                   {what, std::to_string(characters)})
      << "\n";
  return std::nullopt;
}

std::optional<std::optional<std::int64_t>> timeGiven(std::string_view speaker,
                                                     const std::optional<std::string>& text,
                                                     std::string_view from, std::ostream& err) {
  // Nothing given is no error: the outer optional is set and the inner one empty. The text "1:44"
  // gives 104 inside, and an unreadable text gives an empty outer one, so callers test the outer
  // before using the inner.
  if (!text) return std::optional<std::int64_t>{};
  if (const std::optional<std::int64_t> time = readTime(*text)) return time;
  err << "kasso " << speaker << ": "
      << formatted(_("%s: '%s' is no time; give minutes (104) or hours and minutes (1:44)"),
                   {from, escaped(*text)})
      << "\n";
  return std::nullopt;
}

Date today(const CommandPorts& ports) {
  // A missing clock is a mistake in the program, not in the input, hence an exception and no
  // message on err.
  if (!ports.clock) throw std::logic_error("a command asked for today without a clock");
  return ports.clock->today();
}

}  // namespace kasso
