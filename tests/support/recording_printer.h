#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/failure.h"
#include "console/printer_channel.h"

namespace kasso::testing {

/// A printer that keeps every byte it takes and counts the runs finished. It can refuse its
/// next opens, fail one chosen write request or the finish of the runs with a chosen failure,
/// and, as a real device, closes after a failure.
class RecordingPrinter : public PrinterDevice {
 public:
  void writeByte(std::uint8_t byte) override {
    ++requests_;
    if (!open_) {
      if (refusedOpens_ > 0) {
        --refusedOpens_;
        raiseFailure(68, Operation::Print, "fake printer open");
      }
      open_ = true;
      ++opens_;
    }
    if (requests_ == failAt_) {
      open_ = false;
      raiseFailure(failure_, Operation::Print, "fake printer write");
    }
    bytes_.push_back(static_cast<char>(byte));
  }

  void finishRun() override {
    ++finishedRuns_;
    if (finishFailure_ != 0) {
      open_ = false;
      raiseFailure(finishFailure_, Operation::Print, "fake printer finish");
    }
  }

  /// The request with this number (1 for the first ever) raises the failure instead.
  void failAt(std::size_t request, int failure) {
    failAt_ = request;
    failure_ = failure;
  }
  /// Every finish of a run raises the failure (0: none).
  void failFinish(int failure) { finishFailure_ = failure; }
  /// The next opens fail with 68 before anything is written.
  void refuseOpens(int count) { refusedOpens_ = count; }

  const std::string& bytes() const { return bytes_; }
  std::size_t requests() const { return requests_; }
  int opens() const { return opens_; }
  int finishedRuns() const { return finishedRuns_; }

 private:
  std::string bytes_;
  std::size_t requests_ = 0;
  std::size_t failAt_ = 0;
  int failure_ = 0;
  int refusedOpens_ = 0;
  int opens_ = 0;
  int finishedRuns_ = 0;
  int finishFailure_ = 0;
  bool open_ = false;
};

}  // namespace kasso::testing
