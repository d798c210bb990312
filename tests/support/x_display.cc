/*
 * Starts helper programs in sessions of their own and, on top of that, a virtual X server for a
 * test. SpawnedProgram launches and reaps the child, and its destructor ends the child's whole
 * process group. VirtualDisplay passes the server the write end of a pipe and reads the chosen
 * display number from the other end, so its constructor returns once the number has come or the
 * start has failed.
 */
#include "support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "support/exec_arguments.h"
#include "support/tmux_session.h"

namespace kasso::testing {

bool inPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::vector<int>& keptOpen) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> settings = environmentWith(environment);
  std::vector<char*> argp = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(settings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Clears close-on-exec, so that the child inherits the descriptor under the same number.
  for (int fd : keptOpen) fcntl(fd, F_SETFD, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // As leader of a new session the child also leads a process group with its own pid, which lets
  // the destructor signal the group through -pid_.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) == 0) {
    pid_ = pid;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

SpawnedProgram::~SpawnedProgram() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGTERM);  // the whole session: a terminal and the shell in it
  if (!waitUntil([&] { return ended(); }, std::chrono::milliseconds(3000))) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool SpawnedProgram::ended() {
  if (pid_ <= 0 || reaped_) return true;
  int status = 0;
  // Once reaped, the pid may be given to another process; reaped_ keeps later calls from waiting
  // for it or signalling it.
  reaped_ = waitpid(pid_, &status, WNOHANG) == pid_;
  if (reaped_) status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return reaped_;
}

int SpawnedProgram::wait() {
  // For a program that could not be started, ended() is true at once and status_ is still -1.
  return waitUntil([&] { return ended(); }) ? status_ : -1;
}

VirtualDisplay::VirtualDisplay() {
  if (!inPath("Xvfb")) {
    problem_ = "Xvfb is not installed";
    return;
  }
  int pipeFds[2];
  // Close-on-exec keeps the read end out of the server; the write end is passed on through
  // keptOpen.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    problem_ = "no pipe for Xvfb";
    return;
  }
  // Xvfb picks a free display number and writes it to the descriptor once it takes clients.
  server_ = std::make_unique<SpawnedProgram>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"},
      std::vector<std::string>{}, std::vector<int>{pipeFds[1]});
  // With this copy left open, a server that dies early would never cause an end of file, and the
  // loop below would sit out its timeout.
  close(pipeFds[1]);
  std::string number;
  pollfd ready = {pipeFds[0], POLLIN, 0};
  char byte = 0;
  // The timeout applies to each byte. The bytes "5" and newline give the name ":5".
  while (poll(&ready, 1, static_cast<int>(kWait.count())) > 0 && read(pipeFds[0], &byte, 1) == 1 &&
         byte != '\n') {
    number += byte;
  }
  close(pipeFds[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
}

}  // namespace kasso::testing
