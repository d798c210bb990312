#pragma once

#include <sys/stat.h>

#include <chrono>
#include <optional>

#include "catalogue/file_system.h"
#include "platform/files/posix_place.h"

namespace kasso {

/// Takes the lock of the catalogue at the place: a write lock on all of ".<name>.lock" beside
/// it, which the holder removes when it lets go, so no lock file stays behind. A lock taken on
/// a lock file that was removed meanwhile is no lock, so it is taken again on the new one. The
/// lock file gets the catalogue's permission bits and group (old, when there is one), so that
/// whoever may save the catalogue may lock it. Waits up to `wait` while another process holds
/// it, and then names that process.
Locked lockPlace(Place place, const std::optional<struct stat>& old,
                 std::chrono::milliseconds wait);

}  // namespace kasso
