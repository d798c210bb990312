#include "catalogue/check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/cp437.h"
#include "base/failure.h"
#include "base/message.h"
#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"

namespace kasso {
namespace {

// The one file being checked, for the catalogue's reader.
class OneFile : public FileSystem {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  Opened<InputFile> openForReading(const std::string&) override {
    return {std::make_unique<Input>(bytes_), kFileOk};
  }
  Opened<OutputFile> createForWriting(const std::string&) override {
    return {nullptr, FileFailure(failure::kPathFileAccess)};
  }

 private:
  class Input : public InputFile {
   public:
    explicit Input(std::string_view bytes) : rest_(bytes) {}
    Result read(std::span<char> buffer) override {
      const std::size_t count = std::min(buffer.size(), rest_.size());
      std::copy_n(rest_.data(), count, buffer.data());
      rest_.remove_prefix(count);
      return {count, kFileOk};
    }

   private:
    std::string_view rest_;
  };
  std::string_view bytes_;
};

// A field as the reader took it: where it begins (blanks before it included) and its value.
struct Field {
  std::size_t start;
  std::string value;
};

using Record = std::vector<Field>;

// A text in a message, the first 80 characters of a longer one.
std::string quotedText(std::string_view bytes) {
  constexpr std::size_t kShown = 80;
  if (bytes.size() <= kShown) return "\"" + escaped(fromCp437(bytes)) + "\"";
  return "\"" + escaped(fromCp437(bytes.substr(0, kShown))) + "\"... " +
         formatted(_("(%s characters)"), {std::to_string(bytes.size())});
}

std::string hexBytes(std::string_view bytes) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (!text.empty()) text += ' ';
    text += kDigits[code >> 4];
    text += kDigits[code & 15];
  }
  return text;
}

// Where the line after the one holding offset `from` begins, or npos at the last line. A CR
// alone, CR LF and LF end a line; the reader drops the CRs right after an LF alone together
// with it, so they are part of that one line end.
std::size_t nextLineStart(std::string_view data, std::size_t from) {
  for (std::size_t at = from; at < data.size(); ++at) {
    if (data[at] == '\r' && (at + 1 == data.size() || data[at + 1] != '\n')) return at + 1;
    if (data[at] != '\n') continue;
    if (at == 0 || data[at - 1] != '\r') {
      while (at + 1 < data.size() && data[at + 1] == '\r') ++at;
    }
    return at + 1;
  }
  return std::string_view::npos;
}

// The line of an offset, counted on from the offset asked for last (cheap in offset order).
class LineCounter {
 public:
  explicit LineCounter(std::string_view data) : data_(data) {}

  std::size_t lineOf(std::size_t offset) {
    if (offset < start_) start_ = 0, line_ = 1;
    for (std::size_t next = nextLineStart(data_, start_); next <= offset;
         next = nextLineStart(data_, start_)) {
      start_ = next;
      ++line_;
    }
    return line_;
  }

 private:
  std::string_view data_;
  std::size_t start_ = 0;  ///< where line_ begins
  std::size_t line_ = 1;
};

// The first findings by line, at most kShownFindings of them, and how many there were.
class Findings {
 public:
  bool wanted(std::size_t line) const {
    return kept_.size() < kShownFindings || line < kept_.front().first.line;
  }

  /// One more finding, kept when it is wanted. The caller of wanted() may instead only count
  /// one it does not want, without making its message.
  void add(LineProblem problem) {
    ++count_;
    if (problem.note) ++notes_;
    if (!wanted(problem.line)) return;
    kept_.push_back({std::move(problem), count_});
    std::push_heap(kept_.begin(), kept_.end(), later);
    if (kept_.size() <= kShownFindings) return;
    std::pop_heap(kept_.begin(), kept_.end(), later);
    kept_.pop_back();
  }

  /// The findings kept, in line order (and in the order found on one line).
  std::vector<LineProblem> take() {
    std::sort_heap(kept_.begin(), kept_.end(), later);
    std::vector<LineProblem> problems;
    for (auto& [problem, order] : kept_) problems.push_back(std::move(problem));
    return problems;
  }

