/*
 * Loads a shelf file, and saves a shelf after checking what the file holds by then. The save reads
 * the file again and compares it with the earlier load, which is also the base of a merge, so a
 * caller has to pass the load its shelf came from. Any backup is made before the new file is
 * begun.
 */
#include "catalogue/shelf_store.h"

#include "base/failure.h"
#include "catalogue/shelf_merge.h"

namespace kasso {
namespace {

// A misread line is missing from the shelf or lacks values, and a merge would take that for a
// change.
bool readRight(const LoadedShelf& shelf) {
  return shelf.loaded() && shelf.reading.findings.empty();
}

}  // namespace

LoadedShelf loadShelf(FileSystem& files, const std::string& name) {
  LoadedShelf loaded;
  Opened<InputFile> opened = files.openForReading(name);
  if (!opened.file) {
    // A missing file is no failure: exists stays false and the reading is an empty shelf.
    if (opened.failure.number() != failure::kFileNotFound) {
      loaded.exists = true;
      loaded.failure = opened.failure;
    }
    return loaded;
  }
  loaded.exists = true;
  FileBytes read = readFileBytes(*opened.file, kShelfFileBytes);
  loaded.failure = read.failure;
  loaded.tooLarge = read.bytes.size() > kShelfFileBytes;
  if (!loaded.loaded()) return loaded;
  loaded.bytes = std::move(read.bytes);
  loaded.reading = readShelf(loaded.bytes);
  return loaded;
}

SavedShelf saveShelf(FileSystem& files, const std::string& name, const Shelf& shelf,
                     const LoadedShelf& loaded) {
  SavedShelf saved;
  LoadedShelf current = loadShelf(files, name);
  // Compares bytes, not tapes. With no file both times the bytes are empty on both sides, and this
  // is true.
  const bool same =
      current.exists == loaded.exists && current.loaded() && current.bytes == loaded.bytes;
  Shelf written = shelf;
  const bool merged = current.exists && !same && readRight(current) && readRight(loaded);
  std::vector<ShelfConflict> conflicts;
  if (merged) {
    ShelfMerge merge = mergeShelves(loaded.reading.shelf, shelf, current.reading.shelf);
    written = std::move(merge.shelf);
    conflicts = std::move(merge.conflicts);
    saved.merged = true;
  }
  // The other version is kept where it cannot be merged, or where both changed one tape.
  if (current.exists && (merged ? !conflicts.empty() : !same || !readRight(loaded))) {
    Kept kept = files.keepBackup(name);
    // Without the backup the file is left untouched.
    if (kept.failure) return {"", kept.failure, saved.merged};
    saved.backup = std::move(kept.name);
  }
  Opened<OutputFile> output = files.createForWriting(name);
  saved.failure = output.failure;
  // The commit follows only a write that succeeded; otherwise the write's failure is what the
  // caller gets.
  if (output.file && !(saved.failure = output.file->write(shelfText(written))))
    saved.failure = output.file->commit();
  return saved;
}

}  // namespace kasso
