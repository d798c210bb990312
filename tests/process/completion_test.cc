// The bash completion, loaded into a bash and asked for its candidates as bash asks when Tab is
// pressed: the real binary's commands and options, the files each operand takes, and the values
// of options as a help text shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::shellQuote;

const std::string kKasso = KASSO_BINARY;

// The words of a text, sorted as the candidates are (by byte), joined by blanks.
std::string sortedWords(const std::string& text) {
  // Blanks and newlines separate alike, so an expected list on one line compares equal to
  // candidates on several. Duplicates are kept, and a candidate with a bare blank would count as
  // two words.
  std::istringstream in(text);
  std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
  // By byte, capitals come before small letters: "B.DAT" sorts before "a.dat".
  std::sort(words.begin(), words.end());
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// Where Tab is pressed: catalogues, CSV files and another file, also in a subdirectory.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(directory_.path + "/sub");
    // Each temporary stream leaves an empty file. B.DAT shows that the suffix counts in either
    // case, and notes.txt must not be offered for any operand.
    for (const char* name : {"a.dat", "B.DAT", "films.csv", "notes.txt", "sub/c.dat", "sub/d.csv"})
      std::ofstream(directory_.path + "/" + name);
  }

  // What the completion offers for the line (its first word the program), sorted; quoted, each
  // candidate as bash's printf %q quotes it.
  std::string candidates(const std::string& line, bool quoted = false) const {
    // The user's start-up files are kept out, so only the repository's completion is at work.
    // Errors are mixed into the candidates: a script that breaks then fails the comparison, where
    // silence could pass for "nothing offered".
    return sortedWords(
        testing::runShell("cd " + shellQuote(directory_.path) + " && bash --norc --noprofile " +
                          shellQuote(KASSO_SOURCE_DIR "/tests/support/completion_candidates.sh") +
                          " " + shellQuote(KASSO_SOURCE_DIR "/completion/kasso.bash") + " " +
                          shellQuote(line) + (quoted ? " quoted" : "") + " 2>&1"));
  }

  // A program whose --help is the text (and which fails for anything else).
  std::string programWithHelp(const std::string& help) const {
    // Placed in sub, the program does not show up among the names offered for the directory
    // itself.
    const std::string path = directory_.path + "/sub/kasso-like";
    // The quoted END keeps the shell from expanding anything in the help, which must end in a
    // newline for END to stand alone on its line. The stream closes with the statement, as a file
    // still open for writing cannot be executed.
    std::ofstream(path) << "#!/bin/sh\n[ \"$1\" = --help ] || exit 2\ncat <<'END'\n"
                        << help << "END\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    return path;
  }

  testing::ScratchDirectory directory_{"kasso-completion"};
};

// The leading blank lets the list be appended to the command names. The directory sub belongs to
// it because catalogues may lie below.
constexpr const char* kCatalogues = " B.DAT a.dat sub";

TEST_F(Completion, OffersEveryCommandOfTheProgramAndTheOptionsEachTakes) {
  std::string commands;
  // The expectation comes from the program's own table, so a command or option added there must
  // also reach the completion.
  for (const CommandEntry& entry : commandTable()) {
    commands += " " + std::string(entry.name);
    // Expected for every command, whether or not its table entry lists it.
    std::string options = "--help";
    for (const CommandOption& option : entry.options) {
      if (!option.name.empty()) options += " " + std::string(option.name);
    }
    EXPECT_EQ(candidates(kKasso + " " + std::string(entry.name) + " --"), sortedWords(options))
        << entry.name;
  }
  // The first word may be a command or a catalogue for the menu, so both are offered together.
  EXPECT_EQ(candidates(kKasso + " "), sortedWords(commands + kCatalogues));
}

struct Case {
  // A trailing blank means that a new, empty word is being completed; without one, the last word
  // is a prefix.
  const char* typed;  // after the program's name
  const char* offered;
};

TEST_F(Completion, OffersTheFilesAndValuesEachWordTakes) {
  // Operands are counted by position. After "import --", --force is the CSV operand, so FILE comes
  // next; "add Alien 117 1:57 " still lacks the number, so nothing is offered until 12 is there.
  const Case cases[] = {
      {"ex", "export"},
      {"-", "--help --keys --version"},
      {"--keys ", ""},
      {"-- ", kCatalogues},
      {"menü.dat ", ""},
      {"import ", "films.csv sub"},
      {"import --force ", "films.csv sub"},
      {"import films.csv ", kCatalogues},
      {"import films.csv neu.dat ", ""},
      {"import -- --force ", kCatalogues},
      {"export sub/", "sub/c.dat"},
      {"check a.dat ", ""},
      {"print --utf8 ", kCatalogues},
      {"find --number ", ""},
      {"find mann ", kCatalogues},
      {"find --number 31 ", kCatalogues},
      {"find --number=31 ", kCatalogues},
      {"add Alien 117 1:57 ", ""},
      {"add Alien 117 1:57 12 ", kCatalogues},
      {"add Alien 117 1:57 12 a", "a.dat"},
      {"tape ", ""},
      {"tape 31 --place ", ""},
      {"tape 31 --place Keller ", kCatalogues},
      {"lend 5 ", ""},
      {"lend --until 2027-02-01 5 Anna ", kCatalogues},
      {"return 5 ", kCatalogues},
      {"lent --overdue a.dat ", kCatalogues},
      {"stats ", kCatalogues},
      {"labels --kind ", "card face spine"},
      {"labels --paper l", "letter"},
      {"labels --pdf ", "sub"},
      {"labels --pdf x.pdf --start 5 ", kCatalogues},
      {"import --append --dry-run ", "films.csv sub"},  // options from a synopsis of two lines
      {"merge ", kCatalogues},
      {"merge a.dat a.dat ", kCatalogues},
      {"merge --union ", kCatalogues},
      {"merge --union=a", "a.dat"},
      {"merge --union a.dat ", kCatalogues},
  };
  for (const Case& c : cases)
    EXPECT_EQ(candidates(kKasso + " " + c.typed), sortedWords(c.offered)) << c.typed;
}

