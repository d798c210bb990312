#include "platform/files/lock_wait.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kasso {
namespace {

using Clock = std::chrono::steady_clock;

// After the deadline the signal comes again at this interval, should the first one have come
// between a look at the clock and the wait.
constexpr std::chrono::milliseconds kRepeat{10};

extern "C" void onDeadline(int) {
  // Nothing to do: the signal only ends the wait with EINTR.
}

timespec timespecOf(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// SIGALRM to this thread at the deadline, with a handler of its own (without SA_RESTART) and
// unblocked while it exists; whatever SIGALRM did before comes back afterwards.
class DeadlineSignal {
 public:
  explicit DeadlineSignal(Clock::duration remaining) {
    struct sigaction action {};
    action.sa_handler = onDeadline;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous_);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm, &mask_);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id, which glibc 2.36 lacks
    armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    const itimerspec times{timespecOf(kRepeat),
                           timespecOf(std::max(remaining, Clock::duration(1)))};
    if (armed_ && ::timer_settime(timer_, 0, &times, nullptr) != 0) {
      ::timer_delete(timer_);
      armed_ = false;
    }
  }
  ~DeadlineSignal() {
    if (armed_) ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    ::sigaction(SIGALRM, &previous_, nullptr);
  }
  DeadlineSignal(const DeadlineSignal&) = delete;
  DeadlineSignal& operator=(const DeadlineSignal&) = delete;

  bool armed() const { return armed_; }

 private:
  struct sigaction previous_ {};
  sigset_t mask_{};
  timer_t timer_{};
  bool armed_ = false;
};

struct flock wholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}

bool heldElsewhere(int error) {
  return error == EACCES || error == EAGAIN;
}

}  // namespace

LockWait lockWholeFile(int fd, short type, Clock::time_point deadline, LockOwner owner) {
  const bool process = owner == LockOwner::Process;
  struct flock lock = wholeFile(type);
  if (::fcntl(fd, process ? F_SETLK : F_OFD_SETLK, &lock) == 0) return LockWait::Taken;
  if (!heldElsewhere(errno)) return LockWait::Failed;
  const Clock::duration remaining = deadline - Clock::now();
  if (remaining <= Clock::duration::zero()) return LockWait::TimedOut;
  const DeadlineSignal signal(remaining);
  // Without a timer the wait could not end: the lock is then as good as held.
  if (!signal.armed()) return LockWait::TimedOut;
  for (;;) {
    if (::fcntl(fd, process ? F_SETLKW : F_OFD_SETLKW, &lock) == 0) return LockWait::Taken;
    // A deadlock that the kernel sees: another process waits for a lock this one holds.
    if (errno == EDEADLK) return LockWait::TimedOut;
    if (errno != EINTR) return LockWait::Failed;
    if (Clock::now() >= deadline) return LockWait::TimedOut;
  }
}

std::optional<long> lockHolder(int fd) {
  struct flock probe = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return std::nullopt;
  return probe.l_pid > 0 ? probe.l_pid : 0;
}

}  // namespace kasso
