#include "app/command_line.h"

#include <algorithm>
#include <utility>

#include "commands/add.h"
#include "commands/check.h"
#include "commands/export.h"
#include "commands/find.h"
#include "commands/import.h"
#include "commands/print.h"

namespace kasso {
namespace {

constexpr std::string_view kVersionLine = "kasso 3.3\n";

// One line per command; a new command is one more line here and its unit in src/commands/.
// clang-format off
constexpr std::array kCommands = {
    CommandEntry{"export", "[FILE]", 0, 1, {"--encoding NAME", "--raw"}, "the catalogue as CSV", runExport},
    CommandEntry{"import", "CSV [FILE]", 1, 2, {"--force", "--encoding NAME", "--keep-times"}, "a catalogue from a CSV file", runImport},
    CommandEntry{"check", "[FILE]", 0, 1, {}, "what the reader makes of a file", runCheck},
    CommandEntry{"print", "[FILE]", 0, 1, {"--utf8"}, "the printout (--utf8: in UTF-8)", runPrint},
    CommandEntry{"find", "TEXT [FILE]", 1, 2, {"--number"}, "films by title (--number: number)", runFind},
    CommandEntry{"add", "TITLE MINUTES REALTIME NUMBER [FILE]", 4, 5, {}, "a new film at its place by title", runAdd},
};
// clang-format on

const CommandEntry* findCommand(std::string_view name) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [&](const CommandEntry& entry) { return entry.name == name; });
  return found == kCommands.end() ? nullptr : &*found;
}

// "import [--force] CSV [FILE]"
std::string synopsis(const CommandEntry& entry) {
  std::string text(entry.name);
  for (std::string_view option : entry.options) {
    if (!option.empty()) text += " [" + std::string(option) + "]";
  }
  if (!entry.operands.empty()) text += " " + std::string(entry.operands);
  return text;
}

// "kasso" or "kasso export": who a usage error is about.
std::string speaker(const CommandEntry* entry) {
  return entry ? "kasso " + std::string(entry->name) : "kasso";
}

ParsedCommandLine usageError(const CommandEntry* entry, const std::string& what) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::UsageError;
  parsed.command = entry;
  parsed.error = speaker(entry) + ": " + what;
  return parsed;
}

std::string operandCountError(const CommandEntry* entry, const CommandArguments& arguments,
                              std::size_t most) {
  const std::string usage = entry ? "kasso " + synopsis(*entry) : "kasso [FILE]";
  if (arguments.operands.size() > most)
    return "unexpected argument '" + arguments.operands[most] + "' (usage: " + usage + ")";
  return "missing argument (usage: " + usage + ")";
}

// --keys, which takes no operand: a usage error with one.
ParsedCommandLine keysAlone(ParsedCommandLine parsed) {
  if (!parsed.arguments.operands.empty())
    return usageError(nullptr, "unexpected argument '" + parsed.arguments.operands[0] +
                                   "' (usage: kasso --keys)");
  parsed.action = ParsedCommandLine::Action::Keys;
  return parsed;
}

// A command or the menu (one catalogue at most); a usage error with fewer or more operands.
ParsedCommandLine withOperandCount(ParsedCommandLine parsed) {
  const CommandEntry* entry = parsed.command;
  const std::size_t fewest = entry ? entry->minOperands : 0, most = entry ? entry->maxOperands : 1;
  const std::size_t count = parsed.arguments.operands.size();
  if (count < fewest || count > most)
    return usageError(entry, operandCountError(entry, parsed.arguments, most));
  return parsed;
}

