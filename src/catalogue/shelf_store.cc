#include "catalogue/shelf_store.h"

#include "base/failure.h"

namespace kasso {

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
  const LoadedShelf current = loadShelf(files, name);
  const bool same =
      current.exists == loaded.exists && current.loaded() && current.bytes == loaded.bytes;
  if (current.exists && (!same || !loaded.reading.findings.empty())) {
    Kept kept = files.keepBackup(name);
    if (kept.failure) return {"", kept.failure};
    saved.backup = std::move(kept.name);
  }
  Opened<OutputFile> output = files.createForWriting(name);
  saved.failure = output.failure;
  if (output.file && !(saved.failure = output.file->write(shelfText(shelf))))
    saved.failure = output.file->commit();
  return saved;
}

}  // namespace kasso
