#pragma once

#include <string>

#include "catalogue/file_system.h"

namespace kasso {

/// What the program was doing when the system refused.
enum class FileStep {
  Open,    ///< opening a file to load
  Read,    ///< reading a file being loaded
  Create,  ///< starting the new file of a save
  Write,   ///< writing, syncing or renaming the new file
};

/// The failure number for an errno value. ENOENT on Open is "not found" here; see
/// missingFileFailure for the missing directory.
FileFailure failureForErrno(int error, FileStep step);

/// A name that does not exist: 76 when its directory is missing too, else 53.
FileFailure missingFileFailure(const std::string& name);

/// The directory part of a name: "." for a bare name, "/" for a name directly under the root.
std::string directoryOf(const std::string& name);

}  // namespace kasso