// The text of --help.
std::string usageText() {
  std::string text =
      "Usage: kasso [FILE]\n"
      "       kasso COMMAND [OPTION]... [ARGUMENT]...\n"
      "A film catalogue for the terminal. Without a command, kasso runs the menu\n"
      "program on the catalogue FILE (default kasso.dat).\n"
      "\n"
      "Commands (FILE is the catalogue, default kasso.dat):\n";
  // A synopsis too long for the column of the summaries has its summary on the next line.
  constexpr std::size_t kWidest = 40;
  std::size_t width = 0;
  for (const CommandEntry& entry : kCommands) {
    if (synopsis(entry).size() <= kWidest) width = std::max(width, synopsis(entry).size());
  }
  for (const CommandEntry& entry : kCommands) {
    const std::string line = synopsis(entry);
    const std::size_t gap = line.size() <= width ? width - line.size() + 2 : 0;
    text += "  " + line + (gap > 0 ? std::string(gap, ' ') : "\n" + std::string(width + 4, ' ')) +
            std::string(entry.summary) + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  -h, --help     show this text and exit\n"
      "  -V, --version  show the version and exit\n"
      "  --keys         show each key as kasso reads it (name, PC code, bytes)\n"
      "                 until Esc is pressed twice\n"
      "  --             end the options; the words after it are arguments\n"
      "\n"
      "Exit status: 0 on success, 1 when the data is refused or a problem is found,\n"
      "2 for a usage error.\n";
  return text;
}

}  // namespace

// "--encoding" of "--encoding NAME".
std::string_view optionName(std::string_view entry) {
  return entry.substr(0, entry.find(' '));
}

bool CommandEntry::takes(std::string_view option) const {
  return !option.empty() && std::any_of(options.begin(), options.end(), [&](std::string_view e) {
    return optionName(e) == option;
  });
}

bool CommandEntry::takesValue(std::string_view option) const {
  return std::any_of(options.begin(), options.end(), [&](std::string_view e) {
    return optionName(e) == option && e.size() > option.size();
  });
}

std::span<const CommandEntry> commandTable() {
  return kCommands;
}

ParsedCommandLine parseCommandLine(std::span<const std::string_view> words) {
  ParsedCommandLine parsed;
  const CommandEntry* entry = words.empty() ? nullptr : findCommand(words.front());
  if (entry) {
    parsed.action = ParsedCommandLine::Action::Command;
    parsed.command = entry;
    words = words.subspan(1);
  }
  bool optionsEnded = false, help = false, version = false, keys = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::string_view name = word.substr(0, word.find('='));
    if (!optionsEnded && entry && entry->takesValue(name)) {
      // "--encoding NAME" or "--encoding=NAME"
      if (name.size() == word.size() && i + 1 == words.size())
        return usageError(entry, "option '" + std::string(word) + "' needs a value");
      parsed.arguments.values[std::string(name)] =
          name.size() < word.size() ? word.substr(name.size() + 1) : words[++i];
    } else if (optionsEnded || word.size() < 2 || word.front() != '-') {
      parsed.arguments.operands.emplace_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-h" || word == "--help") {
      help = true;
    } else if (word == "-V" || word == "--version") {
      version = true;
    } else if (word == "--keys" && !entry) {
      keys = true;
    } else if (entry && entry->takes(word)) {
      parsed.arguments.options.emplace(word);
    } else {
      return usageError(entry, "unknown option '" + std::string(word) + "'");
    }
  }
  if (help) parsed.action = ParsedCommandLine::Action::Help;
  if (version && !help) parsed.action = ParsedCommandLine::Action::Version;
  if (help || version) return parsed;
  return keys ? keysAlone(std::move(parsed)) : withOperandCount(std::move(parsed));
}

int runCommandLine(std::span<const std::string_view> words, CommandPorts& ports,
                   const MenuProgram& menu, const KeysProgram& keys) {
  const ParsedCommandLine parsed = parseCommandLine(words);
  switch (parsed.action) {
    case ParsedCommandLine::Action::UsageError:
      ports.err << parsed.error << "\nTry 'kasso --help'.\n";
      return exit_status::kUsage;
    case ParsedCommandLine::Action::Help:
      ports.out << usageText();
      return finishOutput(ports);
    case ParsedCommandLine::Action::Version:
      ports.out << kVersionLine;
      return finishOutput(ports);
    case ParsedCommandLine::Action::Keys:
      return keys ? keys() : exit_status::kUsage;
    case ParsedCommandLine::Action::Command:
      return parsed.command->run(parsed.arguments, ports);
    case ParsedCommandLine::Action::Menu:
      break;
  }
  const std::optional<std::string> name =
      catalogueName(parsed.arguments.operand(0, kDefaultCatalogue), ports.err);
  return name ? menu(*name) : exit_status::kUsage;
}

}  // namespace kasso
