#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "support/command_ports.h"
#include "support/files.h"

namespace kasso {
namespace {

using Action = ParsedCommandLine::Action;

ParsedCommandLine parse(std::vector<std::string_view> words) {
  return parseCommandLine(words);
}

struct ParseCase {
  std::vector<std::string_view> words;
  Action action;
  std::string_view command;  ///< "" for none
  std::vector<std::string> operands;
  std::string_view error;                          ///< part of the usage error
  std::map<std::string, std::string> values = {};  ///< of the options that take one
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesTheActionCommandAndOperands) {
  const ParseCase& c = GetParam();
  const ParsedCommandLine parsed = parse(c.words);
  EXPECT_EQ(parsed.action, c.action);
  EXPECT_EQ(parsed.command ? parsed.command->name : "", c.command);
  if (c.action == Action::UsageError) {
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  } else {
    EXPECT_EQ(parsed.arguments.operands, c.operands);
    const auto& values = parsed.arguments.values;
    const std::map<std::string, std::string> given(values.begin(), values.end());
    EXPECT_EQ(given, c.values);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{{}, Action::Menu, "", {}, ""},
        ParseCase{{"films.dat"}, Action::Menu, "", {"films.dat"}, ""},
        ParseCase{{"-h"}, Action::Help, "", {}, ""},
        ParseCase{{"films.dat", "--help"}, Action::Help, "", {"films.dat"}, ""},
        ParseCase{{"-V"}, Action::Version, "", {}, ""},
        ParseCase{{"export", "--version"}, Action::Version, "export", {}, ""},
        // -- ends the options: what follows is a name, also one that looks like an option.
        ParseCase{{"--", "-h"}, Action::Menu, "", {"-h"}, ""},
        ParseCase{{"export", "--", "--x"}, Action::Command, "export", {"--x"}, ""},
        ParseCase{{"-"}, Action::Menu, "", {"-"}, ""},
        ParseCase{{"export"}, Action::Command, "export", {}, ""},
        ParseCase{{"export", "a.dat"}, Action::Command, "export", {"a.dat"}, ""},
        ParseCase{{"--bogus"}, Action::UsageError, "", {}, "kasso: unknown option '--bogus'"},
        ParseCase{{"-x", "--help"}, Action::UsageError, "", {}, "unknown option '-x'"},
        ParseCase{{"a", "b"}, Action::UsageError, "", {}, "unexpected argument 'b'"},
        ParseCase{{"export", "a", "b"}, Action::UsageError, "export", {}, "kasso export: "},
        ParseCase{{"--keys"}, Action::Keys, "", {}, ""},
        ParseCase{{"--keys", "a.dat"}, Action::UsageError, "", {}, "unexpected argument 'a.dat'"},
        ParseCase{{"export", "--keys"}, Action::UsageError, "export", {}, "unknown option"},
        // An option of one command is unknown to the others.
        ParseCase{{"--force"}, Action::UsageError, "", {}, "unknown option '--force'"},
        ParseCase{{"export", "--room", "5"}, Action::UsageError, "export", {}, "unknown option"},
        // Options with a value: the next word or after "=", anywhere; the last one counts.
        ParseCase{{"tapes", "a.dat", "--room", "1:44"},
                  Action::Command,
                  "tapes",
                  {"a.dat"},
                  "",
                  {{"--room", "1:44"}}},
        ParseCase{{"tapes", "--length=180", "--room", "5", "--room", "-7"},
                  Action::Command,
                  "tapes",
                  {},
                  "",
                  {{"--length", "180"}, {"--room", "-7"}}},
        ParseCase{{"tapes", "--room"},
                  Action::UsageError,
                  "tapes",
                  {},
                  "kasso tapes: option '--room' needs a value (--room TIME)"},
        ParseCase{{"import", "--force=yes", "x.csv"},
                  Action::UsageError,
                  "import",
                  {},
                  "option '--force' takes no value"},
        ParseCase{{"tapes", "--room=", "--", "--length"},
                  Action::Command,
                  "tapes",
                  {"--length"},
                  "",
                  {{"--room", ""}}},
        // find --number N stands where TEXT would; the files after it are any number.
        ParseCase{{"find", "a.dat", "--number", "31", "b.dat"},
                  Action::Command,
                  "find",
                  {"a.dat", "b.dat"},
                  "",
                  {{"--number", "31"}}},
        ParseCase{
            {"find", "--number", "31"}, Action::Command, "find", {}, "", {{"--number", "31"}}},
        ParseCase{{"find"}, Action::UsageError, "find", {}, "missing argument"},
        ParseCase{{"remove", "--number", "3"},
                  Action::UsageError,
                  "remove",
                  {},
                  "missing argument (usage: kasso remove [--force] [--number N] TITLE [FILE])"},
        ParseCase{{"remove", "Alien", "--number", "3", "a.dat", "b.dat"},
                  Action::UsageError,
                  "remove",
                  {},
                  "unexpected argument 'b.dat'"}));

TEST(CommandLine, AnOptionWithAValueTakesTheNextWordOrWhatFollowsTheEqualsSign) {
  const struct {
    std::vector<std::string_view> words;
    std::string encoding;  ///< "" for none
    std::vector<std::string> operands;
    std::string_view error;  ///< part of the usage error; "" for none
  } cases[] = {
      {{"import", "--encoding", "cp437", "a.csv"}, "cp437", {"a.csv"}, ""},
      {{"import", "a.csv", "--encoding=WINDOWS-1252", "--force"}, "WINDOWS-1252", {"a.csv"}, ""},
      {{"export", "--encoding", "--raw"}, "--raw", {}, ""},  // the value is the next word
      {{"import", "a.csv", "--encoding"}, "", {}, "option '--encoding' needs a value"},
      {{"import", "--", "--encoding", "a"}, "", {"--encoding", "a"}, ""},
      {{"print", "--encoding", "cp437"}, "", {}, "unknown option '--encoding'"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = parse(c.words);
    if (!c.error.empty()) {
      EXPECT_EQ(parsed.action, Action::UsageError) << c.words[1];
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.action, Action::Command) << parsed.error;
    EXPECT_EQ(parsed.arguments.value("--encoding").value_or(""), c.encoding);
    EXPECT_EQ(parsed.arguments.operands, c.operands);
  }
}

TEST(CommandLine, HelpNamesEveryCommandAndGoesToStdout) {
  testing::FakeCommandPorts fake;
  const std::vector<std::string_view> words = {"--help"};
  EXPECT_EQ(runCommandLine(words, fake.ports,
                           [](const std::string&) { return static_cast<ExitStatus>(99); }),
            0);
  for (const CommandEntry& entry : commandTable())
    EXPECT_NE(fake.out.str().find("\n  " + std::string(entry.name) + " "), std::string::npos)
        << entry.name;
  EXPECT_EQ(fake.err.str(), "");
  std::istringstream lines(fake.out.str());
  for (std::string line; std::getline(lines, line);)
    EXPECT_LT(line.size(), 80u) << "fits an 80-column terminal: " << line;
}

// A command in the table is one a user can read about: in the manual page's synopsis and
// its list of commands, and in the README's examples.
TEST(CommandLine, ManualPageAndReadmeNameEveryCommand) {
  const std::string manual = testing::fileBytes(KASSO_SOURCE_DIR "/doc/kasso.1");
  const std::string readme = testing::fileBytes(KASSO_SOURCE_DIR "/README.md");
  const std::size_t commands = manual.find("\n.SH COMMANDS\n");
  ASSERT_NE(commands, std::string::npos);
  for (const CommandEntry& entry : commandTable()) {
    const std::string name(entry.name);
    EXPECT_LT(manual.find("\n.B kasso " + name + "\n"), commands) << name;
    EXPECT_NE(manual.find("\n.TP\n.B " + name + "\n", commands), std::string::npos) << name;
    EXPECT_NE(readme.find("\n    kasso " + name + " "), std::string::npos) << name;
  }
  EXPECT_NE(manual.find("\n.SH EXAMPLES\n"), std::string::npos);
}

// Like any other output, the help and the version fail when standard output cannot take them
// (a full disk, a closed pipe), so a script sees that nothing came.
TEST(CommandLine, HelpAndVersionFailWhenStdoutFails) {
  for (std::string_view word : {"--help", "--version"}) {
    testing::FakeCommandPorts fake;
    fake.out.setstate(std::ios::badbit);
    const std::vector<std::string_view> words = {word};
    EXPECT_EQ(runCommandLine(words, fake.ports,
                             [](const std::string&) { return static_cast<ExitStatus>(99); }),
              1)
        << word;
    EXPECT_EQ(fake.err.str(), "kasso: cannot write to standard output\n") << word;
  }
}

TEST(CommandLine, HumanTextGoesToTheShownOutputAndDataToStdoutAsItIs) {
  const struct {
    std::vector<std::string_view> words;
    bool human;
  } cases[] = {
      {{"list"}, true},    {{"find", "a"}, true},
      {{"tapes"}, true},   {{"check"}, true},
      {{"--help"}, true},  {{"--version"}, true},
      {{"export"}, false}, {{"print", "--utf8"}, false},
      {{"print"}, false},  {{"tape", "12"}, true},
      {{"lent"}, true},    {{"stats"}, true},
      {{"labels"}, false}, {{"labels", "--utf8"}, false},
  };
  for (const auto& c : cases) {
    testing::FakeCommandPorts fake;
    fake.files.files["kasso.dat"] = "Alien,117,1:57,12\r\n";
    fake.files.files["kasso.tapes"] =
        "number,length,place,lent to,lent on,due,note\n12,,,Anna,,,\n";
    std::ostringstream shown;
    fake.ports.shownOut = &shown;
    runCommandLine(c.words, fake.ports,
                   [](const std::string&) { return static_cast<ExitStatus>(99); });
    EXPECT_EQ(shown.str().empty(), !c.human) << c.words[0] << fake.err.str();
    EXPECT_EQ(fake.out.str().empty(), c.human) << c.words[0];
  }
}

// What runCommandLine gives for the words: status, stdout, stderr, and the menu's file.
struct Outcome {
  int status;
  std::string out, err, menuFile;
};

Outcome run(std::vector<std::string_view> words, const std::vector<std::string>& files = {}) {
  testing::FakeCommandPorts fake;
  for (const std::string& file : files) fake.files.files[file] = "";
  Outcome outcome{};
  outcome.status = runCommandLine(words, fake.ports, [&](const std::string& file) {
    outcome.menuFile = file;
    return static_cast<ExitStatus>(7);
  });
  outcome.out = fake.out.str();
  outcome.err = fake.err.str();
  return outcome;
}

TEST(CommandLine, VersionUsageErrorsAndTheMenuFile) {
  // The version line, then the copyright of the licence file and the licence.
  const std::string version = run({"--version"}).out;
  const std::string license = testing::fileBytes(KASSO_SOURCE_DIR "/LICENSE");
  const std::size_t holder = license.find("Copyright (c) ");
  ASSERT_NE(holder, std::string::npos);
  const std::string copyright =
      "Copyright (C) " + license.substr(holder + 14, license.find('\n', holder) - holder - 14);
  EXPECT_EQ(version.rfind("kasso " KASSO_VERSION "\n" + copyright + ".\nLicense MIT: ", 0), 0u)
      << version;
  EXPECT_NE(copyright.find(" the kasso authors"), std::string::npos);

  const Outcome bad = run({"--frobnicate"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "kasso: unknown option '--frobnicate'\nTry 'kasso --help'.\n");
  EXPECT_EQ(bad.out, "");

  const Outcome menu = run({});
  EXPECT_EQ(menu.status, 7);
  EXPECT_EQ(menu.menuFile, "kasso.dat");
  // The name as the screen and the file system take it: code page 437.
  EXPECT_EQ(run({"Filme \xC3\xA4.dat"}).menuFile, "Filme \x84.dat");

  EXPECT_EQ(run({""}).status, 2);
  EXPECT_EQ(run({""}).menuFile, "");

  const Outcome euro = run({"\xE2\x82\xAC.dat"});
  EXPECT_EQ(euro.status, 2);
  EXPECT_EQ(euro.menuFile, "");
  EXPECT_NE(euro.err.find("U+20AC"), std::string::npos) << euro.err;

  // A name in Latin-1 bytes is not UTF-8; the message says so rather than naming U+FFFD, and
  // shows the byte as an escape.
  const Outcome latin1 = run({"K\xE4se.dat"});
  EXPECT_EQ(latin1.status, 2);
  EXPECT_NE(latin1.err.find("K\\xe4se.dat: the bytes are not UTF-8 text"), std::string::npos)
      << latin1.err;
  // U+FFFD itself is a character that code page 437 lacks.
  EXPECT_NE(run({"\xEF\xBF\xBD.dat"}).err.find("has no character U+FFFD"), std::string::npos);

  // A glyph of a control character would name another file: one with that control character.
  for (std::string_view name :
       {"\xE2\x98\xBA.dat", "a\xE2\x99\xAAx.dat", "\xE2\x8C\x82.dat", "\xC2\xA7 12.dat"}) {
    const Outcome glyph = run({name});
    EXPECT_EQ(glyph.status, 2) << name;
    EXPECT_EQ(glyph.menuFile, "") << name;
    EXPECT_NE(glyph.err.find("only as the control character 0x"), std::string::npos) << glyph.err;
  }
  // A control character itself is a byte of the name like any other.
  EXPECT_EQ(run({"tab\there.dat"}).menuFile, "tab\there.dat");
}

// Each command finds its catalogue at its own operand and refuses a name it cannot use before
// it reads anything; the CSV of import is read only once both names are usable.
TEST(CommandLine, EveryCommandRefusesAnUnusableCatalogueNameAtItsOperand) {
  const std::vector<std::vector<std::string_view>> commands = {
      {"export", "\xE2\x82\xAC.dat"},
      {"import", "films.csv", "\xE2\x82\xAC.dat"},
      {"check", "\xE2\x82\xAC.dat"},
      {"print", "\xE2\x82\xAC.dat"},
      {"list", "\xE2\x82\xAC.dat"},
      {"add", "Alien", "117", "1:57", "7", "\xE2\x82\xAC.dat"},
      {"remove", "Alien", "\xE2\x82\xAC.dat"},
      {"tapes", "\xE2\x82\xAC.dat"},
  };
  for (const std::vector<std::string_view>& words : commands) {
    const Outcome refused = run(words, {"films.csv"});
    EXPECT_EQ(refused.status, 2) << words.front();
    EXPECT_EQ(refused.out, "") << words.front();
    EXPECT_EQ(
        refused.err.rfind("kasso: \xE2\x82\xAC.dat: code page 437 has no character U+20AC", 0), 0u)
        << refused.err;
  }
}

TEST(CommandLine, AMistypedCommandIsNamedInsteadOfOpeningANewCatalogue) {
  struct Case {
    std::vector<std::string_view> words;
    std::vector<std::string> files;
    std::string meant;     ///< the command suggested; "" for the menu
    std::string menuFile;  ///< the menu's file
  };
  const Case cases[] = {
      {{"exprot"}, {}, "export", ""},
      {{"chekc", "films.dat"}, {}, "check", ""},  // a usage error of the menu otherwise
      {{"fnid", "--number"}, {}, "find", ""},
      {{"ad"}, {}, "add", ""},
      {{"exprot"}, {"exprot"}, "", "exprot"},  // an existing catalogue
      {{"./exprot"}, {}, "", "./exprot"},
      {{"--", "exprot"}, {}, "", "exprot"},
      {{"exporting"}, {}, "", "exporting"},  // three letters more
      {{"films"}, {}, "", "films"},
      // The words of other programs for a command.
      {{"delete", "Alien"}, {}, "remove", ""},
      {{"rm"}, {}, "remove", ""},
      {{"search", "mann"}, {}, "find", ""},
      {{"update"}, {}, "change", ""},
      {{"set"}, {}, "change", ""},
      {{"sort"}, {}, "", "sort"},  // within two edits of "set", but no such word
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.words, c.files);
    EXPECT_EQ(outcome.menuFile, c.menuFile) << c.words[0];
    if (c.meant.empty()) continue;
    const std::string word(c.words[0]);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "kasso: '" + word + "' is not a kasso command; did you mean '" +
                               c.meant + "'?\nkasso: there is no file '" + word +
                               "' either; 'kasso add TITLE MINUTES REALTIME NUMBER ./" + word +
                               "' starts a catalogue of that name.\n");
  }
}

}  // namespace
}  // namespace kasso
