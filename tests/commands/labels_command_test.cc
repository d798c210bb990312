/*
 * Runs the labels command over in-memory ports and checks its forms of output: printer bytes in
 * pages of 60 lines, the same text as UTF-8, and PDF sheets. A test builds a Labels, changes its
 * fake files or environment where needed, calls run, and then reads the status, the captured out
 * and err, the fake files and the recorded canvas. Printer output goes through the lines helper,
 * which also checks that it ends in CR LF. Refusals come in two sorts: status 1 when the
 * catalogue, the shelf or the writing fails, status 2 when the options do not fit each other or
 * the output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "commands/labels.h"
#include "support/command_ports.h"
#include "support/files.h"
#include "support/golden.h"
#include "support/recording_canvas.h"

namespace kasso {
namespace {

using testing::golden;

const std::string kGoldenLabels = KASSO_SOURCE_DIR "/tests/data/labels/";
const std::string kDemo = testing::fileBytes(KASSO_SOURCE_DIR "/demo/kasso.dat");

// Fake ports on the catalogue, on 3 January 2027, drawing PDFs on a recording canvas.
struct Labels {
  testing::FakeCommandPorts fake;
  testing::RecordingCanvas canvas;
  // Counts the calls of the canvas factory, so a test can tell that one run asked for exactly one
  // PDF.
  int canvases = 0;

  // The canvas factory captures this, so a Labels has to stay where it was built: a copy or a move
  // would leave the lambda pointing at the old object. The demo catalogue is the default; an empty
  // string still creates a kasso.dat, only one without bytes.
  explicit Labels(const std::string& catalogue = kDemo) {
    fake.files.files["kasso.dat"] = catalogue;
    fake.clock.day = {2027, 1, 3};
    fake.ports.pdfCanvas = [this] {
      ++canvases;
      return std::make_unique<testing::ForwardingCanvas>(canvas);
    };
  }

  // Fills both views of the options. A repeated option keeps only its last value in values, while
  // everyValue holds them all in the order given: --number 12, 3, 12 leaves "12" in the first and
  // all three in the second.
  ExitStatus run(const std::vector<std::pair<std::string, std::string>>& values,
                 const std::vector<std::string>& flags = {}) {
    CommandArguments arguments;
    for (const auto& [option, value] : values) {
      arguments.values[option] = value;
      arguments.everyValue[option].push_back(value);
    }
    for (const std::string& flag : flags) arguments.options.insert(flag);
    return runLabels(testing::forCommand("labels", arguments), fake.ports);
  }
};

// Splits at CR LF and drops the separators. For "a\r\nb\r\n" it gives "a" and "b" and start ends
// at 6, the size; text after the last CR LF would leave start short of the size and fail the
// check. Empty input gives no lines and passes, so callers check the count themselves.
std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> all;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    all.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
  return all;
}

TEST(LabelsCommand, GivesEachKindOfTheDemoAsPrinterBytesBetweenCutLines) {
  struct Case {
    const char* kind;
    std::size_t width;
  };
  // The width is both the length of the cut line and the most bytes that a line of that kind may
  // have.
  for (const Case c : {Case{"spine", 57}, Case{"face", 40}, Case{"card", 72}}) {
    Labels labels;
    EXPECT_EQ(labels.run({{"--kind", c.kind}}), 0) << c.kind << labels.fake.err.str();
    const std::string out = labels.fake.out.str();
    // Compared inside EXPECT_TRUE so that a difference reports the kind and does not dump pages of
    // code page 437 bytes into the test log.
    EXPECT_TRUE(out == golden(kGoldenLabels + "demo_" + c.kind + ".prn", out)) << c.kind;
    const std::vector<std::string> all = lines(out);
    // Needed before the page check, as 0 lines are also a multiple of 60.
    ASSERT_FALSE(all.empty()) << c.kind;
    EXPECT_EQ(all.size() % 60, 0u) << c.kind << ": whole pages of 60 lines";
    const std::string cut(c.width, '-');
    std::size_t cuts = 0;
    for (std::size_t line = 0; line < all.size(); ++line) {
      EXPECT_LE(all[line].size(), c.width) << c.kind << " line " << line;
      // The bytes are taken as unsigned: where char is signed, a code page 437 letter such as 0x81
      // would be negative and fail the comparison. As CR and LF are split off already, no control
      // code may be left.
      for (unsigned char byte : all[line]) EXPECT_GE(byte, 0x20) << c.kind << " line " << line;
      if (all[line] == cut) ++cuts;
      // Every page begins with a cut line, and a label never runs over into the next page.
      if (line % 60 == 0) {
        EXPECT_EQ(all[line], cut) << c.kind << " line " << line;
      }
    }
    const std::size_t pages = all.size() / 60;
    // The demo has 30 labels. Each brings the cut line below it, and each page adds the one at its
    // top, so two pages would hold 32.
    EXPECT_EQ(cuts, 30 + pages) << c.kind << ": a cut line above each page and below each label";
  }
}

// Builds the expected UTF-8 from the raw run, so the two forms cannot drift apart. The form feed
// follows the CR LF of the last line of a page: line index 59 gives (59 + 1) % 60 == 0.
TEST(LabelsCommand, Utf8GivesTheGlyphsAndAFormFeedAfterEachPage) {
  Labels raw, utf8;
  EXPECT_EQ(raw.run({{"--kind", "face"}}), 0);
  EXPECT_EQ(utf8.run({{"--kind", "face"}}, {"--utf8"}), 0);
  std::string expected;
  const std::vector<std::string> all = lines(raw.fake.out.str());
  for (std::size_t line = 0; line < all.size(); ++line)
    expected += fromCp437(all[line]) + "\r\n" + ((line + 1) % 60 == 0 ? "\f" : "");
  EXPECT_EQ(utf8.fake.out.str(), expected);
  // Looks for one known title with an umlaut, as the comparison above would also hold if both runs
  // lacked the text.
  EXPECT_NE(expected.find("Der F\u00E4hrmann"), std::string::npos);
}

TEST(LabelsCommand, ATitlesControlBytesArePrintedAsPrintableStandIns) {
  // A hex escape takes in every hex digit that follows it, so the characters after these escapes
  // matter: P, [ and the comma end them.
  Labels labels("\x10Play\x1B[2J\x07,90,1:30,7\r\n\x01\x02,10,0:10,7\r\n");
  EXPECT_EQ(labels.run({{"--kind", "face"}}), 0) << labels.fake.err.str();
  const std::vector<std::string> all = lines(labels.fake.out.str());
  ASSERT_GE(all.size(), 4u);
  // Arrow-like control codes become > and <, the bell becomes *. The 10 characters of the title,
  // 26 blanks and the 4 of the time fill the 40 columns of a face label; in the next line it is 2
  // + 34 + 4.
  EXPECT_EQ(all[2], ">Play<[2J*" + std::string(26, ' ') + "1:30");
  EXPECT_EQ(all[3], "??" + std::string(34, ' ') + "0:10");
}

TEST(LabelsCommand, TheNumbersNamedInTheOrderOfTheNumbersEachOnce) {
  Labels labels;
  EXPECT_EQ(labels.run({{"--number", "12"}, {"--number", "3"}, {"--number", "12"}}), 0)
      << labels.fake.err.str();
  const std::vector<std::string> all = lines(labels.fake.out.str());
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[1], "3   Am Ende des Sommers");  // the titles begin where those of 12 do
  // The literal is cut after each \x81 because the b and e that follow are hex digits and would be
  // read as part of the escape.
  EXPECT_EQ(all[3],
            "12  Abendrot \x81"
            "ber L\x81"
            "beck");
  EXPECT_EQ(all[5], "");
}

TEST(LabelsCommand, AFaceShowsWhatTheShelfKnowsOfTheTapeAndBlankTapesHaveLabelsToo) {
  Labels labels;
  // Tape 12 has a film in the demo and a line here, tape 99 has only the line. The numbers are
  // passed as 99, 12 and the labels still come out as 12, 99.
  labels.fake.files.files["kasso.tapes"] =
      "number,length,place,lent to,lent on,due,note\n"
      "12,3:00,Regal 2 \u2192 oben,,,,\n"
      "99,4:00,Kiste,,,,neu\n";
  EXPECT_EQ(labels.run({{"--kind", "face"}, {"--number", "99"}, {"--number", "12"}}), 0)
      << labels.fake.err.str();
  const std::vector<std::string> all = lines(labels.fake.out.str());
  ASSERT_GE(all.size(), 10u);
  // Tape 12 is 3:00 long and its film takes 1:34, which leaves 1:26. Tape 99 has no film, so it
  // has no title line and all of its 4:00 is left. The title line is 20 + 16 + 4 = 40 columns
  // wide. The shelf's note "neu" does not appear.
  const std::vector<std::string> expected = {
      std::string(40, '-'),
      "12",
      "Abendrot \x81"
      "ber L\x81"
      "beck" +
          std::string(16, ' ') + "1:34",
      "1:34 of 3:00, 1:26 left",
      "Regal 2 > oben",  // code page 437 has the arrow only at a control code
      std::string(40, '-'),
      "99",
      "0:00 of 4:00, 4:00 left",
      "Kiste",
      std::string(40, '-')};
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 10), expected);
}

TEST(LabelsCommand, RefusesWhatGivesNoLabelWithExit1AndPrintsNothing) {
  struct Case {
    const char* name;
    std::string catalogue;
    std::vector<std::pair<std::string, std::string>> values;
    const char* message;
  };
  // In the second case tape 3 exists and only 99 does not: one unknown number stops the whole run,
  // so no label for 3 may be printed either.
  const Case cases[] = {
      {"a catalogue without films", "", {}, "kasso.dat: no films and no tapes on the shelf"},
      {"a number no film has",
       kDemo,
       {{"--number", "3"}, {"--number", "99"}},
       "kasso.dat: no tape 99: no film has that number and the shelf does not know it"},
      {"a missing catalogue", "", {{"--pdf", "x.pdf"}}, "kasso.dat: no such file"},
  };
  for (const Case& c : cases) {
    Labels labels(c.catalogue);
    // The constructor has put an empty kasso.dat in place, and an empty catalogue gets a different
    // message from a missing one.
    if (std::string(c.name) == "a missing catalogue") labels.fake.files.files.clear();
    EXPECT_EQ(labels.run(c.values), 1) << c.name;
    EXPECT_EQ(labels.fake.out.str(), "") << c.name;
    EXPECT_NE(labels.fake.err.str().find(c.message), std::string::npos)
        << c.name << ": " << labels.fake.err.str();
    // Asks with count, since operator[] would create the entry that the test wants to be absent.
    EXPECT_EQ(labels.fake.files.files.count("x.pdf"), 0u) << c.name;
  }
}

TEST(LabelsCommand, RefusesOptionsThatDoNotFitWithExit2) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;
    const char* message;
  };
  // The layout cases sit close to a limit. Three labels of 72 mm reach 216 mm, just over the 215.9
  // mm of Letter; six of 52 mm need 312 mm, more than the 297 mm height of A4. The range for
  // --start follows the kind of label: 17 is one too many on a sheet of 16, and a sheet of faces
  // ends at 10.
  const Case cases[] = {
      {{{"--kind", "box"}}, {}, "unknown kind 'box'"},
      {{{"--start", "3"}}, {}, "--start is for label sheets"},
      {{{"--paper", "a4"}}, {}, "--paper is for label sheets"},
      {{{"--pdf", "x.pdf"}}, {"--utf8"}, "--utf8 is for the line printer"},
      {{{"--pdf", "x.pdf"}, {"--paper", "legal"}}, {}, "unknown paper 'legal'"},
      {{{"--pdf", "x.pdf"}, {"--layout", "2x5"}}, {}, "'2x5' is no layout"},
      {{{"--pdf", "x.pdf"}, {"--layout", "2x5,0x52,0,0,70,52"}}, {}, "must be more than 0"},
      {{{"--pdf", "x.pdf"}, {"--layout", "3x5,72x52,0,0,72,52"}, {"--paper", "letter"}},
       {},
       "the layout does not fit Letter paper: the labels reach 216 mm across a page 215.9 mm "
       "wide"},
      {{{"--pdf", "x.pdf"}, {"--layout", "2x6,70x52,0,0,70,52"}}, {}, "does not fit A4 paper"},
      {{{"--pdf", "x.pdf"}, {"--start", "17"}},
       {},
       "--start '17' is no label of the sheet; give 1 to 16"},
      {{{"--pdf", "x.pdf"}, {"--kind", "face"}, {"--start", "0"}}, {}, "give 1 to 10"},
      {{{"--pdf", "x.pdf"}, {"--start", "2x"}}, {}, "--start '2x'"},
  };
  for (const Case& c : cases) {
    Labels labels;
    EXPECT_EQ(labels.run(c.values, c.flags), 2) << c.message;
    EXPECT_NE(labels.fake.err.str().find(c.message), std::string::npos)
        << c.message << ": " << labels.fake.err.str();
    // Options are refused before anything is written, to out or to the PDF.
    EXPECT_EQ(labels.fake.out.str(), "") << c.message;
    EXPECT_EQ(labels.fake.files.files.count("x.pdf"), 0u) << c.message;
  }
}

TEST(LabelsCommand, WritesPrinterBytesOrAPdfToATerminalOnlyAsUtf8OrToAFile) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;
    int status;
  };
  // Only what would reach the terminal itself is refused: printer bytes and a PDF on "-". UTF-8
  // text passes, and so does a PDF that goes to a file although out is a terminal.
  for (const Case& c : {Case{{}, {}, 2}, Case{{{"--pdf", "-"}}, {}, 2}, Case{{}, {"--utf8"}, 0},
                        Case{{{"--pdf", "x.pdf"}}, {}, 0}}) {
    Labels labels;
    labels.fake.ports.outIsTerminal = true;
    EXPECT_EQ(labels.run(c.values, c.flags), c.status) << labels.fake.err.str();
    // An equality of two conditions: the message has to name the terminal when the run is refused
    // and must not when it succeeds.
    EXPECT_EQ(labels.fake.err.str().find("terminal") != std::string::npos, c.status == 2);
  }
}

TEST(LabelsCommand, APdfIsWrittenWholeOrNotAtAll) {
  Labels labels;
  labels.fake.files.files["spine.pdf"] = "the old one";
  EXPECT_EQ(labels.run({{"--pdf", "spine.pdf"}, {"--start", "5"}}), 0) << labels.fake.err.str();
  ASSERT_EQ(labels.canvases, 1);
  // With --start 5 the first sheet of 16 has room for 12 labels, the second takes 16 and the third
  // the remaining 2 of the 30.
  EXPECT_EQ(labels.canvas.pages.size(), 3u);  // 4 used, 30 labels: 12 + 16 + 6
  // rfind with position 0 can match only at the very start, so this asks whether the file begins
  // with the text.
  EXPECT_EQ(labels.fake.files.files["spine.pdf"].rfind("%PDF recorded\n1\n", 0), 0u);
  EXPECT_EQ(labels.fake.files.saved, std::vector<std::string>{"spine.pdf"});

  // A disk that fills keeps the old file and says so.
  Labels full;
  // The old content has to be there before the run, or the check could not tell a file that was
  // kept from one that was never written.
  full.fake.files.files["spine.pdf"] = "the old one";
  full.fake.files.writeFault = testing::FakeFileSystem::Fault{100, 61};
  EXPECT_EQ(full.run({{"--pdf", "spine.pdf"}}), 1);
  EXPECT_EQ(full.fake.files.files["spine.pdf"], "the old one");
  EXPECT_NE(full.fake.err.str().find("kasso labels: spine.pdf: "), std::string::npos)
      << full.fake.err.str();

  Labels broken;
  // Here the drawing fails and not the disk. No spine.pdf existed, so none may appear, not even an
  // empty one.
  broken.canvas.fails = true;
  EXPECT_EQ(broken.run({{"--pdf", "spine.pdf"}}), 1);
  EXPECT_EQ(broken.fake.files.files.count("spine.pdf"), 0u);

  Labels out;
  EXPECT_EQ(out.run({{"--pdf", "-"}}), 0);
  EXPECT_EQ(out.fake.out.str().rfind("%PDF recorded\n", 0), 0u);
}

TEST(LabelsCommand, SheetsOnTheSystemsPaperUnlessOneIsNamed) {
  struct Case {
    std::optional<std::string> papersize;
    std::optional<std::string> file;  // /etc/papersize
    std::optional<std::string> paper;
    double height;  // of the first page, in points
  };
  // Points are 1/72 inch: 297 mm / 25.4 * 72 gives 841.89, and the 11 inches of Letter give 792.
  const double a4 = 841.89, letter = 792;
  // The cases fix the order of precedence: --paper wins over PAPERSIZE, PAPERSIZE over
  // /etc/papersize, and A4 is used when none is set. An unknown name in PAPERSIZE falls back to A4
  // with a message and status 0, while the same name given to --paper ends with status 2.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, a4},
      {std::nullopt, "letter\n", std::nullopt, letter},
      {"a4", "letter\n", std::nullopt, a4},
      {"letter", std::nullopt, "a4", a4},
      {"legal", std::nullopt, std::nullopt, a4},
  };
  for (const Case& c : cases) {
    Labels labels;
    if (c.papersize) labels.fake.environment["PAPERSIZE"] = *c.papersize;
    if (c.file) labels.fake.files.files["/etc/papersize"] = *c.file;
    std::vector<std::pair<std::string, std::string>> values{{"--pdf", "x.pdf"}};
    if (c.paper) values.emplace_back("--paper", *c.paper);
    EXPECT_EQ(labels.run(values), 0) << labels.fake.err.str();
    ASSERT_EQ(labels.canvases, 1);
    EXPECT_NEAR(labels.canvas.pages.at(0).second, c.height, 0.01)
        << c.papersize.value_or("-") << " " << c.file.value_or("-");
    // An empty optional compares unequal to any text, so the message is expected in the last case
    // only.
    EXPECT_EQ(labels.fake.err.str().find("legal") != std::string::npos, c.papersize == "legal");
  }
}

}  // namespace
}  // namespace kasso
