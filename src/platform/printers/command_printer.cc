#include "platform/printers/command_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/cp437.h"
#include "base/failure.h"

extern char** environ;

namespace kasso {
namespace {

// A write to a command that has stopped reading must come back as EPIPE, not end kasso by
// SIGPIPE: the signal is held back for the write and, when the write raised it, taken.
ssize_t writeHoldingSigpipe(int fd, std::string_view bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  const int error = errno;
  if (written < 0 && error == EPIPE) {
    const timespec now{};
    sigtimedwait(&pipeSignal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

// What spawnShell sets up: `input` as standard input, standard output dropped, `errors` as
// standard error, a session of its own and the signals as a shell starts them. 0, or the error
// number of the step that failed.
int prepareSpawn(posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes, int input,
                 int errors) {
  if (const int error = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO))
    return error;
  if (const int error =
          posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0))
    return error;
  if (const int error = posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO))
    return error;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (const int error = posix_spawnattr_setsigmask(&attributes, &none)) return error;
  if (const int error = posix_spawnattr_setsigdefault(&attributes, &all)) return error;
  return posix_spawnattr_setflags(
      &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
}

// Starts `/bin/sh -c command` reading `input`, its standard output dropped and its standard
// error on `errors`; 0, or the error number of posix_spawn or of a step that sets it up. The
// command gets no terminal (a session of its own): it can neither read kasso's keys nor write
// over its screen, and a question it would ask there fails instead of hanging. It starts with
// the signals as a shell starts them.
int spawnShell(std::string& command, int input, int errors, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  if (const int error = posix_spawn_file_actions_init(&actions)) return error;
  posix_spawnattr_t attributes;
  if (const int error = posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  char shell[] = "/bin/sh", option[] = "-c";
  char* argv[] = {shell, option, command.data(), nullptr};
  int error = prepareSpawn(actions, attributes, input, errors);
  if (error == 0) error = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A descriptor closed on every way out of a scope.
struct ScopedFd {
  int fd;
  ~ScopedFd() { closeFd(fd); }
};

// What a command may write on a line of its standard error that is kept.
constexpr std::size_t kLongestSaid = 1000;

}  // namespace

CommandPrinter::CommandPrinter(std::string command, CommandWait wait)
    : command_(std::move(command)), wait_(std::move(wait)) {}

CommandPrinter::~CommandPrinter() {
  abandon();
}

void CommandPrinter::writeByte(std::uint8_t byte) {
  if (pid_ < 0) start();
  const char text = static_cast<char>(byte);
  send(printerGlyphs(std::string_view(&text, 1)));
}

void CommandPrinter::pageEnd() {
  // A sheet of a spooler is longer than a page: the next page starts on a sheet of its own.
  if (pid_ > 0) send("\f");
}

void CommandPrinter::start() {
  line_.clear();
  said_.clear();
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) fail(failure::kDeviceUnavailable, "pipe", errno);
  if (::pipe2(out, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(in[0]);
    ::close(in[1]);
    fail(failure::kDeviceUnavailable, "pipe", error);
  }
  pid_t pid = -1;
  const int error = spawnShell(command_, in[0], out[1], pid);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = out[0];
  if (error != 0) {
    closeAll();
    fail(failure::kDeviceUnavailable, "start", error);
  }
  pid_ = pid;
  exited_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // -1 on an old kernel
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
}

void CommandPrinter::send(std::string_view bytes) {
  while (!bytes.empty()) {
    drainOutput();
    pollfd fds[] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
    waitFor(fds);
    const ssize_t written = writeHoldingSigpipe(input_, bytes);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EPIPE) {
      fail(failure::kDeviceUnavailable, "stopped reading", 0);
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      fail(failure::kDeviceIoError, "write", errno);
    }
  }
}

void CommandPrinter::waitFor(std::span<pollfd> fds) {
  if (wait_) {
    if (!wait_(fds)) fail(failure::kDeviceTimeout, "given up while it ran", 0);
    return;
  }
  while (::poll(fds.data(), fds.size(), -1) < 0 && errno == EINTR) {
  }
}

// Reads what the command wrote, so that it never blocks on its output.
void CommandPrinter::drainOutput() {
  char buffer[4096];
  while (output_ >= 0) {
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
      keepSaid({buffer, static_cast<std::size_t>(got)});
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) closeFd(output_);  // nothing holds it open any more
    return;
  }
}

// Keeps the last line that is not empty; a line cut off by the command's end counts.
void CommandPrinter::keepSaid(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\n') {
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      if (!line_.empty()) said_ = std::move(line_);
      line_.clear();
    } else if (line_.size() < kLongestSaid) {
      line_ += byte;
    }
  }
}

