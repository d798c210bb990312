#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "catalogue/catalogue_channel.h"
#include "catalogue/film_table.h"

namespace kasso {

/// How long a load or save waits for the lock that another process holds.
inline constexpr std::chrono::milliseconds kLockWait{5000};

/// The records that a save of the table writes, in order.
std::vector<FilmRow> catalogueRecords(const FilmTable& table);

/// Saves the table over the file name, which must be locked, so that no version is lost that
/// the edits do not know. The file as it is now is read first; when it is the version loaded,
/// the table is written. Otherwise the version loaded (the base), the table (ours) and the file
/// (theirs) are merged (see mergeCatalogues), the table becomes the merge, and the merge is
/// written unless it is the file as it is. Before that the file is kept as a numbered backup
/// when the merge leaves out a film of it or of the version loaded, or found a conflict; and
/// when there is nothing to merge (no version was loaded, or the file does not load), the file
/// is kept so and the table written. Afterwards the edits know the file as it is. Failures are
/// raised as a save's.
SaveOutcome saveOver(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                     CatalogueEdits& edits);

/// loadCatalogue under the lock of the file, which lets go when the load ends; the state's
/// edits then know the records read. The failure context is "datei" before the lock is
/// taken. A lock that another process holds past `wait` is failure 70; a lock that cannot be
/// had for another reason (a directory the user may not write) is not needed for reading. A
/// stray file in the lock's place is noted in the state's strayLocks, and the file is loaded
/// without the lock.
int loadLocked(CatalogueChannel& channel, const std::string& name, FilmTable& table,
               ProgramState& state, std::chrono::milliseconds wait = kLockWait);

/// saveOver the state's edits, under the lock of the file (its failures raised as a save's);
/// a save that found the file changed is added to the state's changedSaves. With a stray file
/// in the lock's place it is noted as loadLocked does, and the save made without the lock (the
/// save's own comparison still guards the other version).
void saveLocked(CatalogueChannel& channel, const std::string& name, FilmTable& table,
                ProgramState& state, std::chrono::milliseconds wait = kLockWait);

}  // namespace kasso
