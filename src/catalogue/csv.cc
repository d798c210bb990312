#include "catalogue/csv.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <span>

#include "base/cp437.h"
#include "base/message.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/charset.h"
#include "catalogue/film_fields.h"

namespace kasso {
namespace {

constexpr std::size_t npos = std::string_view::npos;
// What a spreadsheet takes for the start of a formula.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
// How much of a line a message shows.
constexpr std::size_t kShownLine = 200;

struct Separator {
  char byte;
  std::size_t lineEnd;  ///< where the first line ends outside quotes; npos: it does not
};

// Comma or semicolon: whichever the first line holds more of outside quotes.
Separator separatorOf(std::string_view text) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const char byte = text[at];
    if (byte == '"') quoted = !quoted;
    if (quoted) continue;
    if (byte == '\n') break;
    commas += byte == ',';
    semicolons += byte == ';';
  }
  return {semicolons > commas ? ';' : ',', at < text.size() ? at : npos};
}

// Reads the records one field at a time, counting lines.
class CsvReader {
 public:
  CsvReader(std::string_view text, const CsvLimits& limits)
      : text_(text), separator_(separatorOf(text).byte), limits_(limits) {}

  CsvRecords read() {
    CsvRecords result;
    while (pos_ < text_.size() && !(result.limited = result.records.size() >= limits_.records)) {
      if (takeLineEnd()) continue;  // an empty line
      CsvRecord& record = result.records.emplace_back();
      record.line = line_;
      if (!readRecord(record)) {
        result.records.pop_back();
        result.problems.push_back({quoteLine_, _("the quote opened here is never closed")});
        break;
      }
      if ((result.limited = record.overlong.has_value())) break;
      takeLineEnd();
    }
    result.end = pos_;
    return result;
  }

 private:
  // False when a quote is not closed.
  bool readRecord(CsvRecord& record) {
    for (bool more = true; more;) {
      const bool kept = record.fieldCount < limits_.keptFields;
      std::string field;
      if (!readField(field, kept)) return false;
      if (field.size() > limits_.fieldBytes) record.overlong = record.fieldCount;
      record.laterFieldHoldsText |= !kept && !field.empty();
      if (kept) record.fields.push_back(std::move(field));
      if (record.overlong) return true;
      ++record.fieldCount;
      more = pos_ < text_.size() && text_[pos_] == separator_;
      if (more) ++pos_;
    }
    return true;
  }

  bool atLineEnd() const {
    return text_.compare(pos_, 1, "\n") == 0 || text_.compare(pos_, 2, "\r\n") == 0;
  }

  bool takeLineEnd() {
    if (!atLineEnd()) return false;
    pos_ += text_[pos_] == '\r' ? 2 : 1;
    ++line_;
    return true;
  }

  // A field up to its separator, its line end or the end of the text; false when a quote is
  // not closed. Text after a closing quote is kept, as spreadsheets read it. A field that is
  // not kept holds its first byte at most, enough to tell that it is not empty; a kept one
  // that runs past the limit ends the reading one byte past it.
  bool readField(std::string& field, bool kept) {
    const std::size_t most = kept ? limits_.fieldBytes : 0;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      quoteLine_ = line_;
      if (!readQuoted(field, most)) return false;
    }
    for (; pos_ < text_.size() && text_[pos_] != separator_ && !atLineEnd(); ++pos_) {
      if (!take(field, text_[pos_], most)) return true;
    }
    return true;
  }

  // Adds the byte while the field holds at most `most` bytes; false when a kept field has
  // run past the limit.
  bool take(std::string& field, char byte, std::size_t most) const {
    if (field.size() <= most) field += byte;
    return most != limits_.fieldBytes || field.size() <= most;
  }

  bool readQuoted(std::string& field, std::size_t most) {
    for (++pos_; pos_ < text_.size(); ++pos_) {
      const char byte = text_[pos_];
      if (byte == '"') {
        if (text_.compare(pos_, 2, "\"\"") != 0) {
          ++pos_;
          return true;
        }
        ++pos_;
      }
      if (byte == '\n') ++line_;
      if (!take(field, byte, most)) return true;
    }
    return false;
  }

  std::string_view text_;
  char separator_;
  CsvLimits limits_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t quoteLine_ = 1;
};

// "Real time", "real_time", "REALTIME": the words of a column name, in any case, with a blank,
// an underscore or nothing between them.
std::string normalisedName(std::string_view field) {
  std::string name;
  for (char byte : field) {
    if (byte == ' ' || byte == '_') continue;
    name += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  }
  return name;
}

