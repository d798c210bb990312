#include "platform/messages/message_language.h"

#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/message.h"
#include "base/shown_charset.h"

namespace kasso {

void useMessageLanguage() {
  std::setlocale(LC_MESSAGES, "");
  const char* directory = std::getenv("KASSO_LOCALEDIR");
  bindtextdomain(kMessageDomain, directory && *directory ? directory : KASSO_INSTALLED_LOCALEDIR);
  // The messages are put together in UTF-8; what shows them converts them (shownCharset).
  bind_textdomain_codeset(kMessageDomain, "UTF-8");
}

void showTextInLocaleCharset() {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  // The POSIX locale's ASCII as UTF-8, as the menu takes it: a terminal reached without a
  // locale shows UTF-8 far more often than ASCII alone.
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return;
  showTextIn(ShownCharset(codeset, MB_CUR_MAX == 1));
}

}  // namespace kasso
