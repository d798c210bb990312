#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <utility>

#include "app/command_suggestion.h"
#include "base/message.h"
#include "commands/add.h"
#include "commands/change.h"
#include "commands/check.h"
#include "commands/edit.h"
#include "commands/export.h"
#include "commands/find.h"
#include "commands/html.h"
#include "commands/import.h"
#include "commands/labels.h"
#include "commands/lend.h"
#include "commands/lent.h"
#include "commands/list.h"
#include "commands/merge.h"
#include "commands/print.h"
#include "commands/remove.h"
#include "commands/stats.h"
#include "commands/tape.h"
#include "commands/tapes.h"

namespace kasso {
namespace {

// The version, then who holds the copyright and the licence, as GNU programs say them.
constexpr std::string_view kVersionLine = "kasso " KASSO_VERSION "\n";
constexpr const char* kCopyright =
    N_("Copyright (C) 2026 the kasso authors.\n"
       "License MIT: <https://opensource.org/licenses/MIT>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");

// One line per command; a new command is one more line here and its unit in src/commands/.
// clang-format off
const std::array kCommands = {
    CommandEntry{"export", "[FILE]", 0, 1, {{"--encoding", "NAME"}, {"--raw"}}, N_("the catalogue as CSV"), runExport},
    CommandEntry{"import", "CSV [FILE]", 1, 2, {{"--force"}, {"--encoding", "NAME"}, {"--keep-times"}, {"--append"}, {"--dry-run"}}, N_("a catalogue from a CSV file"), runImport},
    CommandEntry{"check", "[FILE]", 0, 1, {{"--quiet"}}, N_("what the reader makes of a file"), runCheck},
    CommandEntry{"print", "[FILE]", 0, 1, {{"--utf8"}}, N_("the printout (--utf8: in UTF-8)"), runPrint},
    CommandEntry{"list", "[FILE]", 0, 1, {{"--by", "title|number|length"}}, N_("every film, as the list shows it"), runList},
    CommandEntry{"find", "TEXT|--number N [FILE]...", 1, kAnyNumber, {{"--number", "N", true}}, N_("films by title or by number"), runFind},
    CommandEntry{"add", "TITLE MINUTES REALTIME NUMBER [FILE]", 4, 5, {{"--force"}}, N_("a new film at its place by title"), runAdd},
    CommandEntry{"remove", "TITLE [FILE]", 1, 2, {{"--force"}, {"--number", "N"}}, N_("a film taken out of the catalogue"), runRemove},
    CommandEntry{"change", "TITLE [FILE]", 1, 2, {{"--number", "N"}, {"--title", "T"}, {"--minutes", "M"}, {"--time", "H:MM"}, {"--tape", "N"}, {"--force"}}, N_("a film's fields changed"), runChange},
    CommandEntry{"edit", "[FILE]", 0, 1, {{"--force"}}, N_("the films as CSV in your editor"), runEdit},
    CommandEntry{"merge", "BASE OURS THEIRS|--union OTHER [FILE]", 1, 3, {{"--force"}, {"--union", "OTHER", true}}, N_("both versions' changes in OURS"), runMerge},
    CommandEntry{"labels", "[FILE]", 0, 1, {{"--kind", "KIND"}, {"--number", "N"}, {"--utf8"}, {"--pdf", "OUT"}, {"--paper", "PAPER"}, {"--layout", "LAYOUT"}, {"--start", "K"}}, N_("tape labels (--pdf: on label sheets)"), runLabels},
    CommandEntry{"tapes", "[FILE]", 0, 1, {{"--length", "MINUTES"}, {"--room", "TIME"}}, N_("the minutes on each recording"), runTapes},
    CommandEntry{"tape", "NUMBER [FILE]", 1, 2, {{"--length", "TIME"}, {"--place", "TEXT"}, {"--note", "TEXT"}, {"--force"}}, N_("a tape: films, length, place, loan"), runTape},
    CommandEntry{"lend", "NUMBER TO [FILE]", 2, 3, {{"--until", "DATE"}, {"--force"}}, N_("a tape lent to someone, from today"), runLend},
    CommandEntry{"return", "NUMBER [FILE]", 1, 2, {{"--force"}}, N_("a lent tape back on the shelf"), runReturn},
    CommandEntry{"lent", "[FILE]...", 0, kAnyNumber, {{"--overdue"}}, N_("the lent tapes and who has them"), runLent},
    CommandEntry{"stats", "[FILE]...", 0, kAnyNumber, {}, N_("films, tapes, fill and loans, summed"), runStats},
    CommandEntry{"html", "[FILE]...", 0, kAnyNumber, {}, N_("the catalogues as a web page"), runHtml},
};
// clang-format on

const CommandEntry* findCommand(std::string_view name) {
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [&](const CommandEntry& entry) { return entry.name == name; });
  return found == kCommands.end() ? nullptr : &*found;
}

// The names of what the user puts in a command's place, translated where the help shows them.
// The commands and options keep their names: kasso reads them as they are.
constexpr std::array kPlaceholders = {
    // TRANSLATORS: the words in capitals name what the user writes in their place in a
    // command's synopsis (kasso add TITLE MINUTES REALTIME NUMBER [FILE]); write them in capitals.
    N_("FILE"),     N_("TEXT"),   N_("TITLE"), N_("MINUTES"),
    N_("REALTIME"), N_("NUMBER"), N_("NAME"),  N_("TIME"),
};

// The text with each placeholder (a word of capitals) in the user's language.
std::string translatedPlaceholders(std::string_view text) {
  std::string translated;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end =
        std::min(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", at), text.size());
    if (end == at) {
      translated += text[at++];
      continue;
    }
    const std::string_view word = text.substr(at, end - at);
    const auto known = std::find(kPlaceholders.begin(), kPlaceholders.end(), word);
    translated += known == kPlaceholders.end() ? std::string(word) : _(*known);
    at = end;
  }
  return translated;
}

// "import [--force] CSV [FILE]", "tapes [--length MINUTES] [--room TIME] [FILE]", the
// placeholders in the user's language.
std::string synopsis(const CommandEntry& entry) {
  std::string text(entry.name);
  for (const CommandOption& option : entry.options) {
    if (option.insteadOfOperand) continue;  // in the operands
    text += " [" + std::string(option.name);
    if (!option.value.empty()) text += " " + translatedPlaceholders(option.value);
    text += "]";
  }
  if (!entry.operands.empty()) text += " " + translatedPlaceholders(entry.operands);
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
  const std::string usage =
      entry ? "kasso " + synopsis(*entry) : "kasso [" + translatedPlaceholders("FILE") + "]";
  if (arguments.operands.size() > most)
    return formatted(_("unexpected argument '%s' (usage: %s)"),
                     {escaped(arguments.operands[most]), usage});
  return formatted(_("missing argument (usage: %s)"), {usage});
}

// --keys, which takes no operand: a usage error with one.
ParsedCommandLine keysAlone(ParsedCommandLine parsed) {
  if (!parsed.arguments.operands.empty())
    return usageError(nullptr, formatted(_("unexpected argument '%s' (usage: %s)"),
                                         {escaped(parsed.arguments.operands[0]), "kasso --keys"}));
  parsed.action = ParsedCommandLine::Action::Keys;
  return parsed;
}

// How many operands an option given stands for (find --number N: the TEXT).
std::size_t operandsGiven(const CommandEntry& entry, const CommandArguments& arguments) {
  return static_cast<std::size_t>(
      std::count_if(entry.options.begin(), entry.options.end(), [&](const CommandOption& option) {
        return option.insteadOfOperand && arguments.value(option.name);
      }));
}

// A command or the menu (one catalogue at most); a usage error with fewer or more operands.
ParsedCommandLine withOperandCount(ParsedCommandLine parsed) {
  const CommandEntry* entry = parsed.command;
  std::size_t fewest = entry ? entry->minOperands : 0, most = entry ? entry->maxOperands : 1;
  if (const std::size_t given = entry ? operandsGiven(*entry, parsed.arguments) : 0; given > 0) {
    fewest -= std::min(fewest, given);
    if (most != kAnyNumber) most -= std::min(most, given);
  }
  const std::size_t count = parsed.arguments.operands.size();
  if (count < fewest || count > most)
    return usageError(entry, operandCountError(entry, parsed.arguments, most));
  if (entry) placeFileOperand(*entry, parsed.arguments);
  return parsed;
}

// The option at words[index], with its value when it takes one: "--length 90" (index then
// moves past the value) or "--length=90". What is wrong with it, or "".
std::string takeOption(const CommandOption& option, std::span<const std::string_view> words,
                       std::size_t& index, CommandArguments& arguments) {
  const std::string_view word = words[index];
  const std::string name(option.name);
  const bool joined = word.size() > option.name.size();  // "--length=90"
  if (option.value.empty()) {
    if (joined) return formatted(_("option '%s' takes no value"), {escaped(name)});
    arguments.options.insert(name);
    return "";
  }
  if (!joined && index + 1 == words.size())
    return formatted(_("option '%1$s' needs a value (%1$s %2$s)"), {escaped(name), option.value});
  const std::string value(joined ? word.substr(option.name.size() + 1) : words[++index]);
  arguments.values[name] = value;
  arguments.everyValue[name].push_back(value);
  return "";
}

// The widest line of the help: one column short of a terminal's 80.
constexpr std::size_t kLineWidth = 79;

// The characters of a UTF-8 text.
std::size_t charactersOf(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// A synopsis wider than a terminal's line broken before its options, the lines after the first
// indented.
std::string wrapped(const std::string& line, std::size_t indent) {
  constexpr std::size_t kMostWidth = 77;  // after the two blanks in front
  std::string text;
  std::size_t start = 0, width = 2;
  while (line.size() - start > kMostWidth - width) {
    const std::size_t cut = line.rfind(" [", start + kMostWidth - width);
    if (cut == std::string::npos || cut <= start) break;
    text += line.substr(start, cut - start) + "\n" + std::string(indent, ' ');
    start = cut + 1;
    width = indent;
  }
  return text + line.substr(start);
}

// The text of --help.
std::string usageText() {
  std::string text =
      _("Usage: kasso [FILE]\n"
        "       kasso COMMAND [OPTION]... [ARGUMENT]...\n"
        "A film catalogue for the terminal. Without a command, kasso runs the menu\n"
        "program on the catalogue FILE (default kasso.dat).\n"
        "\n"
        "Commands (FILE is the catalogue, default kasso.dat):\n");
  // The summaries stand in one column, at most 40 characters in and as far in as the longest
  // summary (in the user's language) lets it; a synopsis too wide for it has its summary below.
  std::size_t longestSummary = 0;
  for (const CommandEntry& entry : kCommands)
    longestSummary = std::max(longestSummary, charactersOf(_(entry.summary)));
  const std::size_t widest = std::min<std::size_t>(40, kLineWidth - 4 - longestSummary);
  std::size_t width = 0;
  for (const CommandEntry& entry : kCommands) {
    if (const std::size_t size = synopsis(entry).size(); size <= widest)
      width = std::max(width, size);
  }
  for (const CommandEntry& entry : kCommands) {
    const std::string line = synopsis(entry);
    const std::string indent(line.size() <= width ? width - line.size() + 2 : 0, ' ');
    text += "  " + wrapped(line, entry.name.size() + 3) +
            (line.size() <= width ? indent : "\n" + std::string(width + 4, ' ')) +
            _(entry.summary) + "\n";
  }
  text +=
      _("\n"
        "Options:\n"
        "  -h, --help     show this text and exit\n"
        "  -V, --version  show the version and exit\n"
        "  --keys         show each key as kasso reads it (name, PC code, bytes)\n"
        "                 until Esc is pressed twice\n"
        "  --             end the options; the words after it are arguments\n"
        "\n"
        "Exit status: 0 on success, 1 when the data is refused or a problem is found,\n"
        "2 for a usage error.\n");
  return text;
}

// `kasso exprot`: a first word near a command's name that names no file is taken as a
// mistyped command, not as a new catalogue; says so on err.
bool misspeltCommand(std::span<const std::string_view> words, CommandPorts& ports) {
  if (words.empty() || words.front().starts_with('-') ||
      words.front().find('/') != std::string_view::npos)
    return false;
  const std::optional<std::string_view> meant = nearestCommand(words.front(), kCommands);
  if (!meant) return false;
  std::ostringstream unsaid;
  const std::optional<std::string> name = catalogueName(words.front(), unsaid);
  if (!name || ports.files.openForReading(*name).failure.number() != failure::kFileNotFound)
    return false;
  ports.err << "kasso: "
            << formatted(_("'%s' is not a kasso command; did you mean '%s'?"),
                         {escaped(words.front()), *meant})
            << "\nkasso: "
            << formatted(_("there is no file '%1$s' either; 'kasso add TITLE MINUTES REALTIME "
                           "NUMBER ./%1$s' starts a catalogue of that name."),
                         {escaped(words.front())})
            << "\n";
  return true;
}

}  // namespace

const CommandOption* CommandEntry::option(std::string_view word) const {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const CommandOption& option) { return option.name == word; });
  return found == options.end() || word.empty() ? nullptr : &*found;
}

