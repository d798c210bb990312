#include "platform/terminal/terminfo_entry.h"

#include <term.h>
#include <unistd.h>

namespace kasso {

TerminfoEntry::TerminfoEntry(const char* term) {
  if (term == nullptr || *term == '\0') return;
  int error = 0;
  // With an error result to fill, setupterm reports an unknown type there and prints nothing.
  found_ = setupterm(term, STDOUT_FILENO, &error) == 0;
}

TerminfoEntry::~TerminfoEntry() {
  if (found_) del_curterm(cur_term);
}

std::string TerminfoEntry::string(std::string_view name) const {
  if (!found_) return "";
  std::string capability(name);
  char* value = tigetstr(capability.c_str());
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

}  // namespace kasso
