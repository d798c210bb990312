/*
 * Makes labels for the tapes of one catalogue, as bytes for the line printer or as a PDF of label
 * sheets. Options, paper and layout are settled before the catalogue is loaded, so a wrong option
 * is refused first. The tapes are then narrowed to the numbers asked for, and the same tapes and
 * words go to either output. sheetChoice and chosenTapes say on err why they return nothing, which
 * leaves runLabels only the exit status to choose.
 */
#include "commands/labels.h"

#include <array>
#include <charconv>
#include <set>

#include "base/cp437.h"
#include "base/message.h"
#include "commands/shelf_command.h"
#include "commands/stream_printer.h"
#include "printout/label_sheet.h"
#include "printout/label_tapes.h"
#include "printout/printed_labels.h"

namespace kasso {
namespace {

constexpr std::string_view kSpeaker = "kasso labels: ";
// libpaper's paper file, where PAPERCONF names none.
constexpr const char* kPaperFile = "/etc/papersize";
// The most of the paper file that is read: its first lines name the paper.
constexpr std::size_t kPaperFileBytes = 4096;

// The names match exactly, in lower case; the caller reports one that is unknown.
std::optional<LabelKind> kindNamed(std::string_view name) {
  if (name == "spine") return LabelKind::Spine;
  if (name == "face") return LabelKind::Face;
  if (name == "card") return LabelKind::Card;
  return std::nullopt;
}

// The start of a file, or nothing when it cannot be read; says nothing.
std::optional<std::string> quietlyRead(FileSystem& files, const std::string& name) {
  Opened<InputFile> opened = files.openForReading(name);
  if (!opened.file) return std::nullopt;
  std::array<char, kPaperFileBytes> buffer{};
  // A single read, so a longer file is cut at the size of the buffer; only result.count bytes of
  // it are text.
  const InputFile::Result result = opened.file->read(buffer);
  if (result.failure) return std::nullopt;
  return std::string(buffer.data(), result.count);
}

// The paper --paper names, else the system's default paper, else A4.
std::optional<Paper> chosenPaper(const CommandArguments& arguments, CommandPorts& ports) {
  // A paper the user names must be known, or the command is refused. An unknown paper from the
  // system's settings only brings a warning and A4, since the user did not ask for it here.
  if (const std::optional<std::string> given = arguments.value("--paper")) {
    if (std::optional<Paper> paper = paperNamed(*given)) return paper;
    ports.err << kSpeaker << formatted(_("unknown paper '%s' (a4 or letter)"), {escaped(*given)})
              << "\n";
    return std::nullopt;
  }
  const std::optional<std::string> conf = ports.environment("PAPERCONF");
  // An empty PAPERCONF counts as one that is not set.
  const std::string file = conf && !conf->empty() ? *conf : kPaperFile;
  // The file system port takes names in code page 437. A name that cannot be written in it is not
  // tried, and systemPaperName gets nothing for the file.
  const Cp437Text fileName = utf8ToCp437(file);
  const std::string name =
      systemPaperName(ports.environment("PAPERSIZE"),
                      fileName.missing ? std::nullopt : quietlyRead(ports.files, fileName.bytes));
  if (name.empty()) return kA4;
  if (std::optional<Paper> paper = paperNamed(name)) return paper;
  ports.err << kSpeaker
            << formatted(_("the system's paper '%s' is neither a4 nor letter; A4 is used"),
                         {escaped(name)})
            << "\n";
  return kA4;
}

// What drawPdf needs to place the labels; `start` counts the labels of a sheet from 1.
struct SheetChoice {
  Paper paper;
  SheetLayout layout;
  int start = 1;
};

// The paper, the layout and the first label of the sheets; nothing after saying on err what
// is wrong with them.
std::optional<SheetChoice> sheetChoice(const CommandArguments& arguments, LabelKind kind,
                                       CommandPorts& ports) {
  const std::optional<Paper> paper = chosenPaper(arguments, ports);
  if (!paper) return std::nullopt;
  // The built-in layout depends on the paper as well as the kind, so the paper has to be chosen
  // first. --layout may replace it below.
  SheetChoice choice{*paper, builtInLayout(kind, *paper).layout, 1};
  if (const std::optional<std::string> given = arguments.value("--layout")) {
    const std::optional<SheetLayout> layout = parseLayout(*given);
    if (!layout) {
      ports.err << kSpeaker
                << formatted(_("'%s' is no layout; give "
                               "COLUMNSxROWS,WIDTHxHEIGHT,LEFT,TOP,HPITCH,VPITCH in millimetres "
                               "(2x5,70x52,23.3,18.5,93.1,52)"),
                             {escaped(*given)})
                << "\n";
      return std::nullopt;
    }
    choice.layout = *layout;
  }
  // Checked after --layout has been applied, so that a given layout has to fit the paper just as
  // the built-in one does.
  if (const std::string problem = layoutProblem(choice.layout, choice.paper); !problem.empty()) {
    ports.err << kSpeaker
              << formatted(_("the layout does not fit %s paper: %s"),
                           {choice.paper.name == kLetter.name ? "Letter" : "A4", problem})
              << "\n";
    return std::nullopt;
  }
  if (const std::optional<std::string> given = arguments.value("--start")) {
    // The limit comes from the layout finally chosen, which is why --start is read last: a 2x5
    // sheet allows 1 to 10.
    const int most = choice.layout.labelsPerSheet();
    const char* end = given->data() + given->size();
    const auto [at, error] = std::from_chars(given->data(), end, choice.start);
    // The whole text must be a number: "3x" parses as 3 but stops before the end and is refused.
    // An empty text or a number too large for an int comes back as an error.
    if (error != std::errc() || at != end || choice.start < 1 || choice.start > most) {
      ports.err << kSpeaker
                << formatted(_("--start '%s' is no label of the sheet; give 1 to %s"),
                             {escaped(*given), std::to_string(most)})
                << "\n";
      return std::nullopt;
    }
  }
  return choice;
}

// The tapes of the numbers named (each once, in the order of the numbers), or all of them;
// nothing after saying on err which number no film has.
std::optional<std::vector<LabelTape>> chosenTapes(std::vector<LabelTape> all,
                                                  const CommandArguments& arguments,
                                                  std::string_view given, CommandPorts& ports) {
  const std::vector<std::string> numbers = arguments.allValues("--number");
  if (numbers.empty()) return all;
  std::set<std::string> wanted;
  // The loop goes on after a bad number, so that all of them are reported in one run before the
  // command fails.
  bool missing = false;
  for (const std::string& givenNumber : numbers) {
    const std::optional<std::string> number = tapeNumber("labels", givenNumber, ports.err);
    // This line is for a number that was understood but has no tape; tapeNumber was given err for
    // the others.
    if (number && !tapeNumbered(all, *number))
      ports.err << kSpeaker << escaped(given) << ": " << noTapeText(*number) << "\n";
    if (!number || !tapeNumbered(all, *number)) {
      missing = true;
      continue;
    }
    wanted.insert(*number);
  }
  if (missing) return std::nullopt;
  // Erasing from the full list keeps its order, whatever the order of the options, and the set has
  // dropped repeats: 7, 3, 7 gives two tapes.
  std::erase_if(all, [&](const LabelTape& tape) { return !wanted.contains(tape.recording); });
  return all;
}

LabelWords labelWords(std::string_view catalogue, CommandPorts& ports) {
  LabelWords words;
  words.total = _("Total %s");
  words.left = _("%s of %s, %s left");
  words.over = _("%s of %s, %s over");
  words.unknown = _("%s and %s of unknown length");
  // A function where the others are plain texts, because the plural form depends on the count.
  words.films = [](int count) {
    return counted("%s film", "%s films", static_cast<unsigned long>(count));
  };
  words.catalogue = labelText(catalogue);
  words.date = dateText(today(ports));
  return words;
}

// The PDF's bytes to the file `target` (to standard output for "-"), the file replaced only
// once all of them are written.
ExitStatus writePdf(const std::string& target, const std::string& bytes, CommandPorts& ports) {
  if (target == "-") {
    ports.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return finishOutput(ports);
  }
  const std::optional<std::string> name = catalogueName(target, ports.err);
  if (!name) return exit_status::kUsage;
  Opened<OutputFile> opened = ports.files.createForWriting(*name);
  FileFailure failure = opened.failure;
  // Each step runs only if the one before it succeeded: opened.file is not touched after a failed
  // create, and a failed write is never committed. The first failure is the one reported.
  if (!failure) failure = opened.file->write(bytes);
  if (!failure) failure = opened.file->commit();
  if (!failure) return exit_status::kDone;
  ports.err << kSpeaker << escaped(target) << ": "
            << fileFailureText(ports.files, *name, failure.number()) << "\n";
  return exit_status::kFailed;
}

ExitStatus drawPdf(const std::string& target, LabelKind kind, const std::vector<LabelTape>& tapes,
                   const LabelWords& words, const SheetChoice& sheet, CommandPorts& ports) {
  // The port may hold no canvas maker at all; that and a maker that returns null end in the same
  // message.
  std::unique_ptr<LabelCanvas> canvas = ports.pdfCanvas ? ports.pdfCanvas() : nullptr;
  if (!canvas) {
    ports.err << kSpeaker << _("this kasso draws no PDF") << "\n";
    return exit_status::kFailed;
  }
  drawLabelSheets(*canvas, kind, tapes, words, sheet.layout, sheet.paper, sheet.start);
  // Drawing returns no result, so a failure shows only here, before the target file is created.
  const std::optional<std::string> bytes = canvas->finish();
  if (!bytes) {
    ports.err << kSpeaker << _("the PDF could not be made") << "\n";
    return exit_status::kFailed;
  }
  return writePdf(target, *bytes, ports);
}

// Whether the options go together; says on err which do not.
bool optionsAgree(const CommandArguments& arguments, CommandPorts& ports) {
  const bool pdf = arguments.value("--pdf").has_value();
  if (pdf && arguments.has("--utf8")) {
    ports.err << kSpeaker << _("--utf8 is for the line printer, not for --pdf") << "\n";
    return false;
  }
  for (const char* option : {"--paper", "--layout", "--start"}) {
    // The line printer has no sheets, so these options are refused without --pdf instead of being
    // silently ignored.
    if (!pdf && arguments.value(option)) {
      ports.err << kSpeaker << formatted(_("%s is for label sheets: give --pdf OUT"), {option})
                << "\n";
      return false;
    }
  }
  // Printer bytes and a PDF would drive the terminal.
  const std::optional<std::string> pdfTarget = arguments.value("--pdf");
  // On a terminal, --utf8 or a PDF to a named file passes, while "--pdf -" and plain printer bytes
  // are refused. --utf8 together with --pdf has already been turned away above.
  if (!ports.outIsTerminal || arguments.has("--utf8") || (pdfTarget && *pdfTarget != "-"))
    return true;
  ports.err << kSpeaker
            << (pdf ? _("standard output is a terminal; name a file for the PDF (--pdf FILE)")
                    : _("standard output is a terminal; redirect the printer bytes (kasso labels "
                        "> FILE) or show them with --utf8"))
            << "\n";
  return false;
}

}  // namespace

ExitStatus runLabels(const CommandArguments& arguments, CommandPorts& ports) {
  const std::optional<CatalogueFile> file = catalogueOperand(arguments, ports.err);
  if (!file) return exit_status::kUsage;
  const std::string kindName = arguments.value("--kind").value_or("spine");
  const std::optional<LabelKind> kind = kindNamed(kindName);
  if (!kind) {
    ports.err << kSpeaker
              << formatted(_("unknown kind '%s' (spine, face or card)"), {escaped(kindName)})
              << "\n";
    return exit_status::kUsage;
  }
  if (!optionsAgree(arguments, ports)) return exit_status::kUsage;
  const std::optional<std::string> pdf = arguments.value("--pdf");
  std::optional<SheetChoice> sheet;
  // The sheet is filled only for --pdf, and the same condition guards its use in the call of
  // drawPdf below.
  if (pdf && !(sheet = sheetChoice(arguments, *kind, ports))) return exit_status::kUsage;

  const std::optional<ShelvedLoad> load = loadShelved("labels", *file, ports);
  if (!load) return exit_status::kFailed;
  std::vector<LabelTape> all = labelTapes(load->table, load->shelf.reading.shelf);
  // Tested before --number is applied, so an empty catalogue gets its own message and not one for
  // each number.
  if (all.empty()) {
    ports.err << kSpeaker << escaped(file->given) << ": "
              << _("no films and no tapes on the shelf, so nothing to label") << "\n";
    return exit_status::kFailed;
  }
  const std::optional<std::vector<LabelTape>> tapes =
      chosenTapes(std::move(all), arguments, file->given, ports);
  if (!tapes) return exit_status::kFailed;
  const LabelWords words = labelWords(file->given, ports);
  if (pdf) return drawPdf(*pdf, *kind, *tapes, words, *sheet, ports);
  // From here on the output is the line printer's; --utf8 is passed to the device, so printLabels
  // is called the same way with or without it.
  StreamPrinter device(ports.out, arguments.has("--utf8"));
  PrinterChannel printer(device);
  printLabels(printer, *kind, *tapes, words);
  // Comes after the printing, so that the exit status can tell whether the output went out.
  return finishOutput(ports);
}

}  // namespace kasso