const CommandEntry* commandNamed(std::string_view name) {
  return findCommand(name);
}

void placeFileOperand(const CommandEntry& entry, CommandArguments& arguments) {
  arguments.fileOperand =
      entry.minOperands - std::min(entry.minOperands, operandsGiven(entry, arguments));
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
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string_view word = words[index];
    const CommandOption* option = entry ? entry->option(word.substr(0, word.find('='))) : nullptr;
    if (optionsEnded || word.size() < 2 || word.front() != '-') {
      parsed.arguments.operands.emplace_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-h" || word == "--help") {
      help = true;
    } else if (word == "-V" || word == "--version") {
      version = true;
    } else if (word == "--keys" && !entry) {
      keys = true;
    } else if (option) {
      if (std::string error = takeOption(*option, words, index, parsed.arguments); !error.empty())
        return usageError(entry, error);
    } else {
      return usageError(entry, formatted(_("unknown option '%s'"), {escaped(word)}));
    }
  }
  if (help) parsed.action = ParsedCommandLine::Action::Help;
  if (version && !help) parsed.action = ParsedCommandLine::Action::Version;
  if (help || version) return parsed;
  return keys ? keysAlone(std::move(parsed)) : withOperandCount(std::move(parsed));
}

ExitStatus runCommandLine(std::span<const std::string_view> words, CommandPorts& ports,
                          const MenuProgram& menu, const KeysProgram& keys) {
  const ParsedCommandLine parsed = parseCommandLine(words);
  switch (parsed.action) {
    case ParsedCommandLine::Action::UsageError:
      if (!parsed.command && misspeltCommand(words, ports)) return exit_status::kUsage;
      ports.err << parsed.error << "\n" << _("Try 'kasso --help'.") << "\n";
      return exit_status::kUsage;
    case ParsedCommandLine::Action::Help:
      ports.shown() << usageText();
      return finishOutput(ports);
    case ParsedCommandLine::Action::Version:
      ports.shown() << kVersionLine << _(kCopyright);
      return finishOutput(ports);
    case ParsedCommandLine::Action::Keys:
      return keys ? keys() : exit_status::kUsage;
    case ParsedCommandLine::Action::Command:
      return runWithinMemory(parsed.command->run, parsed.command->name, parsed.arguments, ports);
    case ParsedCommandLine::Action::Menu:
      if (misspeltCommand(words, ports)) return exit_status::kUsage;
      break;
  }
  const std::optional<CatalogueFile> file = catalogueOperand(parsed.arguments, ports.err);
  return file ? menu(file->name) : exit_status::kUsage;
}

}  // namespace kasso
