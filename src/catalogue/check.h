#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/csv.h"

namespace kasso {

/// How wide the printed list's columns are: a longer title, minutes or real time pushes the
/// rest of its line to the right; a longer number goes to a line of its own.
struct PrintedColumns {
  std::size_t title, minutes, realTime, number;
};

/// What the program's reader makes of a catalogue file's bytes.
struct CatalogueCheck {
  int films = 0;  ///< the films a load gives (or gave before it failed)
  /// In line order, the first kShownFindings: problems (what the reader misreads or a load
  /// does not keep) and notes (what works but may surprise: n reaches only the first film of a
  /// number, a text wider than its printed column).
  std::vector<LineProblem> findings;
  std::size_t problems = 0;  ///< how many problems were found
  std::size_t notes = 0;     ///< how many notes
  /// The first finding by line of bytes the reader takes otherwise than a catalogue means
  /// them: a line end of LF alone, a line of more or fewer than four fields (a blank one
  /// too), a byte order mark, UTF-8 text, a Ctrl-Z before the end.
  std::optional<LineProblem> misreading;
};

/// The most findings a check keeps: a file with more is no catalogue to read them all of.
inline constexpr std::size_t kShownFindings = 1000;

/// Reads the bytes with the catalogue's reader and finds what a user would want to know before
/// trusting the file: records merged by lines that end with LF alone, lines of more or fewer
/// than four fields, blank lines, a byte order mark, UTF-8 sequences, a Ctrl-Z before the end,
/// an unclosed quote, a load that fails, more than 200 records, an end marker with records
/// after it; and, as notes, two films with one number and texts wider than their printed
/// columns. Nothing
/// is checked past the record after the 200th, where a load refuses the file.
CatalogueCheck checkCatalogue(std::string_view bytes, const PrintedColumns& columns);

/// Whether checkCatalogue finds the same in every file that begins with these bytes: the
/// reader reads the record past the 200th from them whole, and the rest of its line, before
/// any Ctrl-Z, and no record before it is the end marker (whose finding counts the records
/// after it).
bool checkKnownFrom(std::string_view bytes);

}  // namespace kasso
