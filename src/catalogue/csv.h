#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kasso {

/// One field as a CSV line holds it: quoted (quotes inside doubled) where it holds a comma, a
/// double quote or a line end, or begins or ends with a blank; else as it is.
std::string csvField(std::string_view text);

/// The fields as one CSV line, separated by commas and ended by LF.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace kasso