// Whether the command has taken every byte of the run from its input. It is asked before the
// input is closed, so that a command that ended without reading all of it is noticed. A pipe
// tells no one when it has been emptied: a timer wakes the wait to look again.
bool CommandPrinter::inputConsumed() {
  const ScopedFd timerFd{::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)};
  const int timer = timerFd.fd;
  const itimerspec every{{0, 10'000'000}, {0, 10'000'000}};
  if (timer >= 0) ::timerfd_settime(timer, 0, &every, nullptr);
  bool consumed = true;
  for (;;) {
    int unread = 0;
    if (::ioctl(input_, FIONREAD, &unread) != 0 || unread == 0) break;
    drainOutput();
    pollfd fds[] = {{input_, 0, 0}, {output_, POLLIN, 0}, {exited_, POLLIN, 0}, {timer, POLLIN, 0}};
    waitFor(fds);
    std::uint64_t expired = 0;
    if (timer >= 0 && ::read(timer, &expired, sizeof expired) < 0) expired = 0;
    // No reader any more, or the command has ended: what is left is never read.
    if ((fds[0].revents & POLLERR) != 0 || fds[2].revents != 0) {
      consumed = ::ioctl(input_, FIONREAD, &unread) == 0 && unread == 0;
      break;
    }
  }
  return consumed;
}

int CommandPrinter::waitForExit() {
  int status = 0;
  for (;;) {
    drainOutput();
    const pid_t done = ::waitpid(pid_, &status, exited_ >= 0 || output_ >= 0 ? WNOHANG : 0);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    pollfd fds[] = {{exited_, POLLIN, 0}, {output_, POLLIN, 0}};
    waitFor(fds);
  }
  pid_ = -1;
  drainOutput();
  keepSaid("\n");
  return status;
}

void CommandPrinter::finishRun() {
  if (pid_ < 0) return;
  if (!inputConsumed()) fail(failure::kDeviceUnavailable, "stopped reading", 0);
  closeFd(input_);
  const int status = waitForExit();
  closeAll();
  if (status != 0) {
    const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                            : WIFSIGNALED(status)
                                ? std::string("signal ") + ::strsignal(WTERMSIG(status))
                                : "no status";
    fail(failure::kDeviceTimeout, "ended with " + how, 0);
  }
}

void CommandPrinter::closeAll() {
  closeFd(input_);
  closeFd(output_);
  closeFd(exited_);
}

// The command and the pipeline it started share its process group: all of it is ended, the
// harder way when it has not ended a second after the polite request.
void CommandPrinter::abandon() {
  closeAll();
  if (pid_ < 0) return;
  ::kill(-pid_, SIGTERM);
  int status = 0;
  pid_t done = 0;
  for (int tries = 0; tries < 100 && (done = ::waitpid(pid_, &status, WNOHANG)) == 0; ++tries) {
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  if (done == 0) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

void CommandPrinter::fail(int number, const std::string& what, int error) {
  drainOutput();  // what it said about it
  keepSaid("\n");
  abandon();
  std::string where = "print command '" + command_ + "' (" + what;
  if (error != 0) where += std::string(": ") + std::strerror(error);
  raiseFailure(number, Operation::Print, where + ")");
}

}  // namespace kasso
