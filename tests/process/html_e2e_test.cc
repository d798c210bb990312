// The real binary's web page in the user's language: its lang and its headings from the
// build's German messages where the locale asks for German.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;

// The page kasso html makes of the demo catalogue under the locale settings given.
std::string pageUnder(const std::string& settings) {
  return testing::runShell("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG KASSO_LOCALEDIR=" +
                           shellQuote(KASSO_BUILD_LOCALES) + " " + settings + " " +
                           shellQuote(KASSO_BINARY) + " html " +
                           shellQuote(KASSO_SOURCE_DIR "/demo/kasso.dat") + " 2>&1");
}

TEST(HtmlPageLanguage, FollowsTheLanguageOfTheMessages) {
  struct Case {
    const char* settings;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"LANG=C.UTF-8 LANGUAGE=de",
       {"<html lang=\"de\">", "<h2 id=\"films-heading\">Filme</h2>", "<caption>30 Filme</caption>",
        "<th scope=\"col\">Titel</th>", "Echtzeit</th>", "<h2 id=\"tapes-heading\">Bänder</h2>",
        "<h3>Band 4</h3>", "83 von 240 Minuten, 157 frei",
        "<label for=\"search-text\">Titel "
        "suchen</label>",
        "data-pattern=\"{n} von 30 Filmen\""}},
      {"LANG=C LANGUAGE=de",
       {"<html lang=\"en\">", "<h2 id=\"films-heading\">Films</h2>", "<h3>Tape 4</h3>",
        "83 of 240 minutes, 157 left"}},
  };
  for (const Case& c : cases) {
    const std::string page = pageUnder(c.settings);
    for (const std::string& part : c.parts)
      EXPECT_NE(page.find(part), std::string::npos) << c.settings << ": " << part;
  }
}

}  // namespace
}  // namespace kasso
