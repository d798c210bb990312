#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file_system.h"

namespace kasso {

/// The catalogue file when none is named.
inline constexpr std::string_view kDefaultCatalogue = "kasso.dat";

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

/// A film of the base that two versions of a catalogue changed, each in another way: what each
/// put in its place, nothing where it took the film out without one.
struct MergeConflict {
  FilmRow film;
  std::optional<FilmRow> ours;
  std::optional<FilmRow> theirs;
  friend bool operator==(const MergeConflict&, const MergeConflict&) = default;
};

/// What a save must know of the file it replaces.
struct CatalogueEdits {
  /// The file's records as they were read (and the save's own since); nothing when none was
  /// read. A missing file has no records.
  std::optional<std::vector<FilmRow>> loaded;
  /// The file's bytes up to where the reader's file ends, when they were read whole: a save
  /// that finds the file so needs not read its records again. Nothing when not known.
  std::optional<std::string> loadedBytes = std::nullopt;
};

/// What a save found and did beyond writing the table, when the file had changed since it
/// was loaded.
struct SaveOutcome {
  bool changed = false;      ///< the file was not the version loaded
  bool wasLoaded = true;     ///< a version had been loaded before
  bool removed = false;      ///< it was gone; the table was written anew
  bool merged = false;       ///< the table was merged with the file as it was
  int addedElsewhere = 0;    ///< films that the file had beyond the version loaded
  int removedElsewhere = 0;  ///< films of the version loaded that the file lacked, left out
  int replaced = 0;          ///< films of the table that replaced one loaded
  int otherChanges = 0;      ///< films the table put in or took out otherwise
  std::vector<MergeConflict> conflicts;  ///< films that both changed; every new one kept
  std::vector<FilmRow> leftOut;          ///< films of the file that found no room in 200
  std::string backup;                    ///< the name the other version is kept under, or ""
};

/// One save that found its file changed: the file's name and the outcome.
struct ChangedSave {
  std::string name;
  SaveOutcome outcome;
};

/// A load or save of the catalogue `name` made without its lock, as `stray` is in its place.
struct StrayLockNote {
  std::string name;
  StrayLockFile stray;
};

/// The texts that ProgramState holds in lastLoadFailed and failureContext.
namespace state_text {
inline constexpr std::string_view kNo = "nein";
inline constexpr std::string_view kYes = "ja";
inline constexpr std::string_view kFile = "datei";       ///< the file failure screen
inline constexpr std::string_view kPrinter = "drucker";  ///< the printer failure screen
}  // namespace state_text

/// The values that the screens share. Exactly one exists for the whole run.
struct ProgramState {
  std::string catalogueFile;
  std::string previousFile;
  std::string lastLoadFailed;  ///< kNo or kYes; only kNo lets the table be saved
  std::string failureContext;  ///< kFile or kPrinter: which failure screen the trap shows
  float pageNumber = 0;        ///< printed at the foot of each page; counts on across jobs
  std::string lastKey;         ///< key text of the last keyboard poll
  CatalogueEdits edits;        ///< the records of the last load, or of the last save
  std::vector<ChangedSave> changedSaves;  ///< to be told once the screen is left
  std::vector<StrayLockNote> strayLocks;  ///< to be told once the screen is left

  bool maySave() const { return lastLoadFailed == state_text::kNo; }
};

/// The order of titles: byte by byte as unsigned codes, a prefix first.
bool titleBefore(std::string_view a, std::string_view b);

/// The table that holds these records (at most 200) as a load of them would: every row after
/// them an end-marker row.
FilmTable tableOf(std::span<const FilmRow> records);

/// Every text of the table and the state empty, pageNumber 0.
void resetAll(FilmTable& table, ProgramState& state);

}  // namespace kasso
