#pragma once

#include <sys/stat.h>

#include <chrono>
#include <optional>

#include "catalogue/file_system.h"
#include "platform/files/posix_place.h"

namespace kasso {

/// Takes the lock of the catalogue at the place: a write lock on all of ".<name>.lock" beside
/// it, which the holder removes when it lets go, so no lock file stays behind. The lock file
/// is made with the catalogue's permission bits and group (old, when there is one), so that
/// whoever may save the catalogue may wait for it, and it is locked before it takes its name.
/// While another process holds it, waits in the kernel up to `wait` and then names that
/// process. A lock taken on a lock file that was removed meanwhile is no lock, so it is taken
/// again on the new one. A file under the lock's name that no process holds is taken only when
/// it is the user's own, empty and of one name (one a crash left); any other is named as a
/// stray and never changed, kept or removed.
Locked lockPlace(Place place, const std::optional<struct stat>& old,
                 std::chrono::milliseconds wait);

}  // namespace kasso