// Spreadsheets may add empty columns after the last name.
bool isHeader(const CsvRecord& record) {
  static constexpr std::array<std::array<std::string_view, 2>, 4> kNames = {
      {{"titel", "title"}, {"minuten", "minutes"}, {"echtzeit", "realtime"}, {"nummer", "number"}}};
  if (record.laterFieldHoldsText || record.overlong) return false;
  std::span<const std::string> fields = record.fields;
  while (fields.size() > 1 && fields.back().empty()) fields = fields.first(fields.size() - 1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name = normalisedName(fields[i]);
    if (name != kNames[i][0] && name != kNames[i][1]) return false;
  }
  return true;
}

}  // namespace

std::string formulaGuarded(std::string_view field) {
  const bool guarded =
      !field.empty() && (field.front() == '\'' || kFormulaStarts.find(field.front()) != npos);
  return guarded ? "'" + std::string(field) : std::string(field);
}

std::string withoutFormulaGuard(std::string_view field) {
  const bool guarded = field.size() >= 2 && field[0] == '\'' &&
                       (field[1] == '\'' || kFormulaStarts.find(field[1]) != npos);
  return std::string(guarded ? field.substr(1) : field);
}

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of the one or two digits at the start of text, taken off it.
std::optional<int> takeNumber(std::string_view& text, std::size_t fewest) {
  std::size_t digits = 0;
  while (digits < text.size() && digits < 2 && isDigit(text[digits])) ++digits;
  if (digits < fewest || digits == 0) return std::nullopt;
  const int number = digits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
  text.remove_prefix(digits);
  return number;
}

bool take(std::string_view& text, std::string_view what) {
  if (!text.starts_with(what)) return false;
  text.remove_prefix(what.size());
  return true;
}

}  // namespace

std::optional<std::string> realTimeFromClock(std::string_view field) {
  std::string_view rest = field;
  std::optional<int> hours = takeNumber(rest, 1);
  if (!hours || !take(rest, ":")) return std::nullopt;
  const std::string_view minutes = rest.substr(0, 2);
  const std::optional<int> minuteNumber = takeNumber(rest, 2);
  if (!minuteNumber || *minuteNumber > 59) return std::nullopt;
  take(rest, ":00");
  const bool am = take(rest, " AM"), pm = !am && take(rest, " PM");
  if (!rest.empty() || ((am || pm) && (*hours < 1 || *hours > 12))) return std::nullopt;
  if (am && *hours == 12) hours = 0;
  if (pm && *hours < 12) *hours += 12;
  std::string realTime = std::to_string(*hours) + ":" + std::string(minutes);
  if (realTime == field) return std::nullopt;
  return realTime;
}

std::string csvHeaderLine() {
  return csvLine({"Titel", "Minuten", "Echtzeit", "Nummer"});
}

std::vector<std::string> exportedFields(const FilmRow& film, bool raw) {
  std::vector<std::string> fields;
  for (const std::string* text : {&film.title, &film.minutes, &film.realTime, &film.number}) {
    const std::string glyphs = fromCp437(*text);
    fields.push_back(raw ? glyphs : formulaGuarded(glyphs));
  }
  return fields;
}

namespace {

// The fields of a record as the film's texts mean them: without the formula guard, and with
// the real time made h:mm again where a spreadsheet wrote it as a time of day.
std::vector<std::string> unguardedFields(const CsvRecord& record, bool keepTimes,
                                         int& timesTakenBack) {
  std::vector<std::string> fields;
  for (const std::string& field : record.fields) fields.push_back(withoutFormulaGuard(field));
  constexpr std::size_t kRealTime = 2;
  if (!keepTimes && fields.size() > kRealTime) {
    if (std::optional<std::string> realTime = realTimeFromClock(fields[kRealTime])) {
      fields[kRealTime] = std::move(*realTime);
      ++timesTakenBack;
    }
  }
  return fields;
}

// A field that the reading stopped in.
std::string overlongProblem(std::size_t field) {
  const std::string longest = std::to_string(kLongestField);
  return formatted(_("the %1$s is more than %2$s characters long; at most %2$s are kept"),
                   {fieldName(field), longest});
}

// The film of one record, or problems. A field the reading stopped in is only too long.
FilmRow filmOf(const CsvRecord& record, bool keepTimes, ImportedFilms& imported) {
  FilmRow film;
  std::vector<std::string> fields = unguardedFields(record, keepTimes, imported.timesTakenBack);
  fields.resize(std::min(fields.size(), record.overlong.value_or(fields.size())));
  std::vector<LineProblem>& problems = imported.problems;
  for (std::string& problem : fieldProblems(fields, true, film))
    problems.push_back({record.line, std::move(problem)});
  if (record.overlong) problems.push_back({record.line, overlongProblem(*record.overlong)});
  if (record.laterFieldHoldsText)
    problems.push_back(
        {record.line, formatted(_("%s fields; a film has 4 (title, minutes, real time, number)"),
                                {std::to_string(record.fieldCount)})});
  if (const std::string problem = titleProblem(fields.empty() ? "x" : fields[0]); !problem.empty())
    problems.push_back({record.line, problem});
  return film;
}

}  // namespace

