#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kasso::testing {

/// A pseudo-terminal whose slave side stands in for a serial printer: the program under test
/// opens `path()`, the test reads what it printed from the master side. The test keeps the
/// slave open too, so the master reads no hang-up between the program's opens.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& path() const { return path_; }
  int slave() const { return slave_; }

  /// Reads until `count` bytes have come, the time is up, or the other side is gone.
  std::string read(std::size_t count,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  /// Holds back (false) or lets through (true) what the program writes: its writes block
  /// while held back, as with a busy printer.
  void letThrough(bool flowing);
  /// Closes the master side: the program's writes fail from then on.
  void closeMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace kasso::testing
