/*
 * Builds the text of a tape's line: number, films, minutes, what is left of the length and the
 * loan, in that order. Numbers come in code page 437 and are converted before escaping; the
 * borrower's name is escaped as it is.
 */
#include "commands/tape_lines.h"

#include "base/cp437.h"
#include "base/message.h"

namespace kasso {

std::string tapeNumberText(const std::string& number) {
  return number.empty() ? _("(no number)") : escaped(fromCp437(number));
}

std::string loanText(const Tape& tape, const Date& today) {
  std::string text = tape.lentOn ? formatted(_("lent to %1$s on %2$s"),
                                             {escaped(tape.lentTo), dateText(*tape.lentOn)})
                                 : formatted(_("lent to %s"), {escaped(tape.lentTo)});
  if (tape.due) text += ", " + formatted(_("due %s"), {dateText(*tape.due)});
  // The due day itself is still in time: a tape due 2027-02-01 is overdue from 2027-02-02.
  if (tape.due && *tape.due < today) text += ", " + _("overdue");
  return text;
}

std::string tapeLine(const ShelvedTape& tape, std::optional<std::int64_t> length,
                     const Date& today) {
  const Recording& recording = tape.recording;
  std::string minutes =
      counted("%s minute", "%s minutes", static_cast<unsigned long>(recording.minutes));
  if (!recording.unknown.empty())
    minutes = formatted(_("%1$s and %2$s of unknown length"),
                        {minutes, std::to_string(recording.unknown.size())});
  std::string line = tapeNumberText(recording.number) + ": " +
                     counted("%s film", "%s films", static_cast<unsigned long>(recording.films)) +
                     ", " + minutes;
  // With no length of its own and none given, the line says nothing of room. A length of 240 with
  // 194 minutes used gives 46 left; with 250 used, `left` is -10 and the line says 10 over.
  if (const std::optional<std::int64_t> full = tape.length(length)) {
    const std::int64_t left = *full - recording.minutes;
    line += ", " + (left >= 0 ? formatted(_("%s left"), {std::to_string(left)})
                              : formatted(_("%s over"), {std::to_string(-left)}));
  }
  if (tape.lent()) line += ", " + loanText(tape.tape, today);
  return line;
}

}  // namespace kasso
