#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/film_table.h"

namespace kasso {

/// What UTF-8 text may begin with: the byte order mark U+FEFF.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// One field as a CSV line holds it: quoted (quotes inside doubled) where it holds a comma, a
/// double quote or a line end, or begins or ends with a blank; else as it is.
std::string csvField(std::string_view text);

/// The fields as one CSV line, separated by commas and ended by LF.
std::string csvLine(const std::vector<std::string>& fields);

/// A field as a spreadsheet takes it for text: one that begins with =, +, -, @, a tab or a
/// carriage return (a formula to a spreadsheet) or with an apostrophe gets an apostrophe in
/// front. withoutFormulaGuard takes it off again.
std::string formulaGuarded(std::string_view field);

/// The field without the apostrophe that formulaGuarded puts in front; any other field as it is.
std::string withoutFormulaGuard(std::string_view field);

/// The real time h:mm that a spreadsheet wrote as a time of day ("01:34:00", "1:34:00",
/// "01:34", each also with " AM" or " PM"): "1:34". Nothing for any other text, h:mm itself
/// included.
std::optional<std::string> realTimeFromClock(std::string_view field);

/// The line of column names that an export begins with.
std::string csvHeaderLine();

/// A film's four fields as an export writes them: each byte as its glyph (UTF-8) and, unless
/// raw, guarded against being read as a formula.
std::vector<std::string> exportedFields(const FilmRow& film, bool raw);

/// Something wrong on a line of a text (lines counted from 1).
struct LineProblem {
  std::size_t line;
  std::string message;
  /// Not a problem but a note: what works as it is but may surprise.
  bool note = false;
  friend bool operator==(const LineProblem&, const LineProblem&) = default;
};

/// One record of a CSV text: the bytes of its first fields (four, a film's, unless the limits
/// say more), how many it has, and the line it begins on. Of the later fields only that one
/// holds text is kept.
struct CsvRecord {
  std::size_t line = 0;
  std::vector<std::string> fields;
  std::size_t fieldCount = 0;
  bool laterFieldHoldsText = false;
  /// The field that ran past CsvLimits::fieldBytes, where the reading stopped.
  std::optional<std::size_t> overlong;
};

struct CsvRecords {
  std::vector<CsvRecord> records;
  std::vector<LineProblem> problems;
  std::size_t end = 0;   ///< where the reading stopped
  bool limited = false;  ///< it stopped at a limit, not at the end of the text
};

/// Where the reading stops: after this many records, or in a field of more bytes.
struct CsvLimits {
  std::size_t records = static_cast<std::size_t>(-1);
  std::size_t fieldBytes = static_cast<std::size_t>(-1);
  std::size_t keptFields =
      4;  ///< the fields of a record kept; of later ones only whether one holds text
};

/// The records of a CSV text by RFC 4180: fields quoted or not, doubled quotes inside quotes,
/// records ended by LF or CR LF. The separator is a comma or a semicolon, whichever the first
/// line holds more of outside quotes. Empty lines hold no record. An unclosed quote is a
/// problem on the line where it opens, and ends the reading.
CsvRecords readCsv(std::string_view text, const CsvLimits& limits = {});

/// The films of a CSV file in UTF-8 (with or without a byte order mark), sorted by title
/// (stable). A first line of column names is skipped; missing trailing columns are empty; the
/// apostrophe of formulaGuarded is taken off, and real times written as a time of day are h:mm
/// again unless keepTimes. Every reason to refuse the file is a problem with its line; the
/// films are then incomplete. Bytes that are not UTF-8 are refused, showing the first line
/// that is not as Windows-1252 and as code page 437 read it.
struct ImportedFilms {
  std::vector<FilmRow> films;
  std::vector<std::size_t> lines;  ///< the line each of the films begins on
  std::vector<LineProblem> problems;
  int timesTakenBack = 0;  ///< real times made h:mm again
};
ImportedFilms filmsFromCsv(std::string_view bytes, bool keepTimes = false);

/// Whether filmsFromCsv finds the same in every text that begins with these bytes: its reading
/// stops inside them, at the film past 200 or in a field past its limit, and they hold the
/// rest of that line and the end of the first line (which chooses the separator).
bool filmsKnownFrom(std::string_view bytes);

}  // namespace kasso
