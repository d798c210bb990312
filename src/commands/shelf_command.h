#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/shelf_store.h"
#include "commands/command.h"

namespace kasso {

/// The shelf file beside a catalogue named on the command line: as the user would write it
/// (for the messages) and its name for the file system.
struct ShelfOperand {
  std::string given;
  std::string name;
};
ShelfOperand shelfOf(const CatalogueFile& catalogue);

/// The shelf beside the catalogue, or nothing after saying on err why it cannot be read (a
/// file too large is not read). A file that it misreads is given with its findings, which
/// misreadingNote can tell.
std::optional<LoadedShelf> loadShelfForCommand(const ShelfOperand& shelf, CommandPorts& ports);

/// Says on err, for a command that only reads the shelf, that kasso misreads it and where to see
/// how; nothing when it reads it right.
void misreadingNote(std::string_view speaker, const ShelfOperand& shelf,
                    std::string_view catalogueGiven, const LoadedShelf& loaded, std::ostream& err);

/// A catalogue and the shelf beside it, both loaded for a command that only reads them.
struct ShelvedLoad {
  FilmTable table;
  LoadedShelf shelf;
};

/// Loads the catalogue and its shelf, saying on err why one cannot be read (then nothing) or
/// that the shelf is misread.
std::optional<ShelvedLoad> loadShelved(std::string_view speaker, const CatalogueFile& file,
                                       CommandPorts& ports);

/// What a command does to the shelf of a catalogue: an exit status, the shelf being saved only
/// for exit_status::kDone (and only when it changed).
using ShelfChange = std::function<ExitStatus(const FilmTable& table, Shelf& shelf)>;

/// Changes the shelf beside the catalogue `file` under the catalogue's lock, held from before
/// the loads through the save: loads both, refuses (unless `force`) a shelf file that kasso
/// misreads, lets change change the shelf and saves it. The catalogue is read, never written.
ExitStatus changeShelf(const CatalogueFile& file, CommandPorts& ports, const ShelfChange& change,
                       bool force);

/// A tape's number as given on the command line, in code page 437; nothing after saying on err
/// why no film can have it.
std::optional<std::string> tapeNumber(std::string_view speaker, std::string_view given,
                                      std::ostream& err);

/// Whether the tape is there: a film is on it or the shelf knows it.
bool tapeExists(const FilmTable& table, const Shelf& shelf, std::string_view number);

/// Takes the line of a tape with films off the shelf once the shelf knows nothing of it but its
/// number; a blank tape stays, for that is how the shelf knows it.
void dropIfNothingKnown(const FilmTable& table, Shelf& shelf, const std::string& number);

/// "no tape 77: no film has that number and the shelf does not know it"
std::string noTapeText(std::string_view number);

/// A text for the shelf given on the command line (a name, a place, a note): nothing after
/// saying on err why it cannot be one (not UTF-8, longer than 255 characters).
std::optional<std::string> givenText(std::string_view speaker, std::string_view what,
                                     const std::string& given, std::ostream& err);

/// A time given on the command line or in the environment, read; nothing after saying on err
/// what is wrong with it. `from` names where it came from.
std::optional<std::optional<std::int64_t>> timeGiven(std::string_view speaker,
                                                     const std::optional<std::string>& text,
                                                     std::string_view from, std::ostream& err);

/// Today's date, as the ports' clock says it.
Date today(const CommandPorts& ports);

}  // namespace kasso
