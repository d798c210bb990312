#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "catalogue/file_system.h"
#include "platform/files/posix_place.h"

namespace kasso {

/// The name of the backup number `number` of the file name (a Linux name): "kasso.dat.~3~".
/// A name too long for that is shortened at its end, at a character's boundary, so that the
/// backup's name is no longer than a name may be.
std::string backupFileName(const std::string& name, int number);

/// How many backups of the file at the place, in its directory, are hard links of the file
/// with the status: the names of it that are the program's own.
nlink_t backupLinks(const Place& place, const struct stat& file);

/// Whether the file with the status has names that are not the program's backups of it (hard
/// links elsewhere): replacing it would leave those names with the old file.
bool hasOtherNames(const Place& place, const struct stat& file);

/// Keeps the regular file at the place under the next free backup name beside it: a hard link,
/// unless `copy` or the file system has none, else a copy of its bytes with its permission
/// bits. Gives the backup's name (a Linux name in the place's directory), "" when the file is
/// gone.
Kept keepBackupAt(const Place& place, bool copy);

/// Writes all the bytes to the file, or fails (61 when nothing more can be written).
FileFailure writeFileBytes(int fd, std::string_view bytes);

/// Writes the bytes of the file `from`, from where it stands to its end, into the file `to`
/// from where that stands, which then ends there; synced.
FileFailure copyBytes(int from, int to);

/// The path of a file in the place's directory as reached from the name the place was found
/// by, in code page 437.
std::string pathBeside(const Place& place, const std::string& name);

}  // namespace kasso
