#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/exit_status.h"
#include "base/failure.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_save.h"
#include "catalogue/csv.h"
#include "catalogue/date.h"
#include "catalogue/file_system.h"
#include "catalogue/film_table.h"
#include "commands/text_editor.h"
#include "printout/label_canvas.h"

namespace kasso {

/// The words of a command after its name: operands in order, the options given, and the values
/// of the options that take one (the last one given of each, and all of them in order).
struct CommandArguments {
  std::vector<std::string> operands;
  std::set<std::string, std::less<>> options;
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, std::vector<std::string>, std::less<>> everyValue;
  /// Where the FILE operand stands: after the operands the command requires, as the parser
  /// counts them from the command table (find --number N requires one fewer).
  std::size_t fileOperand = 0;

  bool has(std::string_view option) const { return options.contains(option); }
  /// The value given with an option such as --length, or nothing when it was not given.
  std::optional<std::string> value(std::string_view option) const {
    const auto found = values.find(option);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  /// Every value given with an option that may be given more than once (--number 3 --number 5).
  std::vector<std::string> allValues(std::string_view option) const {
    const auto found = everyValue.find(option);
    return found == everyValue.end() ? std::vector<std::string>{} : found->second;
  }
  /// The operand at index, or the fallback when fewer were given.
  std::string operand(std::size_t index, std::string_view fallback) const {
    return index < operands.size() ? operands[index] : std::string(fallback);
  }
};

/// What a command reaches the world through: the files, its output streams, and the
/// environment's variables.
struct CommandPorts {
  FileSystem& files;
  /// Standard output as bytes that must stay as they are: CSV, the printout, a web page.
  std::ostream& out;
  /// Standard error, for messages; what is written to it in UTF-8 reaches the user in the
  /// locale's character set (the program gives it a ShownOutput).
  std::ostream& err;
  /// The value of an environment variable, or nothing when it is not set.
  std::function<std::optional<std::string>(const char* name)> environment = systemEnvironment;

  static std::optional<std::string> systemEnvironment(const char* name);
  /// How long a command that changes a catalogue waits for another process's lock on it.
  std::chrono::milliseconds lockWait = kLockWait;
  bool outIsTerminal = false;  ///< standard output is a terminal
  /// The user's editor and answers, for kasso edit; none where no user is there to ask.
  TextEditor* editor = nullptr;
  /// A new canvas that draws label sheets as a PDF; none where the program draws none.
  std::function<std::unique_ptr<LabelCanvas>()> pdfCanvas = {};
  /// Standard output for human text, set where it differs from `out`: see shown().
  std::ostream* shownOut = nullptr;
  /// Today's date, for the commands that lend tapes and tell the overdue ones.
  const Clock* clock = nullptr;

