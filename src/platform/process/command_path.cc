/*
 * Walks the colon-separated entries from left to right and stops at the first that holds a
 * runnable file.
 */
#include "platform/process/command_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace kasso {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat status {};
  // Directories usually carry the execute bit too, so access alone would accept them.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool onSearchPath(std::string_view path, std::string_view command) {
  for (std::size_t start = 0;;) {
    // After the last colon find returns npos, which min turns into the text's end; "/bin:" thus
    // yields "/bin" and then an empty entry.
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string_view dir = path.substr(start, end - start);
    const std::string file =
        (dir.empty() ? std::string(".") : std::string(dir)) + "/" + std::string(command);
    if (isExecutableFile(file)) return true;
    if (end == path.size()) return false;
    start = end + 1;
  }
}

}  // namespace kasso
