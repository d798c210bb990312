/*
 * Records in a catalogue's shelf that a tape is lent, and takes the loan off again when the tape
 * comes back. Both commands check their operands first, then hand changeShelf a callback that
 * edits the shelf or refuses with its own message and kFailed. Each callback copies the loan into
 * a local of the command, because the closing line is written after changeShelf has ended and only
 * when its status is kDone.
 */
#include "commands/lend.h"

#include "base/message.h"
#include "commands/shelf_command.h"
#include "commands/tape_lines.h"

namespace kasso {
namespace {

// "tape 5"
std::string tapeText(const std::string& number) {
  return formatted(_("tape %s"), {tapeNumberText(number)});
}

}  // namespace

ExitStatus runLend(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::optional<std::string> number = tapeNumber("lend", arguments.operands.at(0), ports.err);
  if (!number) return exit_status::kFailed;
  const std::string& to = arguments.operands.at(1);
  // A name made only of spaces counts as empty, so "  " is refused here as a usage error, while
  // text that givenText refuses ends in kFailed.
  if (to.empty() || to.find_first_not_of(' ') == std::string::npos) {
    ports.err << "kasso lend: " << _("the name to lend the tape to is empty") << "\n";
    return exit_status::kUsage;
  }
  if (!givenText("lend", _("name"), to, ports.err)) return exit_status::kFailed;
  // Stays empty without --until, and the tape is then stored with no due date.
  std::optional<Date> due;
  if (const std::optional<std::string> until = arguments.value("--until")) {
    due = readDate(*until);
    if (!due) {
      ports.err << "kasso lend: "
                << formatted(_("--until: '%s' is no date; give it as YYYY-MM-DD (2027-02-01)"),
                             {escaped(*until)})
                << "\n";
      return exit_status::kUsage;
    }
  }
  const std::string prefix = "kasso lend: " + escaped(file->given) + ": ";
  const Date day = today(ports);
  Tape lent;
  const ExitStatus status = changeShelf(
      *file, ports,
      [&](const FilmTable& table, Shelf& shelf) {
        // The existence test has to come first: shelf.tape gives a reference, which cannot report
        // that the number has no tape.
        if (!tapeExists(table, shelf, *number)) {
          ports.err << prefix << noTapeText(*number) << "\n";
          return exit_status::kFailed;
        }
        Tape& tape = shelf.tape(*number);
        // --force goes to changeShelf only and is not looked at here, so it does not override a
        // loan: the tape must be returned before it can be lent again.
        if (tape.lent()) {
          ports.err << prefix
                    << formatted(_("%1$s is lent already: %2$s"),
                                 {tapeText(*number), loanText(tape, day)})
                    << "\n";
          return exit_status::kFailed;
        }
        tape.lentTo = to;
        tape.lentOn = day;
        tape.due = due;
        lent = tape;
        return exit_status::kDone;
      },
      arguments.has("--force"));
  if (status == exit_status::kDone)
    ports.err << prefix << tapeText(*number) << ": " << loanText(lent, day) << "\n";
  return status;
}

ExitStatus runReturn(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::optional<std::string> number =
      tapeNumber("return", arguments.operands.at(0), ports.err);
  if (!number) return exit_status::kFailed;
  const std::string prefix = "kasso return: " + escaped(file->given) + ": ";
  const Date day = today(ports);
  Tape returned;
  const ExitStatus status = changeShelf(
      *file, ports,
      [&](const FilmTable& table, Shelf& shelf) {
        // A null pointer means no shelf entry for the number, yet the film table may still know
        // the tape; tapeExists below chooses between "not lent" and "no such tape".
        Tape* tape = shelf.find(*number);
        if (!tape || !tape->lent()) {
          ports.err << prefix
                    << (tapeExists(table, shelf, *number)
                            ? formatted(_("%s is not lent"), {tapeText(*number)})
                            : noTapeText(*number))
                    << "\n";
          return exit_status::kFailed;
        }
        // Copied before the fields are cleared, since the closing message tells what the loan was.
        returned = *tape;
        tape->lentTo.clear();
        tape->lentOn.reset();
        tape->due.reset();
        // Runs after the loan is cleared, so that the loan no longer counts as something known
        // about the tape. Don't use `tape` after this call, as its entry may be gone.
        dropIfNothingKnown(table, shelf, *number);
        return exit_status::kDone;
      },
      arguments.has("--force"));
  if (status == exit_status::kDone)
    ports.err << prefix
              << formatted(_("%1$s is back: it was %2$s"),
                           {tapeText(*number), loanText(returned, day)})
              << "\n";
  return status;
}

}  // namespace kasso
