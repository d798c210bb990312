#pragma once

#include <fcntl.h>

#include <chrono>
#include <optional>

namespace kasso {

enum class LockWait {
  Taken,     ///< the lock is held now
  TimedOut,  ///< another process held it until the deadline
  Failed,    ///< the lock cannot be taken at all; errno says why
};

/// Who owns a lock: the process (a POSIX record lock, let go when the process closes any of
/// its descriptors of the file), or the open file description (let go only with it).
enum class LockOwner { Process, OpenFile };

/// Takes a lock of the type (F_RDLCK or F_WRLCK) on all of the file, waiting in the kernel
/// while another process holds one: the lock is taken the moment it is let go, up to the
/// deadline. A timer signal to this thread ends the wait there.
LockWait lockWholeFile(int fd, short type, std::chrono::steady_clock::time_point deadline,
                       LockOwner owner = LockOwner::Process);

/// Whether a process holds a lock on the file that a write lock would wait for: that process,
/// 0 when it is not known (an open file description's lock); nothing when none does.
std::optional<long> lockHolder(int fd);

}  // namespace kasso
