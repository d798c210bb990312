#pragma once

#include <string>
#include <string_view>

namespace kasso {

/// The terminfo description of one terminal type, set up for reading its capabilities while
/// the object lives.
class TerminfoEntry {
 public:
  /// `term` as TERM names it; a missing or unknown type has no description.
  explicit TerminfoEntry(const char* term);
  ~TerminfoEntry();
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  bool found() const { return found_; }
  /// The string capability, or empty when the description has none.
  std::string string(std::string_view name) const;

 private:
  bool found_ = false;
};

}  // namespace kasso
