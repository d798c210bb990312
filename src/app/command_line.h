#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace kasso {

/// A command's unit: from its parsed arguments and the ports to an exit status.
using CommandFunction = ExitStatus (*)(const CommandArguments&, CommandPorts&);

/// A long option of a command: a flag such as "--force", or one that takes a value, given as
/// "--length 90" or "--length=90".
struct CommandOption {
  std::string_view name;
  std::string_view value = {};  ///< the value's name in the help ("MINUTES"); empty for a flag
  /// Given, its value stands where the first operand would (find --number N instead of TEXT).
  bool insteadOfOperand = false;
};

/// maxOperands of a command that takes any number of files.
inline constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

/// One word of the dispatch table, with what the parser checks and the help shows.
struct CommandEntry {
  std::string_view name;
  std::string_view operands;  ///< as the help shows them, e.g. "CSV [FILE]"
  std::size_t minOperands;
  std::size_t maxOperands;
  std::initializer_list<CommandOption> options;  ///< the long options it takes
  const char* summary;  ///< marked with N_(), translated where the help shows it
  CommandFunction run;

  /// The option of that name, or nullptr when the command takes none.
  const CommandOption* option(std::string_view word) const;
};

/// Every command, in the order the help lists them.
std::span<const CommandEntry> commandTable();

/// The command of that name, or nullptr.
const CommandEntry* commandNamed(std::string_view name);

/// Says where the FILE operand of the command stands: after the operands it requires, less
/// those that an option given stands for (find --number N).
void placeFileOperand(const CommandEntry& entry, CommandArguments& arguments);

/// What the words after the program's name ask for.
struct ParsedCommandLine {
  enum class Action { Menu, Help, Version, Keys, Command, UsageError };
  Action action = Action::Menu;
  const CommandEntry* command = nullptr;  ///< for Command, and for a UsageError inside one
  CommandArguments arguments;             ///< for Menu: the catalogue as its one operand
  std::string error;                      ///< for UsageError: what is wrong, one line
};

ParsedCommandLine parseCommandLine(std::span<const std::string_view> words);

/// The menu program on a catalogue file (a code page 437 name); returns the exit status.
using MenuProgram = std::function<ExitStatus(const std::string& catalogueFile)>;

/// The key diagnostic on the terminal (--keys); returns the exit status.
using KeysProgram = std::function<ExitStatus()>;

/// Parses the words, then runs what they ask for and returns the exit status.
ExitStatus runCommandLine(std::span<const std::string_view> words, CommandPorts& ports,
                          const MenuProgram& menu, const KeysProgram& keys = {});

}  // namespace kasso
