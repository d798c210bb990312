// The real binary in the user's language: its messages in German from the build's catalogue of
// translations where LANGUAGE, LC_ALL, LC_MESSAGES or LANG ask for it, in English where they
// do not; the menu's screens the same in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "base/cp437.h"
#include "support/e2e_support.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;

const std::string kLocaleSettings = "KASSO_LOCALEDIR=" + shellQuote(KASSO_BUILD_LOCALES);

// What kasso with the words says on both streams, then its exit status, in a scratch directory
// with one catalogue of one film (one.dat), under only the locale settings given.
std::string said(const std::string& settings, const std::string& words) {
  testing::ScratchDirectory directory;
  std::ofstream(directory.path + "/one.dat", std::ios::binary) << "Alien,117,1:57,12\r\n";
  return testing::runShell("cd " + shellQuote(directory.path) +
                           " && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " +
                           kLocaleSettings + " " + settings + " " + shellQuote(KASSO_BINARY) + " " +
                           words + " 2>&1; echo \"status $?\"");
}

const std::string kGermanMissing =
    "kasso: nix.csv: Datei nicht gefunden oder keine reguläre Datei\nstatus 1\n";
const std::string kEnglishMissing =
    "kasso: nix.csv: no such file, or not a regular file\nstatus 1\n";