  /// Standard output for human text (film lines, tape lines, the help, a summary): what a
  /// command writes to it in UTF-8 reaches the user in the locale's character set, a character
  /// that set lacks as its transliteration or '?' (ShownOutput).
  std::ostream& shown() const { return shownOut ? *shownOut : out; }
};

/// A file name as given on the command line (UTF-8) in the program's code page 437, as the
/// file system and the screen take names. When it is empty or has a character code page 437
/// lacks, says so on err and gives nothing.
std::optional<std::string> catalogueName(std::string_view given, std::ostream& err);

/// A catalogue named on the command line: as given (UTF-8, for the messages) and its name as
/// catalogueName makes it (code page 437, for the file system).
struct CatalogueFile {
  std::string given;
  std::string name;
};

/// The catalogue named `given`, or nothing after saying on err why catalogueName refused it.
std::optional<CatalogueFile> catalogueFile(std::string given, std::ostream& err);

/// The catalogue of the FILE operand, kDefaultCatalogue when it was not given.
std::optional<CatalogueFile> catalogueOperand(const CommandArguments& arguments, std::ostream& err);

/// The catalogue of the operand at index, kDefaultCatalogue when fewer operands were given: for
/// a command whose operands name several catalogues (merge BASE OURS THEIRS).
std::optional<CatalogueFile> catalogueOperand(const CommandArguments& arguments, std::size_t index,
                                              std::ostream& err);

/// Why UTF-8 text from the command line has no code page 437 form, `missing` being the first
/// character utf8ToCp437 found lacking: "code page 437 has no character U+20AC '€'", or that the
/// bytes are not UTF-8 at all (a name from a system with another character set).
std::string cp437Lack(std::string_view given, char32_t missing);

/// Loads the catalogue `file` with the program's reader. Returns the number of records the file
/// holds, or nothing after saying on err why the file cannot be loaded.
/// With missingIsEmpty, a file that does not exist loads as a catalogue without films.
std::optional<int> loadForCommand(const CatalogueFile& file, FilmTable& table, CommandPorts& ports,
                                  bool missingIsEmpty = false);

/// What loadForChange loaded: the number of records, and the file's bytes up to where the
/// reader's file ends (nothing when there was no file).
struct LoadedForChange {
  int records = 0;
  std::optional<std::string> bytes;
};

/// Loads the catalogue `file` for a command that changes it, as loadForCommand does, reading
/// the file once. Unless `force`, a file that the reader misreads (a misreading that check
/// finds in the same bytes) is refused: err names its first such line and `kasso check`, and
/// nothing is given.
std::optional<LoadedForChange> loadForChange(const CatalogueFile& file, FilmTable& table,
                                             CommandPorts& ports, bool force,
                                             bool missingIsEmpty = false);

/// Loads a catalogue `file` that a merge reads and does not change, as loadForChange does; a
/// misread file is refused as not merged.
std::optional<int> loadForMerge(const CatalogueFile& file, FilmTable& table, CommandPorts& ports,
                                bool force);

/// Saves the table to the catalogue `file`, which must be locked, with the program's atomic
/// save over the version the edits know (see saveOver); says on err what it kept when the file
/// had changed. False after saying on err why it failed.
bool saveForCommand(const CatalogueFile& file, FilmTable& table, CatalogueEdits& edits,
                    CommandPorts& ports);

/// The lock of the catalogue `file`, or nothing after saying on err why it cannot be had
/// (naming the process that holds it, or the stray file in its place and what to do).
std::optional<Locked> lockForCommand(const CatalogueFile& file, CommandPorts& ports);

/// What a command does to a catalogue's table, given the records loaded: an exit status, the
/// table being saved only for exit_status::kDone.
using TableChange = std::function<ExitStatus(FilmTable& table, int records)>;

/// Changes the catalogue `file` under its lock, held from before the load through the save so
/// that no other kasso changes the file in between: loads it with loadForChange (with
/// missingIsEmpty, a missing file as a catalogue without films), lets change change the table
/// and saves it. Every command
/// that changes a catalogue goes through here. Returns the exit status.
ExitStatus changeCatalogue(const CatalogueFile& file, CommandPorts& ports,
                           const TableChange& change, bool force, bool missingIsEmpty = true);

/// Why the stray file is no lock, and what to do: ".k.dat.lock belongs to bob and no kasso
/// holds it; remove it or ask bob".
std::string strayLockText(const StrayLockFile& stray);

/// The most of a file that import and check read, as much as the catalogue's reader takes.
inline constexpr std::size_t kLargestInput = kLargestCatalogue;

/// The whole file `file`, or nothing after saying on err why
/// it cannot be read or that it is larger than kLargestInput.
std::optional<std::string> readWholeFile(const CatalogueFile& file, CommandPorts& ports);

/// Says from the bytes of a file read so far whether they hold all that matters of it.
using KnownFrom = std::function<bool(std::string_view bytesSoFar)>;

/// As readWholeFile, but no further than `known` needs: it is asked each time the bytes read
/// have doubled, and the reading stops once it says yes.
std::optional<std::string> readUntilKnown(const CatalogueFile& file, CommandPorts& ports,
                                          const KnownFrom& known);

/// Says on err why a load of the catalogue `file` failed, as the
/// channel was left.
void reportLoadFailure(const CatalogueFile& file, const Failure& failure,
                       const CatalogueChannel& channel, CommandPorts& ports);

/// Runs the command `name`; one that runs out of memory says so on err and ends with
/// exit_status::kFailed instead of aborting.
ExitStatus runWithinMemory(ExitStatus (*run)(const CommandArguments&, CommandPorts&),
                           std::string_view name, const CommandArguments& arguments,
                           CommandPorts& ports);

/// Says each problem on err as `FILE:LINE: message`, and each note as `FILE:LINE: note:
/// message`, FILE being `given`.
void reportLineProblems(std::string_view given, const std::vector<LineProblem>& problems,
                        std::ostream& err);

/// Whether iconv converts the character set; says on err that it does not.
bool charsetKnown(std::string_view charset, std::ostream& err);

/// Flushes both outputs; exit_status::kDone, or exit_status::kFailed after saying on err that it
/// failed.
ExitStatus finishOutput(CommandPorts& ports);

/// The English text of a failure number of the file system and the reader.
std::string failureText(int number);

/// The text of a failure number that the file `name` gave: "is a directory" for the access
/// error of one, else failureText.
std::string fileFailureText(FileSystem& files, const std::string& name, int number);

}  // namespace kasso
