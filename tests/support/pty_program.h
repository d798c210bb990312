#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kasso::testing {

/// A program started on a pseudo-terminal of its own: the slave side is its controlling
/// terminal and its stdin, stdout and stderr; the caller holds the master side and plays the
/// terminal. Unlike tmux, every byte the program writes comes back unchanged.
///
///     PtyProgram kasso(options);            // directory, program, environment
///     kasso.readUntil([&](std::string_view fresh) { ...; return seen; });
///     kasso.send("q");
///     kasso.readToEnd([&](std::string_view fresh) { ... });
///     EXPECT_EQ(kasso.waitForExit(), 0);
///
/// Every read waits a bounded time; the program is killed if it still runs at the end.
class PtyProgram {
 public:
  static constexpr std::chrono::milliseconds kWait{10000};

  struct Options {
    std::string directory;                 ///< working directory of the program
    std::string program;                   ///< path of the program
    std::vector<std::string> arguments;    ///< the words after its name
    std::vector<std::string> environment;  ///< "NAME=value" settings added to the environment
    int rows = 25;
    int columns = 80;
  };

  /// Called with each piece of output as it is read; returns true when the caller has seen
  /// what it waits for.
  using Reader = std::function<bool(std::string_view fresh)>;

  explicit PtyProgram(const Options& options);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  /// Bytes as the terminal would send them for typed keys.
  void send(std::string_view bytes);
  /// Reads output until the reader is satisfied (true), the time is up or the output has ended
  /// (false).
  bool readUntil(const Reader& reader, std::chrono::milliseconds timeout = kWait);
  /// Reads until the program has closed the terminal; false when the time ran out first.
  bool readToEnd(const std::function<void(std::string_view)>& reader,
                 std::chrono::milliseconds timeout = kWait);
  /// The exit status (128 + signal when a signal ended it), or nothing when it did not end in
  /// time. Read its output to the end first: a program blocked on a full terminal never ends.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = kWait);
  /// The most memory the running program has had resident since its start, in kilobytes (its
  /// VmHWM, which unlike the rusage of its end leaves out what it had before its exec); 0 when
  /// not known.
  long peakKilobytes() const;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace kasso::testing
