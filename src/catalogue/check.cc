#include "catalogue/check.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue_channel.h"
#include "catalogue/catalogue_file.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/message.h"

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

std::string quotedText(std::string_view bytes) {
  return "\"" + escaped(fromCp437(bytes)) + "\"";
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

class Checker {
 public:
  Checker(std::string_view bytes, const PrintedColumns& columns)
      : bytes_(bytes), data_(bytes.substr(0, bytes.find(kCtrlZ))), columns_(columns) {
    for (std::size_t at = 0; at < data_.size(); ++at) {
      const bool crLf = data_[at] == '\r' && at + 1 < data_.size() && data_[at + 1] == '\n';
      // The reader drops the CRs right after an LF alone together with it: one line end.
      if (data_[at] == '\n' && (at == 0 || data_[at - 1] != '\r')) {
        while (at + 1 < data_.size() && data_[at + 1] == '\r') ++at;
      }
      if ((data_[at] == '\r' && !crLf) || data_[at] == '\n') lineStarts_.push_back(at + 1);
    }
  }

  CatalogueCheck run() {
    read();
    for (const Record& record : records_) {
      for (const Field& field : record) fields_.push_back(&field);
    }
    checkRawBytes();
    checkLines();
    checkRecords();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const LineProblem& a, const LineProblem& b) { return a.line < b.line; });
    return {films_, std::move(findings_)};
  }

 private:
  std::size_t lineOf(std::size_t offset) const {
    return 1 + static_cast<std::size_t>(
                   std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                   lineStarts_.begin());
  }
  void note(std::size_t offset, std::string message) {
    findings_.push_back({lineOf(offset), std::move(message)});
  }

  // Every record the file holds, by the reader, past the 200 a load keeps; and where each
  // quoted field has its quotes.
  void read() {
    OneFile file(bytes_);
    CatalogueChannel channel(file);
    channel.openForReading("");
    Record record;
    try {
      while (!catalogueAtEnd(channel)) {
        while (record.size() < 4) readField(channel, record);
        records_.push_back(std::move(record));
        record.clear();
      }
    } catch (const Failure&) {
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
        note(first, _("the quote opened here is never closed: the reader takes the rest of the "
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
      note(0, formatted(_("the file begins with a UTF-8 byte order mark (EF BB BF): it is "
                          "probably not code page 437, and the first title begins with %s"),
                        {quotedText(kByteOrderMark)}));
      at = kByteOrderMark.size();
    }
    checkUtf8(at);
    if (data_.size() + 1 < bytes_.size()) {
      const std::size_t after = bytes_.size() - data_.size() - 1;
      note(data_.size(),
           formatted(_n("a Ctrl-Z ends the file for the reader here: the %s byte after it is "
                        "never read",
                        "a Ctrl-Z ends the file for the reader here: the %s bytes after it are "
                        "never read",
                        after),
                     {std::to_string(after)}));
    }
  }

  // The first UTF-8 sequence of each line from offset at on.
  void checkUtf8(std::size_t at) {
    std::size_t lastUtf8Line = 0;
    while (at < data_.size()) {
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
      const std::string_view sequence = data_.substr(start, at - start);
      std::string glyph;
      appendUtf8(glyph, *point);
      note(start, formatted(_("\"%1$s\" is written in UTF-8 (%2$s): the file is probably not "
                              "code page 437, and kasso shows %3$s"),
                            {escaped(glyph), hexBytes(sequence), quotedText(sequence)}));
    }
  }

  void checkLines() {
    for (std::size_t line = 1; line <= lineStarts_.size() + 1; ++line) {
      const std::size_t start = line == 1 ? 0 : lineStarts_[line - 2];
      if (start >= data_.size() || insideQuotes(start)) continue;
      checkLine(start);
    }
  }

  // One line outside quotes: its line end, whether it is blank, and its fields.
  void checkLine(std::size_t start) {
    std::size_t fields = 1, at = start;
    for (; at < data_.size(); ++at) {
      if (auto quote = quotes_.find(at); quote != quotes_.end()) at = quote->second;
      if (at >= data_.size() || data_[at] == '\r' || data_[at] == '\n') break;
      if (data_[at] == ',') ++fields;
    }
    // An unclosed quote has its own finding; its line has no end to count fields to.
    if (at >= data_.size() && insideQuotes(data_.size())) return;
    const std::string_view text = data_.substr(start, at - start);
    const bool lfAlone = at < data_.size() && data_[at] == '\n';
    if (lfAlone && at + 1 < data_.size())
      note(start, formatted(_("the line ends with LF alone, not CR LF: the reader runs the next "
                              "line on into this line's last field, %s"),
                            {quotedText(fieldAt(at))}));
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      if (!lfAlone)
        note(start, _("a blank line: the reader takes it as an empty field, and every later "
                      "field moves one place"));
      return;
    }
    if (fields != 4)
      note(start, formatted(_n("the line has %s field, not 4: the reader fills each record with "
                               "the next fields it finds, so the fields after them move into "
                               "other records",
                               "the line has %s fields, not 4: the reader fills each record with "
                               "the next fields it finds, so the fields after them move into "
                               "other records",
                               fields),
                            {std::to_string(fields)}));
  }

  void checkRecords() {
    std::map<std::string, std::size_t> numbers;
    bool ended = false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const Record& record = records_[i];
      const std::size_t start = record[0].start;
      if (i == FilmTable::kRows) {
        note(start, formatted(_("record 201 of %s: kasso holds at most 200 films and refuses "
                                "the file"),
                              {std::to_string(records_.size())}));
        ended = true;
      }
      if (ended) continue;
      if (record[0].value == kEndMarker) {
        ended = true;
        const std::size_t after = records_.size() - i - 1;
        if (after > 0)
          note(start, formatted(_n("the title \"zz\" ends the list here: %s record after it is "
                                   "not listed or printed",
                                   "the title \"zz\" ends the list here: %s records after it "
                                   "are not listed or printed",
                                   after),
                                {std::to_string(after)}));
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
    note(*failedAt_, formatted(_("the last record has %s of its 4 fields when the file ends: "
                                 "kasso refuses the file (input past end of file)"),
                               {std::to_string(failedFields_)}));
  }

  std::string_view bytes_;
  std::string_view data_;  ///< the bytes the reader sees: up to the first Ctrl-Z
  PrintedColumns columns_;
  std::vector<std::size_t> lineStarts_;  ///< offsets of lines 2, 3, ...
  std::vector<Record> records_;
  std::vector<const Field*> fields_;           ///< the fields of all records, in file order
  std::map<std::size_t, std::size_t> quotes_;  ///< opening quote -> closing quote (or the end)
  std::optional<std::size_t> failedAt_;        ///< where the record begins that the load fails in
  std::size_t failedFields_ = 0;
  std::vector<LineProblem> findings_;
  int films_ = 0;
};

}  // namespace

CatalogueCheck checkCatalogue(std::string_view bytes, const PrintedColumns& columns) {
  return Checker(bytes, columns).run();
}

}  // namespace kasso
