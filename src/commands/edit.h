#pragma once

#include "commands/command.h"

namespace kasso {

/// kasso edit [FILE]: the catalogue's films as CSV in the user's editor, as crontab -e has a
/// table edited. On leaving the editor the text is read by import's rules; a problem is shown
/// with its line and the user chooses to edit again or to discard. A good text is saved
/// through the lock and the save that keeps what another program wrote meanwhile; an
/// unchanged text writes nothing.
ExitStatus runEdit(const CommandArguments& arguments, CommandPorts& ports);

}  // namespace kasso
