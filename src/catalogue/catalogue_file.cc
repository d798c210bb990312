#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <array>

#include "base/failure.h"

namespace kasso {
namespace {

// The next byte of a field: NUL bytes are dropped wherever they stand.
int peekFieldByte(CatalogueChannel& channel) {
  int byte = channel.peekByte();
  while (byte == 0) {
    channel.skipByte();
    byte = channel.peekByte();
  }
  return byte;
}

// Blanks before a field, and the NUL bytes among them.
void skipBlanks(CatalogueChannel& channel) {
  for (std::string_view bytes = channel.buffered(); !bytes.empty(); bytes = channel.buffered()) {
    const std::size_t blanks = bytes.find_first_not_of(std::string_view(" \0", 2));
    channel.skip(std::min(blanks, bytes.size()));
    if (blanks != std::string_view::npos) return;
  }
}

// After a consumed CR: an LF directly after it belongs to the same line end.
void finishLineEnd(CatalogueChannel& channel) {
  if (peekFieldByte(channel) == '\n') channel.skipByte();
}

// The bytes at which collecting a field's bytes stops, NUL among them (it is dropped).
struct StopBytes {
  std::array<bool, 256> stops{};
  explicit constexpr StopBytes(std::string_view bytes) {
    for (char byte : bytes) stops[static_cast<unsigned char>(byte)] = true;
  }
  bool operator()(char byte) const { return stops[static_cast<unsigned char>(byte)]; }
};

constexpr StopBytes kQuotedStops(std::string_view("\"\0", 2));
constexpr StopBytes kUnquotedStops(std::string_view(",\r\n\0", 4));

// Appends the bytes up to the next stop byte other than NUL to the text, run by run, and
// returns that byte unconsumed; -1 at the end of the file.
int collectUntil(CatalogueChannel& channel, const StopBytes& stops, std::string& text) {
  for (std::string_view bytes = channel.buffered(); !bytes.empty(); bytes = channel.buffered()) {
    const auto stop = std::find_if(bytes.begin(), bytes.end(), stops);
    const auto run = static_cast<std::size_t>(stop - bytes.begin());
    text.append(bytes.data(), run);
    channel.skip(run);
    if (stop == bytes.end()) continue;
    if (*stop != '\0') return static_cast<unsigned char>(*stop);
    channel.skipByte();
  }
  return -1;
}

std::string readQuotedField(CatalogueChannel& channel) {
  std::string value;
  if (collectUntil(channel, kQuotedStops, value) == '"') channel.skipByte();
  skipBlanks(channel);
  const int next = peekFieldByte(channel);
  if (next == ',') {
    channel.skipByte();
  } else if (next == '\r') {
    channel.skipByte();
    finishLineEnd(channel);
  }
  // Any other byte stays and begins the next field.
  return value;
}

// The bytes of an unquoted field up to its comma, its CR (LF) or the end of the file. An LF
// that is not part of a line end is dropped, with the CRs right after it.
std::string collectUnquoted(CatalogueChannel& channel) {
  std::string text;
  for (;;) {
    const int byte = collectUntil(channel, kUnquotedStops, text);
    if (byte < 0) return text;
    channel.skipByte();
    if (byte == ',') return text;
    if (byte == '\r') {
      finishLineEnd(channel);
      return text;
    }
    while (peekFieldByte(channel) == '\r') channel.skipByte();
  }
}

std::string unquotedValue(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  if (text[start] == '"') {
    const std::size_t close = text.find('"', start + 1);
    const std::size_t length = close == std::string::npos ? std::string::npos : close - start - 1;
    return text.substr(start + 1, length);
  }
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

// Whether the reading rules give back the text when it is written as it is.
bool readsBackUnquoted(std::string_view text) {
  if (text.empty()) return true;
  // One memchr each: a long text is searched a few bytes at a time.
  for (char end : {',', '\r', '\n'}) {
    if (text.find(end) != std::string_view::npos) return false;
  }
  const char first = text.front();
  return first != ' ' && first != '\t' && first != '"' && text.back() != ' ';
}

void readRecord(CatalogueChannel& channel, FilmRow& row) {
  // Each field is stored as soon as it is read, so a failure keeps the fields before it.
  row.title = readCatalogueField(channel);
  row.minutes = readCatalogueField(channel);
  row.realTime = readCatalogueField(channel);
  row.number = readCatalogueField(channel);
}

std::string recordText(const FilmRow& row) {
  return catalogueFieldText(row.title) + ',' + catalogueFieldText(row.minutes) + ',' +
         catalogueFieldText(row.realTime) + ',' + catalogueFieldText(row.number) + "\r\n";
}

}  // namespace

bool catalogueAtEnd(CatalogueChannel& channel) {
  return channel.peekByte() < 0;
}

std::string readCatalogueField(CatalogueChannel& channel) {
  skipBlanks(channel);
  const int first = peekFieldByte(channel);
  if (first < 0) raiseFailure(failure::kInputPastEnd, Operation::Load);
  if (first == '"') {
    channel.skipByte();
    return readQuotedField(channel);
  }
  return unquotedValue(collectUnquoted(channel));
}

int loadCatalogue(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                  ProgramState& state) {
  state.failureContext = state_text::kFile;
  closeCatalogue(channel);
  channel.openForReading(name);
  return readCatalogueRecords(channel, table);
}

int readCatalogueRecords(CatalogueChannel& channel, FilmTable& table) {
  table.markAllEnded();
  int row = 0;
  for (; !catalogueAtEnd(channel); ++row) {
    if (row == FilmTable::kRows) raiseFailure(kTooManyRecords, Operation::Load);
    readRecord(channel, table[row]);
    table.setRecordsRead(row + 1);
  }
  return row;
}

void saveCatalogue(CatalogueChannel& channel, const std::string& name, const FilmTable& table) {
  closeCatalogue(channel);
  channel.openForWriting(name);
  for (int row = 0; row < table.savedRows(); ++row) channel.writeBytes(recordText(table[row]));
  channel.finishWriting();
}

void closeCatalogue(CatalogueChannel& channel) {
  if (channel.state() != CatalogueChannel::State::Closed) channel.close();
}

bool catalogueKeeps(std::string_view text) {
  if (text.find_first_of(std::string_view("\0\x1A", 2)) != std::string_view::npos) return false;
  return readsBackUnquoted(text) || text.find('"') == std::string_view::npos;
}

std::string catalogueFieldText(std::string_view text) {
  // A quoted field ends at the next double quote, so a text holding one cannot be quoted.
  if (readsBackUnquoted(text) || text.find('"') != std::string_view::npos) return std::string(text);
  return '"' + std::string(text) + '"';
}

}  // namespace kasso
