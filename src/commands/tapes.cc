#include "commands/tapes.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

constexpr const char* kLengthVariable = "KASSO_TAPE_LENGTH";

// A time given on the command line or in the environment, read; nothing after saying on err
// what is wrong with it. `from` names where it came from.
std::optional<std::optional<std::int64_t>> timeGiven(const std::optional<std::string>& text,
                                                     std::string_view from, std::ostream& err) {
  if (!text) return std::optional<std::int64_t>{};
  if (const std::optional<std::int64_t> time = readTime(*text)) return time;
  err << "kasso tapes: "
      << formatted(_("%s: '%s' is no time; give minutes (104) or hours and minutes (1:44)"),
                   {from, escaped(*text)})
      << "\n";
  return std::nullopt;
}

// "31: 2 films, 194 minutes, 46 left"
std::string recordingLine(const Recording& recording, std::optional<std::int64_t> length) {
  const std::string number = recording.number.empty() ? "(no number)" : fromCp437(recording.number);
  std::string line = number + ": " + std::to_string(recording.films) +
                     (recording.films == 1 ? " film, " : " films, ") +
                     std::to_string(recording.minutes) +
                     (recording.minutes == 1 ? " minute" : " minutes");
  if (!recording.unknown.empty())
    line += " and " + std::to_string(recording.unknown.size()) + " of unknown length";
  if (length) {
    const std::int64_t left = *length - recording.minutes;
    line +=
        left >= 0 ? ", " + std::to_string(left) + " left" : ", " + std::to_string(-left) + " over";
  }
  return line + "\n";
}

// Names the films whose length is unknown, so that none counts as 0 without a word.
void reportUnknown(const std::string& given, const FilmTable& table,
                   const std::vector<Recording>& all, std::ostream& err) {
  for (const Recording& recording : all) {
    for (int row : recording.unknown) {
      err << "kasso tapes: " << escaped(given) << ": "
          << formatted(_("\"%s\" on number %s has no real time (h:mm) or whole minutes; its "
                         "length is unknown"),
                       {escaped(fromCp437(table[row].title)), escaped(fromCp437(recording.number))})
          << "\n";
    }
  }
}

}  // namespace

ExitStatus runTapes(const CommandArguments& arguments, CommandPorts& ports) {
  const auto [given, name] = catalogueOperand(arguments, 0, ports.err);
  if (!name) return exit_status::kUsage;
  std::optional<std::string> lengthText = arguments.value("--length");
  std::string_view lengthFrom = "--length";
  if (!lengthText) {
    lengthText = ports.environment(kLengthVariable);
    lengthFrom = kLengthVariable;
    if (lengthText && lengthText->empty()) lengthText.reset();
  }
  const auto length = timeGiven(lengthText, lengthFrom, ports.err);
  const auto room = timeGiven(arguments.value("--room"), "--room", ports.err);
  if (!length || !room) return exit_status::kUsage;
  FilmTable table;
  if (!loadForCommand(given, *name, table, ports)) return exit_status::kFailed;

  std::vector<Recording> all = recordings(table);
  reportUnknown(given, table, all, ports.err);
  std::optional<std::int64_t> tape = *length;
  if (*room && !tape) tape = kDefaultTapeLength;
  if (*room) {
    const std::int64_t wanted = **room, full = *tape;
    std::erase_if(all, [&](const Recording& r) { return full - r.minutes < wanted; });
    // The least room that still holds the film first: long stretches stay free for long films.
    std::stable_sort(all.begin(), all.end(),
                     [](const Recording& a, const Recording& b) { return a.minutes > b.minutes; });
  }
  for (const Recording& recording : all) ports.shown() << recordingLine(recording, tape);
  const ExitStatus status = finishOutput(ports);
  if (status != exit_status::kDone) return status;
  if (*room && all.empty()) {
    ports.err << "kasso tapes: " << escaped(given) << ": "
              << formatted(_("no recording has %s minutes left"), {std::to_string(**room)}) << "\n";
    return exit_status::kFailed;
  }
  return exit_status::kDone;
}

}  // namespace kasso
