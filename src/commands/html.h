#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso html [FILE]...: the catalogues as one self-contained web page on standard output.
ExitStatus runHtml(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
