/*
 * Turns a shelf into CSV text and CSV text back into a shelf. Reading goes over the raw lines
 * first, then has the bytes split into records, takes off the header and feeds the rest to one
 * TapeReader, which adds tapes and findings to the same ShelfReading; a last sort puts the
 * findings in line order. Lookup and insertion rely on the tapes being sorted by numberBefore, so
 * a tape's number must not be changed in place. Numbers are converted to and from code page 437 at
 * the edge of the file, while the other texts stay UTF-8.
 */
#include "catalogue/shelf_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <utility>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/recordings.h"

namespace kasso {
namespace {

// The field indexes 0 to 6 in TapeReader::read and the fields written by shelfText follow this
// count and the order of kColumnNames; a new column has to change them all, and kShelfHeader too.
constexpr std::size_t kColumns = 7;
constexpr std::string_view kDat = ".dat";

// The columns as the header names them, for the messages.
constexpr std::array<std::string_view, kColumns> kColumnNames = {
    "number", "length", "place", "lent to", "lent on", "due", "note"};

// Only marked for translation here; valueOf translates it when it is used and fills in the
// column's name and the escaped field.
constexpr const char* kNoDate = N_("%1$s: '%2$s' is no date; write YYYY-MM-DD");

// lower_bound calls this with the element first and the sought number second; it has to be the
// same order the tapes are kept in.
bool lessNumber(const Tape& tape, std::string_view number) {
  return numberBefore(tape.number, number);
}

// An unknown date becomes an empty field, which valueOf reads back as unknown.
std::string dateField(const std::optional<Date>& date) {
  return date ? dateText(*date) : "";
}

// The header line as the fields of a record.
std::vector<std::string> headerFields() {
  return {kColumnNames.begin(), kColumnNames.end()};
}

// The lines that are not UTF-8 or longer than a shelf file holds, one finding each, the first
// few hundred of them at most.
void findUnreadableLines(std::string_view bytes, std::vector<LineProblem>& findings) {
  // The limit is tested before a line and one line can add two findings, so a list of 499 can
  // still grow to 501.
  constexpr std::size_t kMostFindings = 500;
  std::size_t line = 1;
  for (std::size_t start = 0; start < bytes.size() && findings.size() < kMostFindings; ++line) {
    // A last line without LF makes find give npos; min turns that into the end of the bytes, and
    // the step past it ends the loop.
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    if (!isUtf8(bytes.substr(start, end - start))) findings.push_back({line, _("not UTF-8 text")});
    // The LF is not counted: a line of 16384 bytes passes, one of 16385 is a finding.
    if (end - start > kShelfLineBytes)
      findings.push_back({line, formatted(_("the line is longer than %s bytes"),
                                          {std::to_string(kShelfLineBytes)})});
    start = end + 1;
  }
}

// Reads the tapes of the records after the header into the reading.
class TapeReader {
 public:
  // The reading is held by reference and must outlive the reader. One reader has to serve the
  // whole file, because it remembers the numbers it has met.
  explicit TapeReader(ShelfReading& reading) : reading_(reading) {}

  void read(const CsvRecord& record) {
    // Fields the record lacks stay empty, so a line of just a number and a length gives a tape
    // whose other values are unknown.
    std::array<std::string, kColumns> fields;
    for (std::size_t i = 0; i < record.fields.size() && i < kColumns; ++i)
      fields[i] = withoutFormulaGuard(record.fields[i]);
    // Set before anything below can call find, which puts this line on each finding.
    line_ = record.line;
    // Too many columns is a finding but does not cost the tape: its first seven fields are still
    // read.
    if (record.laterFieldHoldsText)
      find(formatted(_("more than %s columns; the shelf file has %s"),
                     {std::to_string(kColumns), std::string(kShelfHeader)}));
    std::optional<std::string> number = numberOf(fields[0]);
    // Without a usable number there is no key to store the tape under, so the line is dropped and
    // its other fields are not checked.
    if (!number) return;
    Tape tape;
    tape.number = std::move(*number);
    tape.length = valueOf(fields[1], 1, readTime,
                          N_("%1$s: '%2$s' is no time; write minutes (240) or h:mm (4:00)"));
    tape.place = std::move(fields[2]);
    tape.lentTo = std::move(fields[3]);
    tape.lentOn = valueOf(fields[4], 4, readDate, kNoDate);
    tape.due = valueOf(fields[5], 5, readDate, kNoDate);
    tape.note = std::move(fields[6]);
    // std::move is only a cast, so tape.number is still whole when Shelf::tape looks it up; the
    // move happens in the assignment. numberOf has turned down repeats, so this adds a new tape,
    // and the assignment leaves its number, and with it the order, as it was.
    reading_.shelf.tape(tape.number) = std::move(tape);
  }

 private:
  void find(std::string message) { reading_.findings.push_back({line_, std::move(message)}); }

  // The number in code page 437, or nothing after a finding that it cannot be one.
  std::optional<std::string> numberOf(const std::string& field) {
    if (field.empty()) {
      find(_("a tape without a number"));
      return std::nullopt;
    }
    // The catalogue's reader drops NUL bytes: no film's number holds one.
    if (field.find('\0') != std::string::npos) {
      find(formatted(_("no film can have the number '%s': it holds a NUL byte"), {escaped(field)}));
      return std::nullopt;
    }
    Cp437Text number = utf8ToCp437(field);
    if (number.missing) {
      // Bytes that are not UTF-8 are a finding of their line already.
      if (isUtf8(field))
        find(formatted(_("no film can have the number '%1$s': code page 437 has no character %2$s"),
                       {escaped(field), describeCodePoint(*number.missing)}));
      return std::nullopt;
    }
    const auto [first, added] = firstLines_.emplace(number.bytes, line_);
    if (!added) {
      find(formatted(_("tape %s is on line %s already; this line is left out"),
                     {escaped(field), std::to_string(first->second)}));
      return std::nullopt;
    }
    return std::move(number.bytes);
  }

