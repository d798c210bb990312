#include "catalogue/shelf_store.h"

#include "base/failure.h"

namespace kasso {
namespace {

bool readRight(const LoadedShelf& shelf) {
  return shelf.loaded() && shelf.reading.findings.empty();
}

// Makes the changes from `before` to `after` once more on `other`, tape by tape: true when
// `other` still had each changed tape as `before` had it.
bool changeOnto(const Shelf& before, const Shelf& after, Shelf& other) {
  const auto changeOf = [&](const std::string& number) {
    const Tape* was = before.find(number);
    const Tape* is = after.find(number);
    if (was && is ? *was == *is : was == is) return true;  // not changed
    const Tape* there = other.find(number);
    if (was && there ? *was != *there : was != there) return false;  // changed there too
    if (is) {
      other.tape(number) = *is;
    } else {
      std::erase_if(other.tapes, [&](const Tape& tape) { return tape.number == number; });
    }
    return true;
  };
  for (const Tape& tape : before.tapes) {
    if (!changeOf(tape.number)) return false;
  }
  for (const Tape& tape : after.tapes) {
    if (!before.find(tape.number) && !changeOf(tape.number)) return false;
  }
  return true;
}

}  // namespace

LoadedShelf loadShelf(FileSystem& files, const std::string& name) {
  LoadedShelf loaded;
  Opened<InputFile> opened = files.openForReading(name);
  if (!opened.file) {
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
  const bool same =
      current.exists == loaded.exists && current.loaded() && current.bytes == loaded.bytes;
  Shelf written = shelf;
  if (current.exists && !same && readRight(current) && readRight(loaded) &&
      changeOnto(loaded.reading.shelf, shelf, current.reading.shelf)) {
    written = std::move(current.reading.shelf);
    saved.merged = true;
  } else if (current.exists && (!same || !readRight(loaded))) {
    Kept kept = files.keepBackup(name);
    if (kept.failure) return {"", kept.failure};
    saved.backup = std::move(kept.name);
  }
  Opened<OutputFile> output = files.createForWriting(name);
  saved.failure = output.failure;
  if (output.file && !(saved.failure = output.file->write(shelfText(written))))
    saved.failure = output.file->commit();
  return saved;
}

}  // namespace kasso
