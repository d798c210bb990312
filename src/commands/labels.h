#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso labels [--kind spine|face|card] [--number N]... [--utf8] [--pdf OUT [--paper a4|letter]
/// [--layout L] [--start K]] [FILE]: a label of the kind for each tape (all, or the numbers
/// named), in the order of the numbers; on standard output as printer bytes as `print` gives
/// them (--utf8: in UTF-8), or with --pdf as sheets of labels in a PDF file (- for standard
/// output). Exit 1 when there is no tape to label or the PDF cannot be written, 2 for a layout
/// or a start that does not fit.
ExitStatus runLabels(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
