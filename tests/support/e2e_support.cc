/*
 * Prepares the shell commands and environment that end-to-end tests give a tmux session, and
 * checks the screen and files it leaves. recordingTtyModes extends options already filled in, and
 * ttyModesRestored later reads the two files its commands write in the session's directory. A
 * check stops at its first failing step and returns that step's message.
 */
#include "support/e2e_support.h"

#include <cstdlib>
#include <string>

#include "support/files.h"

namespace kasso::testing {

TmuxSession::Options onTheDemoCatalogue(std::string_view then) {
  TmuxSession::Options options;
  options.before = "cp " + shellQuote(KASSO_SOURCE_DIR "/demo/kasso.dat") + " .";
  if (!then.empty()) options.before += " && " + std::string(then);
  return options;
}

std::vector<std::string> latin1Locale(const std::string& directory) {
  std::vector<std::string> settings = {std::string("LC_ALL=") + kLatin1};
  // Where the locale is missing, charmap names another character set, so the whole-line match
  // fails and with it the pipeline, whose status is grep's.
  const std::string installed =
      std::string("LC_ALL=") + kLatin1 + " locale charmap 2>/dev/null | grep -qx ISO-8859-1";
  if (std::system(installed.c_str()) == 0) return settings;
  const std::string made =
      "localedef -i de_DE -f ISO-8859-1 " + shellQuote(directory + "/" + kLatin1) + " 2>/dev/null";
  if (std::system(made.c_str()) != 0) return {};
  settings.push_back("LOCPATH=" + directory);
  return settings;
}

TmuxSession::Options recordingTtyModes(TmuxSession::Options options) {
  options.before += options.before.empty() ? "stty -g > before" : " && stty -g > before";
  // The modes are noted first, before the other commands can change them; the semicolon runs those
  // even if stty fails.
  options.after = "stty -g > after" + (options.after.empty() ? "" : "; " + options.after);
  return options;
}

::testing::AssertionResult repaintsAfterShrinking(TmuxSession& session, std::string_view shown) {
  ::testing::AssertionResult seen = session.waitFor(shown);
  if (!seen) return seen;
  const std::string before = session.appearance();
  session.resize(25, 79);
  // Waiting for the notice makes sure the smaller size was acted on; otherwise the untouched old
  // screen could pass as repainted.
  if (auto notice = session.waitFor("kasso needs at least 80x25 cells"); !notice) return notice;
  session.resize(25, 80);
  if (seen = session.waitFor(shown); !seen) return seen;
  if (session.appearance() != before) {
    return ::testing::AssertionFailure() << "the screen differs after the resize:\n"
                                         << session.capture();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ttyModesRestored(const TmuxSession& session) {
  const std::string before = fileBytes(session.directory() + "/before");
  const std::string after = fileBytes(session.directory() + "/after");
  // An unreadable file also gives an empty text, so two missing files would otherwise compare as
  // equal.
  if (before.empty()) {
    return ::testing::AssertionFailure() << "no terminal modes were noted before the program";
  }
  if (after != before) {
    return ::testing::AssertionFailure() << "the terminal modes were " << before << "and are "
                                         << (after.empty() ? "not noted\n" : after);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kasso::testing
