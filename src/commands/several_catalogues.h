#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"

namespace kasso {

/// What a command that reads several catalogues does with one, `given` as the user wrote it:
/// nothing when it cannot be read (said on err), else whether it found something. `prefix`
/// goes before each line it writes: the file's name when there are several, else nothing.
using CatalogueSearch =
    std::function<std::optional<bool>(const std::string& given, const std::string& prefix)>;

/// Runs the search on each catalogue (kDefaultCatalogue when none is given), on past one that
/// cannot be read. The exit status as grep gives it: 0 when one found something, 1 when none
/// did, 2 when no catalogue could be read or the output failed.
ExitStatus searchCatalogues(std::vector<std::string> files, CommandPorts& ports,
                            const CatalogueSearch& search);

}  // namespace kasso
