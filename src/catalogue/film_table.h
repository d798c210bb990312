#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kasso {

/// The title of a row that holds no film.
inline constexpr std::string_view kEndMarker = "zz";

/// One film: four plain texts of code page 437 bytes. Nothing reads them as numbers.
struct FilmRow {
  std::string title;
  std::string minutes;
  std::string realTime;
  std::string number;

  bool isEndMarker() const { return title == kEndMarker; }
  friend bool operator==(const FilmRow&, const FilmRow&) = default;
};

/// The whole catalogue in memory: always 200 rows. The films are the rows before the first
/// end-marker row.
class FilmTable {
 public:
  static constexpr int kRows = 200;

  FilmRow& operator[](int index) { return rows_.at(static_cast<std::size_t>(index)); }
  const FilmRow& operator[](int index) const { return rows_.at(static_cast<std::size_t>(index)); }

  /// Index of the first end-marker row, or 200 when there is none.
  int filmCount() const;
  /// The rows that a save writes: the films and, beyond them, every row that the last load
  /// read (an end-marker record in mid-file and the records after it), so none is lost.
  int savedRows() const;
  /// Rows 0 to rows - 1 hold records read from the catalogue file.
  void setRecordsRead(int rows) { recordsRead_ = rows; }
  /// Every title becomes the end marker, and no row holds a record read any more; the other
  /// fields stay.
  void markAllEnded();
  /// Minutes, real time and number of every row become one blank; titles stay.
  void blankDetails();

 private:
  std::array<FilmRow, kRows> rows_;
  int recordsRead_ = 0;
};

/// The values that the screens share. Exactly one exists for the whole run.
struct ProgramState {
  std::string catalogueFile;
  std::string previousFile;
  std::string lastLoadFailed;  ///< "nein" or "ja"; only "nein" lets the table be saved
  std::string failureContext;  ///< "datei" or "drucker": which failure screen the trap shows
  float pageNumber = 0;        ///< printed at the foot of each page; counts on across jobs
  std::string lastKey;         ///< key text of the last keyboard poll

  bool maySave() const { return lastLoadFailed == "nein"; }
};

/// Every text of the table and the state empty, pageNumber 0.
void resetAll(FilmTable& table, ProgramState& state);

}  // namespace kasso
