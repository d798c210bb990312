// The command line of the real binary: the menu on a named catalogue, the texts of --help and
// --version, a usage error, and kasso print against what d sends to a printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "support/pseudo_terminal.h"
#include "support/tmux_session.h"
#include "support/wait_for_menu.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::shellQuote;
using testing::TmuxSession;

const std::string kKasso = shellQuote(KASSO_BINARY);
const std::string kDemo = KASSO_SOURCE_DIR "/demo/kasso.dat";

// Standard output, then a line with the exit status, of kasso with the words (shell text).
std::string outputOf(const std::string& words, const std::string& redirect = "2>/dev/null") {
  return testing::runShell(kKasso + " " + words + " " + redirect + "; echo \"status $?\"");
}

TEST(CommandLineEndToEnd, TheMenuShowsTheNamedCatalogueAndQuitSavesIt) {
  TmuxSession::Options options;
  options.before = "cp " + shellQuote(kDemo) + " 'Filme ä.dat'";
  options.command = kKasso + " 'Filme ä.dat'";
  TmuxSession kasso(options);
  ASSERT_TRUE(kasso.waitFor("E - Eingabedatei ändern.    =>  Filme ä.dat  <="));
  // The table is the named file's: b lists its first film.
  kasso.sendKeys("b");
  ASSERT_TRUE(kasso.waitFor("Abendrot über Lübeck"));
  kasso.sendKeys("Escape");
  ASSERT_TRUE(kasso.waitFor("Q - Ende mit speichern"));
  const std::string file = kasso.directory() + "/Filme ä.dat";
  std::filesystem::remove(file);
  kasso.sendKeys("q");
  EXPECT_EQ(kasso.waitForExit(), 0);
  EXPECT_EQ(fileBytes(file), fileBytes(kDemo));
  EXPECT_FALSE(std::filesystem::exists(kasso.directory() + "/kasso.dat"));
}

TEST(CommandLineEndToEnd, HelpVersionAndAUsageError) {
  const std::string help = outputOf("--help");
  for (const char* line : {"Usage: kasso [FILE]", "\n  export [--encoding NAME] [--raw] [FILE] ",
                           "\n  import [--force] [--encoding NAME] [--keep-times] [--append]\n"
                           "         [--dry-run] CSV [FILE]\n",
                           "\n  check [--quiet] [FILE] ", "\n  print [--utf8] [FILE] "})
    EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
  EXPECT_TRUE(help.ends_with("\nstatus 0\n"));
  const std::string version = outputOf("--version");
  EXPECT_EQ(version.rfind("kasso " KASSO_VERSION "\nCopyright (C) ", 0), 0u) << version;
  EXPECT_TRUE(version.ends_with("\nstatus 0\n")) << version;
  EXPECT_EQ(outputOf("-V"), version);
  // A usage error: two lines on stderr, nothing on stdout, and no menu (stdin is no terminal).
  EXPECT_EQ(outputOf("--frobnicate"), "status 2\n");
  EXPECT_EQ(outputOf("--frobnicate", "2>&1 >/dev/null"),
            "kasso: unknown option '--frobnicate'\nTry 'kasso --help'.\nstatus 2\n");
  // A name that code page 437 cannot show is refused before the menu starts.
  EXPECT_EQ(outputOf("'Filme \xE2\x82\xAC.dat'", "2>&1 >/dev/null"),
            "kasso: Filme \xE2\x82\xAC.dat: code page 437 has no character U+20AC '\xE2\x82\xAC'; "
            "kasso cannot show or type this file name\nstatus 2\n");
  EXPECT_EQ(outputOf("import", "2>&1 >/dev/null"),
            "kasso import: missing argument (usage: kasso import [--force] [--encoding NAME] "
            "[--keep-times] [--append] [--dry-run] CSV [FILE])\n"
            "Try 'kasso --help'.\nstatus 2\n");
}

TEST(CommandLineEndToEnd, AMistypedCommandADirectoryAndFindsStatuses) {
  testing::ScratchDirectory directory;
  std::filesystem::create_directory(directory.path + "/films.dat");
  std::filesystem::copy_file(kDemo, directory.path + "/kasso.dat");
  auto said = [&](const std::string& words) {
    return testing::runShell("cd " + shellQuote(directory.path) + " && " + kKasso + " " + words +
                             " 2>&1 </dev/null; echo \"status $?\"");
  };
  EXPECT_EQ(said("exprot"),
            "kasso: 'exprot' is not a kasso command; did you mean 'export'?\n"
            "kasso: there is no file 'exprot' either; 'kasso add TITLE MINUTES REALTIME NUMBER "
            "./exprot' starts a catalogue of that name.\nstatus 2\n");
  EXPECT_FALSE(std::filesystem::exists(directory.path + "/exprot"));
  // Also as root, who may open a directory: it is named as one.
  EXPECT_EQ(said("check films.dat"), "kasso: films.dat: is a directory\nstatus 1\n");
  EXPECT_EQ(said("find Lübeck films.dat"), "kasso: films.dat: is a directory\nstatus 2\n");
  EXPECT_EQ(said("find Lübeck nix.dat"),
            "kasso: nix.dat: no such file, or not a regular file\nstatus 2\n");
  EXPECT_EQ(said("find 'keiner hat das'"), "status 1\n");
  EXPECT_EQ(said("find Lübeck >/dev/null"), "status 0\n");
}

TEST(CommandLineEndToEnd, PrintGivesWhatTheFirstRunOfDSendsToThePrinter) {
  testing::ScratchDirectory directory;
  std::filesystem::copy_file(kDemo, directory.path + "/kasso.dat");
  // One film more, with bytes that a conversion could change: an umlaut, a smiley, a house.
  std::ofstream(directory.path + "/kasso.dat", std::ios::app | std::ios::binary)
      << "\x84rger \x01 \x7F,90,1:30,99\r\n";
  const std::string printout =
      testing::runShell("cd " + shellQuote(directory.path) + " && " + kKasso + " print");
  ASSERT_GT(printout.size(), 60u * 3);

  testing::PseudoTerminal printer;
  ASSERT_TRUE(printer.ok());
  TmuxSession::Options options;
  options.directory = directory.path;
  options.environment = {"KASSO_PRINTER=" + printer.path()};
  TmuxSession kasso(options);
  ASSERT_TRUE(testing::waitForMenu(kasso));
  kasso.sendKeys("d");
  const std::string sent = printer.read(printout.size());
  EXPECT_EQ(sent.size(), printout.size());
  EXPECT_TRUE(sent == printout) << "kasso print and d differ";
  ASSERT_TRUE(kasso.waitFor("D - Die Kassoliste auf dem Drucker ausgeben."));
  EXPECT_EQ(printer.read(1, std::chrono::milliseconds(0)), "");
  kasso.sendKeys("M-x");
  EXPECT_EQ(kasso.waitForExit(), 0);
}

}  // namespace
}  // namespace kasso
