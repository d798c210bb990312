#pragma once

#include <string>

#include "catalogue/file_system.h"
#include "catalogue/shelf_file.h"

namespace kasso {

/// A shelf file as a load found it.
struct LoadedShelf {
  bool exists = false;            ///< false: no file of the name, a shelf with nothing known
  bool tooLarge = false;          ///< more than kShelfFileBytes: refused, not read
  FileFailure failure = kFileOk;  ///< why it could not be read
  std::string bytes;              ///< as read
  ShelfReading reading;           ///< what they give

  bool loaded() const { return !tooLarge && !failure; }
};

/// Loads the shelf file `name`, reading at most one byte past kShelfFileBytes of it.
LoadedShelf loadShelf(FileSystem& files, const std::string& name);

/// What a save of the shelf did: whether it made the change on a version written meanwhile, the
/// numbered backup it kept ("" for none), or why it failed.
struct SavedShelf {
  std::string backup;
  FileFailure failure = kFileOk;
  bool merged = false;
};

/// Writes the shelf to the file `name`, whose catalogue must be locked, in one step: the old
/// file stays as it was until the new one is complete. When the file is no longer the one
/// `loaded` read (another program wrote it), `loaded`, `shelf` and the file as it is now are
/// merged line by tape (mergeShelves), so that the tapes changed there stay; where one of them
/// was changed there too in another way, `shelf`'s line is written and the other version kept
/// as a numbered backup. When either version is misread, the other version is kept so and
/// `shelf` written.
SavedShelf saveShelf(FileSystem& files, const std::string& name, const Shelf& shelf,
                     const LoadedShelf& loaded);

}  // namespace kasso
