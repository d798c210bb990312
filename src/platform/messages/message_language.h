#pragma once

namespace kasso {

/// Lets the messages of the commands follow the user's language, as LANGUAGE, LC_ALL,
/// LC_MESSAGES and LANG choose it, from the translations installed with the program (or from
/// the directory KASSO_LOCALEDIR names). Only the messages' part of the locale is taken: the
/// program's character set, numbers and order of texts stay as they are.
void useMessageLanguage();

}  // namespace kasso