  void count() { ++count_; }
  std::size_t problems() const { return count_ - notes_; }
  std::size_t notes() const { return notes_; }

 private:
  using Found = std::pair<LineProblem, std::size_t>;  ///< and the order it was found in
  static bool later(const Found& a, const Found& b) {
    return a.first.line != b.first.line ? a.first.line < b.first.line : a.second < b.second;
  }

  std::vector<Found> kept_;  ///< a heap: its front is the one found last on the last line
  std::size_t count_ = 0;
  std::size_t notes_ = 0;
};

class Checker {
 public:
  Checker(std::string_view bytes, const PrintedColumns& columns)
      : bytes_(bytes), data_(bytes.substr(0, bytes.find(kCtrlZ))), columns_(columns) {}

  CatalogueCheck run() {
    read();
    for (const Record& record : records_) {
      for (const Field& field : record) fields_.push_back(&field);
    }
    checkRawBytes();
    checkLines();
    checkRecords();
    return {films_, findings_.take(), findings_.problems(), findings_.notes(),
            std::move(misreading_)};
  }

 private:
  std::size_t lineOf(std::size_t offset) { return lines_.lineOf(offset); }
  // A problem: the reader misreads the bytes, or a load does not keep them all.
  void problem(std::size_t offset, std::string message) {
    findings_.add({lineOf(offset), std::move(message)});
  }
  // A note: the file works as it is, but may surprise.
  void note(std::size_t offset, std::string message) {
    findings_.add({lineOf(offset), std::move(message), true});
  }
  // A finding of a misreading: the reader takes the bytes otherwise than they were meant.
  void noteMisreading(std::size_t offset, std::string message) {
    const std::size_t line = lineOf(offset);
    if (!misreading_ || line < misreading_->line) misreading_ = LineProblem{line, message};
    findings_.add({line, std::move(message)});
  }
  // Whether a misreading on the line is kept, or is the first one.
  bool misreadingWanted(std::size_t line) const {
    return findings_.wanted(line) || !misreading_ || line < misreading_->line;
  }

  // The records of the file by the reader up to the one past the 200 a load keeps, and
  // where each of their quoted fields has its quotes; the records after it only counted.
  void read() {
    OneFile file(bytes_);
    CatalogueChannel channel(file);
    channel.openForReading("");
    Record record;
    try {
      for (; !catalogueAtEnd(channel); ++recordCount_) {
        if (records_.size() > FilmTable::kRows) {
          for (int field = 0; field < 4; ++field) readCatalogueField(channel);
          continue;
        }
        while (record.size() < 4) readField(channel, record);
        records_.push_back(std::move(record));
        record.clear();
        if (records_.size() > FilmTable::kRows) checkedEnd_ = channel.offset();
      }
    } catch (const Failure&) {
      if (records_.size() > FilmTable::kRows) return;  // refused already
      failedAt_ = channel.offset();
      failedFields_ = record.size();
      if (!record.empty()) failedAt_ = record.front().start;
    }
  }

  void readField(CatalogueChannel& channel, Record& record) {
    const std::size_t start = channel.offset();
    const std::size_t first = data_.find_first_not_of(std::string_view(" \0", 2), start);
    if (first < data_.size() && data_[first] == '"') {
      const std::size_t close = data_.find('"', first + 1);
      quotes_[first] = close == std::string_view::npos ? data_.size() : close;
      if (close == std::string_view::npos)
        problem(first, _("the quote opened here is never closed: the reader takes the rest of the "
                         "file as one field"));
    }
    record.push_back({start, readCatalogueField(channel)});
  }

  // The value of the field the reader read the byte at offset into.
  std::string fieldAt(std::size_t offset) const {
    const auto after =
        std::upper_bound(fields_.begin(), fields_.end(), offset,
                         [](std::size_t at, const Field* field) { return at < field->start; });
    return after == fields_.begin() ? "" : (*std::prev(after))->value;
  }

  // Whether the offset lies between the quotes of a quoted field.
  bool insideQuotes(std::size_t offset) const {
    auto after = quotes_.lower_bound(offset);
    if (after == quotes_.begin()) return false;
    --after;
    return offset <= after->second;
  }

