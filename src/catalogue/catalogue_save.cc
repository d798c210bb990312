#include "catalogue/catalogue_save.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/film_order.h"

namespace kasso {
namespace {

// The file under the name as it is now.
struct Current {
  bool exists = true;    // false when no file has the name
  bool readable = true;  // false when it does not load
  FilmTable table;
  std::vector<FilmRow> records;
};

// Read once: when its bytes are those loaded, its records are those loaded and are not read
// again.
Current readCurrent(FileSystem& files, const std::string& name, const CatalogueEdits& edits) {
  Current current;
  CatalogueChannel channel(files);
  try {
    channel.openForReading(name);
    channel.readOn();
    if (edits.loaded && edits.loadedBytes && channel.bytesRead() == *edits.loadedBytes) {
      current.records = *edits.loaded;
      return current;
    }
    channel.rewind();
    readCatalogueRecords(channel, current.table);
    current.records = catalogueRecords(current.table);
  } catch (const Failure& failure) {
    current.readable = false;
    current.exists = failure.number != failure::kFileNotFound ||
                     channel.state() != CatalogueChannel::State::Closed;
  }
  return current;
}

// Films of `from` that `in` lacks, each film of `in` matching one of `from` at most.
int lacking(const std::vector<FilmRow>& from, std::vector<FilmRow> in) {
  int count = 0;
  for (const FilmRow& film : from) {
    if (film.isEndMarker()) continue;
    const auto match = std::find(in.begin(), in.end(), film);
    if (match == in.end()) {
      ++count;
    } else {
      in.erase(match);
    }
  }
  return count;
}

// Makes every replacement on the table; false when the old film of one is not among its films.
bool replaceAll(FilmTable& table, const std::vector<Replacement>& replacements) {
  for (const Replacement& replacement : replacements) {
    const int films = table.filmCount();
    int row = 0;
    while (row < films && table[row] != replacement.before) ++row;
    if (row == films) return false;
    replaceFilm(table, row, replacement.after);
  }
  return true;
}

bool isLoadedVersion(const Current& current, const CatalogueEdits& edits) {
  // A missing file is the catalogue without films.
  if (!current.exists) return !edits.loaded || edits.loaded->empty();
  return current.readable && edits.loaded && *edits.loaded == current.records;
}

// The other version is merged with the replacements: true when they could all be made.
bool merge(FileSystem& files, const std::string& name, Current& current, FilmTable& table,
           CatalogueEdits& edits, SaveOutcome& outcome) {
  if (!current.readable || !edits.replacements) return false;
  FilmTable merged = current.table;
  if (!replaceAll(merged, *edits.replacements)) return false;
  const std::vector<FilmRow> loaded = edits.loaded.value_or(std::vector<FilmRow>{});
  outcome.addedElsewhere = lacking(current.records, loaded);
  outcome.removedElsewhere = lacking(loaded, current.records);
  outcome.applied = static_cast<int>(edits.replacements->size());
  // Without replacements the file stays as the other program wrote it.
  if (outcome.applied > 0) {
    CatalogueChannel channel(files);
    saveCatalogue(channel, name, merged);
  }
  table = std::move(merged);
  return true;
}

}  // namespace

std::vector<FilmRow> catalogueRecords(const FilmTable& table) {
  std::vector<FilmRow> records;
  for (int row = 0; row < table.savedRows(); ++row) records.push_back(table[row]);
  return records;
}

SaveOutcome saveOver(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                     CatalogueEdits& edits) {
  closeCatalogue(channel);
  Current current = readCurrent(channel.files(), name, edits);
  SaveOutcome outcome;
  if (!isLoadedVersion(current, edits)) {
    outcome.changed = true;
    outcome.wasLoaded = edits.loaded.has_value();
    outcome.removed = !current.exists;
    if (current.exists && !merge(channel.files(), name, current, table, edits, outcome)) {
      const Kept kept = channel.files().keepBackup(name);
      if (kept.failure) raiseFailure(kept.failure.number(), Operation::Save);
      outcome.backup = kept.name;
      // The other version is safe: a save tried again writes the table without another copy.
      edits = {std::move(current.records), std::nullopt};
    }
  }
  if (!outcome.changed || outcome.removed || !outcome.backup.empty())
    saveCatalogue(channel, name, table);
  edits.loaded = catalogueRecords(table);
  edits.loadedBytes.reset();
  if (edits.replacements) edits.replacements->clear();
  return outcome;
}

namespace {

// The lock of the file, or none after noting a stray file in its place for the state's
// strayLocks (once per file).
Locked lockOrNote(FileSystem& files, const std::string& name, ProgramState& state,
                  std::chrono::milliseconds wait) {
  Locked locked = files.lock(name, wait);
  if (!locked.stray) return locked;
  const bool noted = std::any_of(state.strayLocks.begin(), state.strayLocks.end(),
                                 [&](const StrayLockNote& note) { return note.name == name; });
  if (!noted) state.strayLocks.push_back({name, *locked.stray});
  return locked;
}

}  // namespace

int loadLocked(CatalogueChannel& channel, const std::string& name, FilmTable& table,
               ProgramState& state, std::chrono::milliseconds wait) {
  state.failureContext = state_text::kFile;
  const Locked locked = lockOrNote(channel.files(), name, state, wait);
  if (locked.held) raiseFailure(failure::kPermissionDenied, Operation::Load);
  const int records = loadCatalogue(channel, name, table, state);
  state.edits = {catalogueRecords(table), std::vector<Replacement>{},
                 std::string(channel.bytesRead())};
  return records;
}

void saveLocked(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                ProgramState& state, std::chrono::milliseconds wait) {
  if (name.empty()) raiseFailure(failure::kBadFileName, Operation::Save);
  const Locked locked = lockOrNote(channel.files(), name, state, wait);
  if (!locked.lock && !locked.stray) raiseFailure(locked.failure.number(), Operation::Save);
  const SaveOutcome outcome = saveOver(channel, name, table, state.edits);
  if (outcome.changed) state.changedSaves.push_back({name, outcome});
}

}  // namespace kasso