  // An empty field is unknown without a finding, one that does not parse is unknown with a
  // finding. The column serves only to name the field in the message, so it must match the field
  // passed.
  template <typename Read>
  auto valueOf(const std::string& field, std::size_t column, Read parse, const char* pattern)
      -> decltype(parse(field)) {
    if (field.empty()) return std::nullopt;
    auto value = parse(field);
    if (!value) find(formatted(_(pattern), {kColumnNames[column], escaped(field)}));
    return value;
  }

  ShelfReading& reading_;
  std::map<std::string, std::size_t> firstLines_;  ///< the line of each number read
  std::size_t line_ = 0;
};

// How many lines of the file the header takes, 1 or 0: the first record is taken for one when
// its first field is "number", whatever follows. A finding when it is not the header.
std::size_t headerLines(const CsvRecord& first, std::vector<LineProblem>& findings) {
  // Looks at the first field alone, so that a header with a wrong or missing later column is still
  // skipped and not read as a tape with the number "number".
  const bool header =
      !first.fields.empty() && withoutFormulaGuard(first.fields.front()) == kColumnNames[0];
  if (!header) {
    findings.push_back({first.line, formatted(_("the first line is no header \"%s\""),
                                              {std::string(kShelfHeader)})});
    // Nothing is skipped: the caller reads this first record as a tape.
    return 0;
  }
  // The strict test compares every field as it was read, with no guard taken off; a mismatch is a
  // finding, yet the line still counts as the header.
  if (first.fields != headerFields() || first.laterFieldHoldsText)
    findings.push_back(
        {first.line, formatted(_("the header is not \"%s\""), {std::string(kShelfHeader)})});
  return 1;
}

}  // namespace

const Tape* Shelf::find(std::string_view number) const {
  // When the shelf lacks the number, lower_bound gives the tape that would follow it or the end,
  // hence the two tests below.
  const auto at = std::lower_bound(tapes.begin(), tapes.end(), number, lessNumber);
  return at != tapes.end() && at->number == number ? &*at : nullptr;
}

Tape* Shelf::find(std::string_view number) {
  // as_const picks the const overload; without it this function would call itself without end.
  // Casting const away is allowed because this shelf is not const.
  return const_cast<Tape*>(std::as_const(*this).find(number));
}

// Adding a tape shifts those behind it and may move the whole vector, so pointers and references
// from earlier calls of find and tape must not be used after it.
Tape& Shelf::tape(std::string_view number) {
  const auto at = std::lower_bound(tapes.begin(), tapes.end(), number, lessNumber);
  if (at != tapes.end() && at->number == number) return *at;
  Tape added;
  added.number = std::string(number);
  return *tapes.insert(at, std::move(added));
}

std::string shelfFileName(std::string_view catalogue) {
  // The case of the ending counts: "films.dat" gives "films.tapes", but "FILMS.DAT" gives
  // "FILMS.DAT.tapes".
  if (catalogue.ends_with(kDat)) catalogue.remove_suffix(kDat.size());
  return std::string(catalogue) + ".tapes";
}

std::string shelfText(const Shelf& shelf) {
  std::string text = csvLine(headerFields());
  for (const Tape& tape : shelf.tapes) {
    // The number is turned into UTF-8 and then guarded; TapeReader undoes this in reverse, taking
    // the guard off before it converts to code page 437.
    text +=
        csvLine({formulaGuarded(fromCp437(tape.number)), tape.length ? timeText(*tape.length) : "",
                 formulaGuarded(tape.place), formulaGuarded(tape.lentTo), dateField(tape.lentOn),
                 dateField(tape.due), formulaGuarded(tape.note)});
  }
  return text;
}

ShelfReading readShelf(std::string_view bytes) {
  ShelfReading reading;
  // Left in place, the mark would be part of the first field and the header would not be
  // recognised.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  findUnreadableLines(bytes, reading.findings);
  CsvLimits limits;
  limits.fieldBytes = kShelfLineBytes;
  limits.keptFields = kColumns;
  limits.records = kShelfMostTapes + 2;  // the header, the tapes and the one too many
  CsvRecords csv = readCsv(bytes, limits);
  for (LineProblem& problem : csv.problems) reading.findings.push_back(std::move(problem));
  std::span<const CsvRecord> records = csv.records;
  // The span only views csv.records, which must stay unchanged until the loop is done.
  if (!records.empty()) records = records.subspan(headerLines(records.front(), reading.findings));
  TapeReader tapes(reading);
  if (records.size() > kShelfMostTapes) {
    // Index 1000 is the 1001st tape, the first one left out, and the finding names its line.
    reading.findings.push_back({records[kShelfMostTapes].line,
                                formatted(_("more than %s tapes; kasso reads no more of the file"),
                                          {std::to_string(kShelfMostTapes)})});
    records = records.first(kShelfMostTapes);
  }
  for (const CsvRecord& record : records) {
    // The overlong record itself is dropped too; the tapes before it stay in the shelf.
    if (record.overlong) {
      reading.findings.push_back(
          {record.line, formatted(_("a field longer than %s bytes; nothing after it is read"),
                                  {std::to_string(kShelfLineBytes)})});
      break;
    }
    tapes.read(record);
  }
  // The findings come from the raw lines, the CSV reader, the header and the tapes in turn; a
  // stable sort keeps that order among those of one line.
  std::stable_sort(reading.findings.begin(), reading.findings.end(),
                   [](const LineProblem& a, const LineProblem& b) { return a.line < b.line; });
  return reading;
}

}  // namespace kasso