  void checkRawBytes() {
    std::size_t at = 0;
    if (bytes_.starts_with(kByteOrderMark)) {
      noteMisreading(0,
                     formatted(_("the file begins with a UTF-8 byte order mark (EF BB BF): it is "
                                 "probably not code page 437, and the first title begins with %s"),
                               {quotedText(kByteOrderMark)}));
      at = kByteOrderMark.size();
    }
    checkUtf8(at);
    if (data_.size() + 1 < bytes_.size()) {
      const std::size_t after = bytes_.size() - data_.size() - 1;
      noteMisreading(
          data_.size(),
          counted("a Ctrl-Z ends the file for the reader here: the %s byte after it is never "
                  "read",
                  "a Ctrl-Z ends the file for the reader here: the %s bytes after it are never "
                  "read",
                  after));
    }
  }

  // The first UTF-8 sequence of each line from offset at on.
  void checkUtf8(std::size_t at) {
    std::size_t lastUtf8Line = 0;
    while (at < checkedEnd_) {
      const std::size_t start = at;
      const auto code = static_cast<unsigned char>(data_[at]);
      const std::optional<char32_t> point = code >= 0x80 ? takeUtf8(data_, at) : std::nullopt;
      if (!point) {
        ++at;
        continue;
      }
      const std::size_t line = lineOf(start);
      if (line == lastUtf8Line) continue;
      lastUtf8Line = line;
      if (!misreadingWanted(line)) {
        findings_.count();
        continue;
      }
      const std::string_view sequence = data_.substr(start, at - start);
      std::string glyph;
      appendUtf8(glyph, *point);
      noteMisreading(start,
                     formatted(_("\"%1$s\" is written in UTF-8 (%2$s): the file is probably not "
                                 "code page 437, and kasso shows %3$s"),
                               {escaped(glyph), hexBytes(sequence), quotedText(sequence)}));
    }
  }

  // The lines that begin before the end of the record past the 200th.
  void checkLines() {
    for (std::size_t start = 0; start < checkedEnd_; start = nextLineStart(data_, start)) {
      if (!insideQuotes(start)) checkLine(start);
    }
  }

