#pragma once

namespace kasso {

/// Lets the messages of the commands follow the user's language, as LANGUAGE, LC_ALL,
/// LC_MESSAGES and LANG choose it, from the translations installed with the program (or from
/// the directory KASSO_LOCALEDIR names). Numbers and the order of texts stay as they are.
void useMessageLanguage();

/// Makes the locale's character set (LC_CTYPE as the environment sets it) the one the
/// program's human text is shown in (shownCharset); UTF-8 for the POSIX locale.
void showTextInLocaleCharset();

}  // namespace kasso
