#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace kasso::testing {

/// A program started in a session of its own (so that it goes away with all it started), with
/// "NAME=value" settings in its environment (in place of the same names) and its output thrown
/// away. The descriptors kept open are inherited.
class SpawnedProgram {
 public:
  /// Starts argv[0], looked up in PATH; pid() is 0 when it could not be started.
  SpawnedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::vector<int>& keptOpen = {});
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  pid_t pid() const { return pid_; }
  /// Whether it has ended (it is reaped then).
  bool ended();
  /// Waits (bounded) for its end; its exit status, or -1 when it did not end in time.
  int wait();

 private:
  pid_t pid_ = 0;
  bool reaped_ = false;
  int status_ = -1;
};

/// Whether a program of that name is in PATH.
bool inPath(const std::string& name);

/// A virtual X display (Xvfb) for one test, with a free display number; the server ends with
/// the object.
class VirtualDisplay {
 public:
  VirtualDisplay();
  /// Empty when the display is up; else why it is not.
  const std::string& problem() const { return problem_; }
  /// The DISPLAY setting for programs on it: "DISPLAY=:5".
  std::string setting() const { return "DISPLAY=" + name_; }

 private:
  std::string problem_;
  std::string name_;
  std::unique_ptr<SpawnedProgram> server_;
};

}  // namespace kasso::testing