std::string csvField(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (char byte : text) {
    if (byte == '"') field += '"';
    field += byte;
  }
  return field + '"';
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(fields[i]);
  }
  return line + '\n';
}

CsvRecords readCsv(std::string_view text, const CsvLimits& limits) {
  return CsvReader(text, limits).read();
}

namespace {

// The first line that is not UTF-8, as Windows-1252 and code page 437 read it, with the
// option that reads it so.
LineProblem notUtf8(std::string_view bytes) {
  std::size_t start = 0, line = 1;
  for (std::size_t end; (end = bytes.find('\n', start)) != npos; start = end + 1, ++line) {
    if (!isUtf8(bytes.substr(start, end - start))) break;
  }
  std::string_view text = bytes.substr(start, bytes.find('\n', start) - start);
  if (text.ends_with('\r')) text.remove_suffix(1);
  const std::string more = text.size() > kShownLine ? "..." : "";
  text = text.substr(0, kShownLine);
  // TRANSLATORS: the two readings stand one under the other, after the options.
  return {line, formatted(_("not UTF-8 text; choose the character set that reads this line "
                            "right:\n"
                            "  --encoding windows-1252: %1$s\n"
                            "  --encoding cp437:        %2$s"),
                          {readingAs(text, "WINDOWS-1252") + more, fromCp437(text) + more})};
}

// The films sorted by title (stable), each with its line.
void sortByTitle(ImportedFilms& imported) {
  std::vector<std::size_t> order(imported.films.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return titleBefore(imported.films[a].title, imported.films[b].title);
  });
  std::vector<FilmRow> films;
  std::vector<std::size_t> lines;
  for (const std::size_t index : order) {
    films.push_back(std::move(imported.films[index]));
    lines.push_back(imported.lines[index]);
  }
  imported.films = std::move(films);
  imported.lines = std::move(lines);
}

// A field of more bytes than this has more than 255 characters in UTF-8 as well; a header
// and 201 films are enough to find the film too many.
constexpr CsvLimits kImportLimits{FilmTable::kRows + 2, 4 * kLongestField};

std::string_view withoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// Where the line ends that the reading stopped in; the end of the text when it does not.
std::size_t endOfLastLineRead(std::string_view bytes, const CsvRecords& csv) {
  if (csv.end > 0 && bytes[csv.end - 1] == '\n') return csv.end;
  return std::min(bytes.find('\n', csv.end), bytes.size());
}

}  // namespace

bool filmsKnownFrom(std::string_view bytes) {
  bytes = withoutByteOrderMark(bytes);
  const CsvRecords csv = readCsv(bytes, kImportLimits);
  return csv.limited && endOfLastLineRead(bytes, csv) < bytes.size() &&
         separatorOf(bytes).lineEnd != npos;
}

ImportedFilms filmsFromCsv(std::string_view bytes, bool keepTimes) {
  bytes = withoutByteOrderMark(bytes);
  ImportedFilms imported;
  CsvRecords csv = readCsv(bytes, kImportLimits);
  // What follows the line where the reading stopped at a limit plays no part.
  if (!isUtf8(bytes.substr(0, endOfLastLineRead(bytes, csv)))) {
    imported.problems.push_back(notUtf8(bytes));
    return imported;
  }
  imported.problems = std::move(csv.problems);
  std::size_t first = !csv.records.empty() && isHeader(csv.records.front()) ? 1 : 0;
  for (std::size_t i = first; i < csv.records.size(); ++i) {
    if (imported.films.size() == FilmTable::kRows) {
      imported.problems.push_back(
          {csv.records[i].line, _("film 201: a catalogue holds at most 200 films")});
      break;
    }
    imported.films.push_back(filmOf(csv.records[i], keepTimes, imported));
    imported.lines.push_back(csv.records[i].line);
  }
  sortByTitle(imported);
  std::stable_sort(imported.problems.begin(), imported.problems.end(),
                   [](const LineProblem& a, const LineProblem& b) { return a.line < b.line; });
  return imported;
}

}  // namespace kasso
