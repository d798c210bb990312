/*
 * Forks a program onto a new pseudo-terminal, exchanges bytes with it over the master descriptor
 * and collects its exit status. Output is taken only in readUntil, which readToEnd wraps with a
 * reader that is never satisfied. waitForExit keeps the status it reaps, and the destructor goes
 * by it to kill and reap only a child not yet collected.
 */
#include "support/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <thread>

#include "support/exec_arguments.h"

namespace kasso::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes that as no limit; 0 still picks up output already there.
int millisecondsLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return static_cast<int>(std::max<long>(left, 0));
}

}  // namespace

PtyProgram::PtyProgram(const Options& options) {
  // Everything the child needs is made before the fork: after it, only exec-safe calls.
  std::vector<std::string> environment = environmentWith(options.environment);
  std::vector<char*> envp = pointersTo(environment);
  std::vector<std::string> words = {options.program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv = pointersTo(words);
  const std::string& program = words.front();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);

  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // A failed chdir shows up as exit status 126, a failed exec as 127; started() is true in both
    // cases. _exit leaves out the exit handlers and stream buffers copied from the test.
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid_ < 0) master_ = -1;
}

PtyProgram::~PtyProgram() {
  // Once reaped, the pid may belong to another process.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PtyProgram::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t count = ::write(master_, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    // A write may take only part of the bytes; the rest goes out next round.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

bool PtyProgram::readUntil(const Reader& reader, std::chrono::milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (master_ >= 0) {
    pollfd ready{master_, POLLIN, 0};
    int polled = ::poll(&ready, 1, millisecondsLeft(end));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char buffer[4096];
    ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // EIO: the program has closed its last descriptor on the terminal.
    if (count <= 0) return false;
    // Pieces break anywhere, even inside an escape sequence, so the reader has to join them
    // itself.
    if (reader(std::string_view(buffer, static_cast<std::size_t>(count)))) return true;
  }
  return false;
}

bool PtyProgram::readToEnd(const std::function<void(std::string_view)>& reader,
                           std::chrono::milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  readUntil(
      [&reader](std::string_view fresh) {
        reader(fresh);
        return false;
      },
      timeout);
  // readUntil gives false for the end and the timeout alike; the clock tells them apart.
  return Clock::now() < end;
}

std::optional<int> PtyProgram::waitForExit(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const Clock::time_point end = Clock::now() + timeout;
  // The child is checked at least once, even with a timeout of 0.
  do {
    int status = 0;
    pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      // Exit code 3 gives 3, SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (ended < 0 && errno != EINTR) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (Clock::now() < end);
  return std::nullopt;
}

long PtyProgram::peakKilobytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Skips the six characters of the label; stol passes over blanks and stops at the unit, so
    // "VmHWM: 5120 kB" gives 5120.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace kasso::testing