TEST(Translation, LanguageChoosesTheMessagesUnlessTheLocaleIsC) {
  struct Case {
    std::string settings, words, expected;
  };
  const Case cases[] = {
      {"LC_ALL=C.UTF-8 LANGUAGE=de", "import nix.csv", kGermanMissing},
      {"LANG=C.UTF-8 LANGUAGE=fr:de", "import nix.csv", kGermanMissing},
      // The C locale keeps the program's own messages, as every GNU tool does.
      {"LANG=C LANGUAGE=de", "import nix.csv", kEnglishMissing},
      {"LANG=C.UTF-8 LC_ALL=C LANGUAGE=de", "import nix.csv", kEnglishMissing},
      {"LANG=C.UTF-8", "import nix.csv", kEnglishMissing},
      {"LANG=C.UTF-8 LANGUAGE=de", "--frobnicate",
       "kasso: unbekannte Option „--frobnicate“\n„kasso --help“ gibt weitere "
       "Informationen.\nstatus 2\n"},
      {"LANG=C.UTF-8 LANGUAGE=de", "check one.dat", "one.dat: 1 Film, keine Probleme\nstatus 0\n"},
      // Every line a command writes for people, the tapes' too.
      {"LANG=C.UTF-8 LANGUAGE=de", "tapes --length 1:00 one.dat",
       "12: 1 Film, 117 Minuten, 57 zu viel\nstatus 0\n"},
      {"LANG=C.UTF-8 LANGUAGE=de", "tapes --length 180 one.dat",
       "12: 1 Film, 117 Minuten, 63 frei\nstatus 0\n"},
      {"LANG=C.UTF-8 LANGUAGE=de", "export \"$(printf 'f\\033]0;x\\007.dat')\"",
       "kasso: f\\033]0;x\\a.dat: Datei nicht gefunden oder keine reguläre Datei\nstatus 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(said(c.settings, c.words), c.expected) << c.settings;
}

// The number of characters (not bytes) of a UTF-8 line.
std::size_t charactersOf(const std::string& line) {
  std::size_t count = 0;
  for (char byte : line) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// The English synopsis with its placeholders in German; the commands and options keep their
// names, which kasso reads.
std::string inGerman(std::string synopsis) {
  static const std::pair<std::regex, const char*> kWords[] = {
      {std::regex("\\bFILE\\b"), "DATEI"},      {std::regex("\\bTITLE\\b"), "TITEL"},
      {std::regex("\\bMINUTES\\b"), "MINUTEN"}, {std::regex("\\bREALTIME\\b"), "ECHTZEIT"},
      {std::regex("\\bNUMBER\\b"), "NUMMER"},   {std::regex("\\bTIME\\b"), "ZEIT"},
  };
  for (const auto& [word, german] : kWords) synopsis = std::regex_replace(synopsis, word, german);
  return synopsis;
}

TEST(Translation, TheGermanHelpNamesEveryCommandAndFitsTheTerminal) {
  const std::string help = said("LANG=C.UTF-8 LANGUAGE=de", "--help");
  EXPECT_TRUE(help.starts_with("Aufruf: kasso [DATEI]")) << help;
  EXPECT_NE(help.find("\nOptionen:\n"), std::string::npos) << help;
  // Each command's synopsis as the English help has it, its placeholders in German, and a
  // summary in German after it.
  const std::string english = said("LANG=C", "--help");
  for (const CommandEntry& entry : commandTable()) {
    const std::size_t at = english.find("\n  " + std::string(entry.name) + " ");
    ASSERT_NE(at, std::string::npos) << entry.name;
    const std::string synopsis = inGerman(english.substr(at, english.find("  ", at + 3) - at));
    EXPECT_NE(help.find(synopsis), std::string::npos) << synopsis << " in\n" << help;
    EXPECT_EQ(help.find(entry.summary), std::string::npos) << entry.summary << " in\n" << help;
  }
  EXPECT_TRUE(help.ends_with("\nstatus 0\n")) << help;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LT(charactersOf(line), 80u) << "fits an 80-column terminal: " << line;
}

// A German locale, generated for the test where the system has none.
class GermanLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = new testing::ScratchDirectory("kasso-locale");
    const std::string made = testing::runShell("localedef -i de_DE -f UTF-8 " +
                                               shellQuote(directory_->path + "/de_DE.UTF-8") +
                                               " >/dev/null 2>&1; echo $?");
    generated_ = made == "0\n";
  }
  static void TearDownTestSuite() { delete directory_; }

  void SetUp() override {
    if (!generated_) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8";
  }
  static std::string withLocales(const std::string& settings) {
    return "LOCPATH=" + shellQuote(directory_->path) + " " + settings;
  }

 private:
  static inline testing::ScratchDirectory* directory_ = nullptr;
  static inline bool generated_ = false;
};

TEST_F(GermanLocale, LangAndLcMessagesChooseGermanAndLcAllOverridesThem) {
  EXPECT_EQ(said(withLocales("LANG=de_DE.UTF-8"), "import nix.csv"), kGermanMissing);
  EXPECT_EQ(said(withLocales("LANG=C LC_MESSAGES=de_DE.UTF-8"), "import nix.csv"), kGermanMissing);
  EXPECT_EQ(said(withLocales("LANG=de_DE.UTF-8 LC_ALL=C"), "import nix.csv"), kEnglishMissing);
  EXPECT_EQ(said(withLocales("LC_ALL=de_DE.UTF-8 LANGUAGE=en"), "import nix.csv"), kEnglishMissing);
}

// In a German locale the titles sort as sort(1) sorts them there: umlauts with their letters,
// small and capital letters together.
TEST_F(GermanLocale, ListByTitleSortsAsTheLocaleCollates) {
  testing::ScratchDirectory directory;
  std::ofstream(directory.path + "/kasso.dat", std::ios::binary)
      << toCp437("Zorro,1,1,1\r\nÄrger,1,1,2\r\nalien,1,1,3\r\nApfel,1,1,4\r\nÖl,1,1,5\r\n");
  const std::string titles = testing::runShell(
      "cd " + shellQuote(directory.path) + " && " + withLocales("LC_ALL=de_DE.UTF-8") + " " +
      shellQuote(KASSO_BINARY) + " list --by title | cut -d' ' -f1");
  EXPECT_EQ(titles, "alien\nApfel\nÄrger\nÖl\nZorro\n");
}

// The menu's screens are German as they are, whatever the language of the messages.
TEST(Translation, TheMenuIsTheSameInEveryLanguage) {
  std::string screens[2];
  const std::vector<std::string> settings[2] = {
      {"LANG=C.UTF-8"}, {"LANG=C.UTF-8", "LANGUAGE=de", "KASSO_LOCALEDIR=" KASSO_BUILD_LOCALES}};
  for (int run = 0; run < 2; ++run) {
    testing::TmuxSession::Options options = testing::onTheDemoCatalogue();
    options.environment = settings[run];
    testing::TmuxSession kasso(options);
    ASSERT_TRUE(kasso.waitFor("Q - Ende mit speichern"));
    screens[run] = kasso.captureWithColours();
    kasso.sendKeys("M-x");
    EXPECT_EQ(kasso.waitForExit(), 0);
  }
  EXPECT_EQ(screens[0], screens[1]);
}

TEST(Translation, KeysShowsItsTextsInGermanOnTheScreen) {
  testing::TmuxSession::Options options;
  options.environment = {"LANG=C.UTF-8", "LANGUAGE=de", "KASSO_LOCALEDIR=" KASSO_BUILD_LOCALES};
  options.command = shellQuote(KASSO_BINARY) + " --keys 2>/dev/null";
  testing::TmuxSession kasso(options);
  ASSERT_TRUE(kasso.waitFor("zweimal Esc beendet"));
  ASSERT_TRUE(kasso.waitFor("Taste           PC-Code     Bytes"));
  kasso.sendKeys("Escape");
  kasso.sendKeys("Escape");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