  // One line outside quotes: its line end, whether it is blank, and its fields.
  void checkLine(std::size_t start) {
    std::size_t fields = 1, at = start;
    for (auto quote = quotes_.lower_bound(start); at < data_.size(); ++at) {
      if (quote != quotes_.end() && quote->first == at) at = (quote++)->second;
      if (at >= data_.size() || data_[at] == '\r' || data_[at] == '\n') break;
      if (data_[at] == ',') ++fields;
    }
    // An unclosed quote has its own finding; its line has no end to count fields to.
    if (at >= data_.size() && insideQuotes(data_.size())) return;
    const std::string_view text = data_.substr(start, at - start);
    const bool lfAlone = at < data_.size() && data_[at] == '\n';
    if (lfAlone && at + 1 < data_.size()) noteLfAlone(start, at);
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      if (!lfAlone)
        noteMisreading(start,
                       _("a blank line: the reader takes it as an empty field, and every later "
                         "field moves one place"));
      return;
    }
    if (fields != 4)
      noteMisreading(
          start, counted("the line has %s field, not 4: the reader fills each record with the "
                         "next fields it finds, so the fields after them move into other records",
                         "the line has %s fields, not 4: the reader fills each record with the "
                         "next fields it finds, so the fields after them move into other records",
                         fields));
  }

  // The field an LF alone runs on can be long: its text is only made for a finding kept.
  void noteLfAlone(std::size_t start, std::size_t lineFeed) {
    if (!misreadingWanted(lineOf(start))) return findings_.count();
    noteMisreading(start, formatted(_("the line ends with LF alone, not CR LF: the reader runs "
                                      "the next line on into this line's last field, %s"),
                                    {quotedText(fieldAt(lineFeed))}));
  }

  void checkRecords() {
    std::map<std::string, std::size_t> numbers;
    bool ended = false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const Record& record = records_[i];
      const std::size_t start = record[0].start;
      if (i == FilmTable::kRows) {
        problem(start, _("record 201: kasso holds at most 200 films and refuses the file"));
        ended = true;
      }
      if (ended) continue;
      if (record[0].value == kEndMarker) {
        ended = true;
        const std::size_t after = recordCount_ - i - 1;
        if (after > 0)
          problem(start, counted("the title \"zz\" ends the list here: %s record after it is not "
                                 "listed or printed",
                                 "the title \"zz\" ends the list here: %s records after it are "
                                 "not listed or printed",
                                 after));
        continue;
      }
      ++films_;
      checkWidths(record);
      checkNumber(record, numbers);
    }
    if (failedAt_) noteFailedLoad();
  }

  // A film's number that an earlier film has already; `numbers` maps each number to its line.
  void checkNumber(const Record& record, std::map<std::string, std::size_t>& numbers) {
    const std::string& number = record[3].value;
    if (number.empty()) return;
    const auto [first, added] = numbers.emplace(number, lineOf(record[3].start));
    if (!added)
      note(record[3].start,
           formatted(_("the number %1$s is also the number of the film on line %2$s: n finds "
                       "only that one"),
                     {quotedText(number), std::to_string(first->second)}));
  }

  void checkWidths(const Record& record) {
    static constexpr std::array<const char*, 3> kNames = {N_("title"), N_("minutes"),
                                                          N_("real time")};
    const std::array<std::size_t, 3> widths = {columns_.title, columns_.minutes, columns_.realTime};
    for (std::size_t i = 0; i < 3; ++i) {
      const Field& field = record[i];
      if (field.value.size() > widths[i])
        note(field.start,
             formatted(
                 _("the %1$s is %2$s characters long, wider than its printed column (%3$s): "
                   "on paper it pushes the rest of its line to the right"),
                 {_(kNames[i]), std::to_string(field.value.size()), std::to_string(widths[i])}));
    }
    const Field& number = record[3];
    if (number.value.size() > columns_.number)
      note(number.start,
           formatted(_("the number is %1$s characters long; more than %2$s do not fit beside the "
                       "other columns, so on paper it goes to a line of its own"),
                     {std::to_string(number.value.size()), std::to_string(columns_.number)}));
  }

  void noteFailedLoad() {
    problem(*failedAt_, formatted(_("the last record has %s of its 4 fields when the file ends: "
                                    "kasso refuses the file (input past end of file)"),
                                  {std::to_string(failedFields_)}));
  }

  std::string_view bytes_;
  std::string_view data_;  ///< the bytes the reader sees: up to the first Ctrl-Z
  PrintedColumns columns_;
  LineCounter lines_{data_};
  std::vector<Record> records_;                ///< up to the one past the 200th
  std::size_t recordCount_ = 0;                ///< all the file holds
  std::size_t checkedEnd_ = data_.size();      ///< the end of the record past the 200th
  std::vector<const Field*> fields_;           ///< the fields of all records, in file order
  std::map<std::size_t, std::size_t> quotes_;  ///< opening quote -> closing quote (or the end)
  std::optional<std::size_t> failedAt_;        ///< where the record begins that the load fails in
  std::size_t failedFields_ = 0;
  Findings findings_;
  std::optional<LineProblem> misreading_;
  int films_ = 0;
};

}  // namespace

CatalogueCheck checkCatalogue(std::string_view bytes, const PrintedColumns& columns) {
  return Checker(bytes, columns).run();
}

bool checkKnownFrom(std::string_view bytes) {
  if (bytes.find(kCtrlZ) != std::string_view::npos) return false;
  OneFile file(bytes);
  CatalogueChannel channel(file);
  channel.openForReading("");
  try {
    for (int record = 0; record <= FilmTable::kRows; ++record) {
      if (catalogueAtEnd(channel) || readCatalogueField(channel) == kEndMarker) return false;
      for (int field = 1; field < 4; ++field) readCatalogueField(channel);
    }
  } catch (const Failure&) {
    return false;
  }
  // The lines that begin in the records read are looked at to their ends.
  const std::size_t lineEnd = bytes.find_first_of("\r\n", channel.offset());
  return lineEnd != std::string_view::npos && lineEnd + 1 < bytes.size();
}

}  // namespace kasso
