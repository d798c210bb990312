#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/csv.h"
#include "catalogue/date.h"

namespace kasso {

/// What the shelf knows of one tape. A tape that the shelf does not know has none of this.
struct Tape {
  std::string number;                  ///< code page 437, as the films have it
  std::optional<std::int64_t> length;  ///< in minutes
  std::string place;                   ///< UTF-8, as the user gave it
  std::string lentTo;                  ///< UTF-8; empty while the tape is not lent
  std::optional<Date> lentOn;
  std::optional<Date> due;
  std::string note;  ///< UTF-8

  bool lent() const { return !lentTo.empty(); }
  /// The shelf knows nothing of the tape but its number.
  bool knowsNothing() const {
    return !length && place.empty() && lentTo.empty() && !lentOn && !due && note.empty();
  }
  friend bool operator==(const Tape&, const Tape&) = default;
};

/// The tapes of the shelf file, in the order of their numbers (numberBefore), each number once.
struct Shelf {
  std::vector<Tape> tapes;

  /// The tape of the number (code page 437), or nullptr when the shelf does not know it.
  const Tape* find(std::string_view number) const;
  Tape* find(std::string_view number);
  /// The tape of the number, added at its place with nothing known when the shelf lacks it.
  Tape& tape(std::string_view number);
  friend bool operator==(const Shelf&, const Shelf&) = default;
};

/// The shelf file's first line: the names of its columns, the same in every language.
inline constexpr std::string_view kShelfHeader = "number,length,place,lent to,lent on,due,note";

/// The most a shelf file holds: a few times what 200 tapes with long texts need. A longer line
/// or a larger file is refused.
inline constexpr std::size_t kShelfLineBytes = 16 * 1024;
inline constexpr std::size_t kShelfFileBytes = 1024 * 1024;
/// The most tapes a shelf file holds; the lines after them are not read.
inline constexpr std::size_t kShelfMostTapes = 1000;

/// The name of the shelf file beside the catalogue `catalogue`: its ".dat" replaced by
/// ".tapes", or ".tapes" added when it does not end in ".dat". For any encoding of the name.
std::string shelfFileName(std::string_view catalogue);

/// The shelf as its file holds it: UTF-8 CSV, the header line, then one tape a line in the
/// order of the numbers, each line ended by LF. A length is h:mm, a date YYYY-MM-DD; a text
/// that a spreadsheet would take for a formula has the export's apostrophe in front.
std::string shelfText(const Shelf& shelf);

/// What the bytes of a shelf file give: the tapes that read, and what is wrong on which line.
/// Every finding is a misreading: a header that is not kShelfHeader, bytes that are not UTF-8,
/// a tape without a number or with a number given before, one that code page 437 cannot hold, a
/// length or date that does not read, more than seven columns, an unclosed quote, a line
/// longer than kShelfLineBytes, more than kShelfMostTapes tapes. Of a number given twice the first
/// line counts; a value that does not read is taken as unknown.
struct ShelfReading {
  Shelf shelf;
  std::vector<LineProblem> findings;  ///< in line order
};
ShelfReading readShelf(std::string_view bytes);

}  // namespace kasso
