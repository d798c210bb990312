#pragma once

#include <string_view>

namespace kasso {

/// Whether the shell would find the command in the search path `path` (PATH's value; an empty
/// entry is the current directory): an executable regular file of that name in one of its
/// directories.
bool onSearchPath(std::string_view path, std::string_view command);

}  // namespace kasso
