/*
 * Reads files in blocks and supplies the default lock and backup of FileSystem. The backup is
 * built from the virtual opens, so it reads the whole old file before it looks for a free name.
 */
#include "catalogue/file_system.h"

#include <array>

#include "base/failure.h"

namespace kasso {
FileBytes readFileBytes(InputFile& file, std::size_t most) {
  FileBytes read;
  std::array<char, 4096> buffer{};
  // The limit is tested between blocks, so more than `most` bytes can come back: 4096 of a
  // 5000-byte file when `most` is 10.
  while (read.bytes.size() <= most) {
    const InputFile::Result result = file.read(buffer);
    read.bytes.append(buffer.data(), result.count);
    read.failure = result.failure;
    if (result.failure || result.count == 0) break;
  }
  return read;
}

std::string backupName(std::string_view name, int number) {
  return std::string(name) + ".~" + std::to_string(number) + "~";
}

Locked FileSystem::lock(const std::string&, std::chrono::milliseconds) {
  return {std::make_unique<FileLock>(), kFileOk, false, 0, std::nullopt};
}

Kept FileSystem::keepBackup(const std::string& name) {
  Opened<InputFile> opened = openForReading(name);
  if (!opened.file)
    return {"", opened.failure.number() == failure::kFileNotFound ? kFileOk : opened.failure};
  const FileBytes old = readFileBytes(*opened.file);
  if (old.failure) return {"", old.failure};
  for (int number = 1;; ++number) {
    std::string backup = backupName(name, number);
    const Opened<InputFile> taken = openForReading(backup);
    if (taken.file) continue;
    // Only "not found" proves a number free; another failure ends the search instead of trying the
    // next.
    if (taken.failure.number() != failure::kFileNotFound) return {"", taken.failure};
    Opened<OutputFile> output = createForWriting(backup);
    FileFailure failure = output.failure;
    // Commits only after a successful write; otherwise the uncommitted file is discarded on
    // return.
    if (output.file && !(failure = output.file->write(old.bytes))) failure = output.file->commit();
    return {failure ? "" : std::move(backup), failure};
  }
}

}  // namespace kasso
