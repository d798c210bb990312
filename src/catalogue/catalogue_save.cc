#include "catalogue/catalogue_save.h"

#include <utility>

#include "base/failure.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_merge.h"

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

bool isLoadedVersion(const Current& current, const CatalogueEdits& edits) {
  // A missing file is the catalogue without films.
  if (!current.exists) return !edits.loaded || edits.loaded->empty();
  return current.readable && edits.loaded && *edits.loaded == current.records;
}

// Keeps the file as it is now under a numbered backup name, which outcome then names.
void keepOtherVersion(FileSystem& files, const std::string& name, SaveOutcome& outcome) {
  const Kept kept = files.keepBackup(name);
  if (kept.failure) raiseFailure(kept.failure.number(), Operation::Save);
  outcome.backup = kept.name;
}

void countChanges(const CatalogueMerge& merge, SaveOutcome& outcome) {
  outcome.merged = true;
  outcome.addedElsewhere = merge.theirs.filmsPutIn();
  outcome.removedElsewhere = static_cast<int>(merge.theirs.takenOut.size());
  outcome.replaced = merge.ours.replacements();
  outcome.otherChanges =
      static_cast<int>(merge.ours.takenOut.size() + merge.ours.putIn.size()) - outcome.replaced;
  outcome.conflicts = merge.conflicts;
  outcome.leftOut = merge.leftOut;
}

// The version loaded, the table and the file as it is now merged, and the merge written
// unless it is the file as it is; the table becomes the merge. False when there is nothing to
// merge with: no version was loaded, or the file does not load.
bool mergeWithCurrent(FileSystem& files, const std::string& name, Current& current,
                      FilmTable& table, CatalogueEdits& edits, SaveOutcome& outcome) {
  if (!current.readable || !edits.loaded) return false;
  CatalogueMerge merge = mergeCatalogues(*edits.loaded, catalogueRecords(table), current.records);
  countChanges(merge, outcome);
  const bool unchanged = catalogueRecords(merge.table) == current.records;
  // A film that the merge leaves out of the file as it is, or of the version loaded (taken out
  // elsewhere, or not written yet by a program that writes the file in place), is kept in a
  // link to that file.
  if (!unchanged && (merge.conflicted() || !merge.theirs.takenOut.empty()))
    keepOtherVersion(files, name, outcome);
  table = std::move(merge.table);
  if (unchanged) return true;
  // That version is safe: a save tried again writes the merge without another copy.
  edits = {std::move(current.records)};
  CatalogueChannel channel(files);
  saveCatalogue(channel, name, table);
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
  if (isLoadedVersion(current, edits)) {
    saveCatalogue(channel, name, table);
  } else {
    outcome.changed = true;
    outcome.wasLoaded = edits.loaded.has_value();
    outcome.removed = !current.exists;
    if (current.exists &&
        !mergeWithCurrent(channel.files(), name, current, table, edits, outcome)) {
      keepOtherVersion(channel.files(), name, outcome);
      // The other version is safe: a save tried again writes the table without another copy.
      edits = {std::move(current.records)};
    }
    if (!outcome.merged) saveCatalogue(channel, name, table);
  }
  edits.loaded = catalogueRecords(table);
  edits.loadedBytes.reset();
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
  state.edits = {catalogueRecords(table), std::string(channel.bytesRead())};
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
