#include "catalogue/catalogue_file.h"

#include "console/failure.h"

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

int takeFieldByte(CatalogueChannel& channel) {
  const int byte = peekFieldByte(channel);
  if (byte >= 0) channel.skipByte();
  return byte;
}

void skipBlanks(CatalogueChannel& channel) {
  while (peekFieldByte(channel) == ' ') channel.skipByte();
}

// After a consumed CR: an LF directly after it belongs to the same line end.
void finishLineEnd(CatalogueChannel& channel) {
  if (peekFieldByte(channel) == '\n') channel.skipByte();
}

std::string readQuotedField(CatalogueChannel& channel) {
  std::string value;
  for (int byte = takeFieldByte(channel); byte >= 0 && byte != '"'; byte = takeFieldByte(channel))
    value += static_cast<char>(byte);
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
    const int byte = takeFieldByte(channel);
    if (byte < 0 || byte == ',') return text;
    if (byte == '\r') {
      finishLineEnd(channel);
      return text;
    }
    if (byte == '\n') {
      while (peekFieldByte(channel) == '\r') channel.skipByte();
      continue;
    }
    text += static_cast<char>(byte);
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
  if (text.find_first_of(",\r\n") != std::string_view::npos) return false;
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
  if (first < 0) raiseFailure(failure::kInputPastEnd, "loadCatalogue");
  if (first == '"') {
    channel.skipByte();
    return readQuotedField(channel);
  }
  return unquotedValue(collectUnquoted(channel));
}

void loadCatalogue(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                   ProgramState& state) {
  state.failureContext = "datei";
  closeCatalogue(channel);
  channel.openForReading(name);
  table.markAllEnded();
  for (int row = 0; !catalogueAtEnd(channel); ++row) {
    if (row == FilmTable::kRows) raiseFailure(kTooManyRecords, "loadCatalogue");
    readRecord(channel, table[row]);
    table.setRecordsRead(row + 1);
  }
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

std::string catalogueFieldText(std::string_view text) {
  // A quoted field ends at the next double quote, so a text holding one cannot be quoted.
  if (readsBackUnquoted(text) || text.find('"') != std::string_view::npos) return std::string(text);
  return '"' + std::string(text) + '"';
}

}  // namespace kasso
