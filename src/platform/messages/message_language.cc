#include "platform/messages/message_language.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>

#include "base/message.h"

namespace kasso {

void useMessageLanguage() {
  std::setlocale(LC_MESSAGES, "");
  const char* directory = std::getenv("KASSO_LOCALEDIR");
  bindtextdomain(kMessageDomain, directory && *directory ? directory : KASSO_INSTALLED_LOCALEDIR);
  // The messages name files and texts in UTF-8, whatever character set the locale has.
  bind_textdomain_codeset(kMessageDomain, "UTF-8");
}

}  // namespace kasso
