#pragma once

#include <csignal>
#include <vector>

namespace kasso {

/// Signal handlers installed for a while: restore() (or the destructor) puts back the
/// dispositions that were there before.
class InstalledHandlers {
 public:
  InstalledHandlers() = default;
  ~InstalledHandlers() { restore(); }
  InstalledHandlers(const InstalledHandlers&) = delete;
  InstalledHandlers& operator=(const InstalledHandlers&) = delete;

  void install(int signal, const struct sigaction& action) {
    Installed entry{signal, {}};
    sigaction(signal, &action, &entry.previous);
    installed_.push_back(entry);
  }
  void restore() {
    for (const Installed& entry : installed_) sigaction(entry.signal, &entry.previous, nullptr);
    installed_.clear();
  }

 private:
  struct Installed {
    int signal;
    struct sigaction previous;
  };
  std::vector<Installed> installed_;
};

}  // namespace kasso