TEST_F(Completion, ReadsOptionValuesAndRepeatedOperandsFromTheHelp) {
  // The completion learns from the help of whichever program is typed, so this text can show forms
  // of synopsis to it directly. Here "remove --number N" takes a value: after "--number 3 " the
  // title is still due and nothing is offered. In "find [--number] TEXT" the option takes none.
  const std::string program = programWithHelp(
      "Usage: kasso [FILE]\n"
      "\n"
      "Commands (FILE is the catalogue, default kasso.dat):\n"
      "  import [--force] [--encoding NAME] CSV [FILE]  a catalogue from a CSV file\n"
      "  export [--raw] [--encoding=NAME] [FILE]        the catalogue as CSV\n"
      "  find [--number] TEXT [FILE]...                 films by title\n"
      "  remove [--number N] TITLE [FILE]               a film taken out\n"
      "  tapes [--length MINUTES] [--room TIME] [FILE]  the recordings\n"
      "  list [--by title|number|length] [FILE]         every film\n"
      "  change [--number N] [--title T] [--minutes M]\n"
      "         [--force] TITLE [FILE]\n"
      "                                                 a film changed\n"
      "\n"
      "Options:\n"
      "  -h, --help     show this text and exit\n"
      "  --keys         show each key as kasso reads it (name, PC code, bytes)\n"
      "                 until Esc is pressed twice\n");
  // The help says only NAME, so these names come from the completion itself. The string must
  // outlive the cases, which keep a pointer into it.
  const std::string encodings = "UTF-8 WINDOWS-1252 ISO-8859-1 ISO-8859-15 CP437 CP850";
  // "win" finds WINDOWS-1252 despite its case, and the complete ISO-8859-1 still offers
  // ISO-8859-15, of which it is a prefix.
  const Case cases[] = {
      {"", "import export find remove tapes list change B.DAT a.dat sub"},
      {"import --encoding ", encodings.c_str()},
      {"import --encoding win", "WINDOWS-1252"},
      {"import --encoding ISO-8859-1", "ISO-8859-1 ISO-8859-15"},
      {"import --encoding CP850 ", "films.csv sub"},
      {"import --encoding CP850 films.csv ", kCatalogues},
      {"export --encoding=cp4", "CP437"},
      {"export --encoding=UTF-8 ", kCatalogues},
      {"export --", "--encoding --help --raw"},
      {"find mann a.dat B.DAT ", kCatalogues},
      {"remove --number 3 ", ""},
      {"remove --number 3 Alien ", kCatalogues},
      {"tapes --length ", ""},
      {"tapes --length 240 --room 1:44 ", kCatalogues},
      {"tapes -", "--help --length --room"},
      {"list --by ", "title number length"},
      {"list --by n", "number"},
      {"list --by=l", "length"},
      {"list --by title ", kCatalogues},
      // A synopsis too wide for a line goes on under the command's first word.
      {"change --", "--force --help --minutes --number --title"},
      {"change --title T Alien ", kCatalogues},
  };
  for (const Case& c : cases)
    EXPECT_EQ(candidates(program + " " + c.typed), sortedWords(c.offered)) << c.typed;
}

TEST_F(Completion, OffersEachNameAsItStandsNeitherGlobbedNorSplit) {
  // Taken as a pattern, "[ab].dat" would turn into a.dat and "*.csv" into films.csv as well; split
  // at its newline, the second name would become two candidates.
  for (const char* name : {"[ab].dat", "x\ny.dat", "*.csv"})
    std::ofstream(directory_.path + "/" + name);
  // A word of the help is no command to run either.
  const std::string program = programWithHelp(
      "Commands (FILE is the catalogue, default kasso.dat):\n"
      "  list [--$(>ran)] [FILE]  every film\n"
      "\n");
  // The expected words are in printf %q form, which also keeps the newline in a name from
  // splitting it in sortedWords.
  const Case cases[] = {
      {"list [", "\\[ab\\].dat"},
      {"list x", "$'x\\ny.dat'"},
      {"import *", "\\*.csv"},
      {"list a", "a.dat"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(candidates(kKasso + " " + c.typed, true), sortedWords(c.offered)) << c.typed;
  EXPECT_EQ(candidates(program + " list --", true), "--\\$\\(\\>ran\\) --help");
  // Had the shell evaluated the option's name, the redirection in it would have created this file
  // in the current directory.
  EXPECT_FALSE(std::filesystem::exists(directory_.path + "/ran"));
}

TEST_F(Completion, WithoutAProgramToAskOffersTheCatalogues) {
  // With no help to read, no commands can be offered, only what FILE accepts.
  EXPECT_EQ(candidates(directory_.path + "/missing/kasso "), sortedWords(kCatalogues));
}

}  // namespace
}  // namespace kasso
