#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_channel.h"
#include "catalogue/file_system.h"
#include "catalogue/film_table.h"
#include "console/exit_status.h"
#include "console/failure.h"

namespace kasso {

/// The words of a command after its name: operands in order, and the options given.
struct CommandArguments {
  std::vector<std::string> operands;
  std::set<std::string, std::less<>> options;
  std::map<std::string, std::string, std::less<>> values;  ///< of options that take one

  bool has(std::string_view option) const { return options.contains(option); }
  /// The value given with the option ("--encoding cp437"), or nothing.
  std::optional<std::string> value(std::string_view option) const {
    const auto found = values.find(option);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  /// The operand at index, or the fallback when fewer were given.
  std::string operand(std::size_t index, std::string_view fallback) const {
    return index < operands.size() ? operands[index] : std::string(fallback);
  }
};

/// What a command reaches the world through: the files, and its two output streams.
struct CommandPorts {
  FileSystem& files;
  std::ostream& out;
  std::ostream& err;
};

/// A file name as given on the command line (UTF-8) in the program's code page 437, as the
/// file system and the screen take names. When it is empty or has a character code page 437
/// lacks, says so on err and gives nothing.
std::optional<std::string> catalogueName(std::string_view given, std::ostream& err);

/// Why UTF-8 text from the command line has no code page 437 form, `missing` being the first
/// character utf8ToCp437 found lacking: "code page 437 has no character U+20AC '€'", or that the
/// bytes are not UTF-8 at all (a name from a system with another character set).
std::string cp437Lack(std::string_view given, char32_t missing);

/// Loads the catalogue `name` (code page 437; `given` as the user wrote it) with the program's
/// reader. Returns the number of records the file holds, or nothing after saying on err why the
/// file cannot be loaded.
/// With missingIsEmpty, a file that does not exist loads as a catalogue without films.
std::optional<int> loadForCommand(std::string_view given, const std::string& name, FilmTable& table,
                                  CommandPorts& ports, bool missingIsEmpty = false);

/// Saves the table to the catalogue `name` with the program's atomic save; false after saying
/// on err why it failed.
bool saveForCommand(std::string_view given, const std::string& name, const FilmTable& table,
                    CommandPorts& ports);

/// The whole file `name` (`given` as the user wrote it), or nothing after saying on err why
/// it cannot be read.
std::optional<std::string> readWholeFile(std::string_view given, const std::string& name,
                                         CommandPorts& ports);

/// Says on err why a load of the catalogue `given` failed, as the channel was left.
void reportLoadFailure(std::string_view given, const Failure& failure,
                       const CatalogueChannel& channel, std::ostream& err);

/// Flushes the output; exit_status::kDone, or exit_status::kRefused after saying on err that it
/// failed.
int finishOutput(CommandPorts& ports);

/// The English text of a failure number of the file system and the reader.
std::string failureText(int number);

}  // namespace kasso
