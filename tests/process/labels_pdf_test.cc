// kasso labels --pdf as a user meets the sheets: the real binary's PDF read by poppler's tools
// (pdfinfo, pdftotext -bbox-layout, pdffonts, pdftoppm), each word inside its label.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "printout/label_sheet.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace kasso {
namespace {

using testing::fileBytes;
using testing::shellQuote;

const std::string kKasso = shellQuote(KASSO_BINARY);
const std::string kDemo = KASSO_SOURCE_DIR "/demo/kasso.dat";
// Points to a millimetre: the 210 mm width of A4 gives 210 * 72 / 25.4 = 595.276, the figure
// pdfinfo prints.
constexpr double kPoints = 72 / 25.4;

struct Rectangle {
  double left, top, right, bottom;  // in points

  bool holds(const Rectangle& inner, double slack = 0.01) const {
    return inner.left >= left - slack && inner.top >= top - slack && inner.right <= right + slack &&
           inner.bottom <= bottom + slack;
  }
};

struct Word {
  int page;
  Rectangle box;
  std::string text;
};

// A word of pdftotext's XHTML as text: its five entities replaced.
std::string unescaped(std::string text) {
  // "&amp;" comes last: replaced first, it would turn "&amp;lt;" into "&lt;" and then wrongly into
  // "<".
  for (const auto& [entity, character] :
       {std::pair{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    // The step past each replaced character keeps a new "&" from being read as the start of
    // another entity.
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
      text.replace(at, std::strlen(entity), character);
  }
  return text;
}

class LabelSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"}) {
      // "command -v" prints nothing for a tool it cannot find; the skip in SetUp then keeps the
      // test body from running.
      if (testing::runShell(std::string("command -v ") + tool).empty())
        GTEST_SKIP() << tool << " is not installed (poppler-utils)";
    }
    // Each test works on its own copy, as some write another catalogue over kasso.dat.
    std::filesystem::copy_file(kDemo, dir_.path + "/kasso.dat");
  }

  // Runs kasso labels with the words in the scratch directory; its exit status.
  int labels(const std::string& words) {
    // The words go into the shell unquoted, so a test can add a redirection or a second command;
    // the status and the errors file then belong to the last command. The status is read as the
    // first thing on standard output, so kasso itself must print nothing there.
    const std::string said = testing::runShell("cd " + shellQuote(dir_.path) + " && " + kKasso +
                                               " labels " + words + " 2>errors; echo $?");
    return std::stoi(said);
  }
  std::string run(const std::string& command) {
    return testing::runShell("cd " + shellQuote(dir_.path) + " && " + command);
  }
  std::string errors() { return fileBytes(dir_.path + "/errors"); }

  // Every word of the PDF with its page and box, as pdftotext -bbox-layout gives them.
  std::vector<Word> words(const std::string& pdf) {
    const std::string html = run("pdftotext -bbox-layout " + pdf + " -");
    std::vector<Word> all;
    // The first "<page " raises this to 0, so pages count from 0 as in LabelPlace.
    int page = -1;
    for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
      if (html.compare(at, 6, "<page ") == 0) ++page;
      if (html.compare(at, 6, "<word ") != 0) continue;
      const auto number = [&](const char* name) {
        // Skips the name and the two characters =" to the first digit; stod stops by itself at the
        // closing quote.
        const std::size_t value = html.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
        return std::stod(html.substr(value));
      };
      const std::size_t start = html.find('>', at) + 1;
      all.push_back({page,
                     {number("xMin"), number("yMin"), number("xMax"), number("yMax")},
                     unescaped(html.substr(start, html.find("</word>", start) - start))});
    }
    return all;
  }

  testing::ScratchDirectory dir_{"kasso-labels"};
};

// The rectangles of the labels on their pages, in points: the whole label, and the label less
// its margin, where all its text must be.
struct LabelRectangles {
  // The three vectors run in parallel: index i is the i-th label printed, which for the demo is
  // tape i + 1.
  std::vector<int> pages;
  std::vector<Rectangle> whole, inner;
};

LabelRectangles rectangles(LabelKind kind, const Paper& paper, int start, std::size_t count) {
  const SheetLayout& layout = builtInLayout(kind, paper).layout;
  const double margin = labelMargin(kind, layout);
  LabelRectangles all;
  for (std::size_t index = 0; index < count; ++index) {
    // The places come from the program's own layout functions, so the tests hold the PDF to the
    // layout, not the layout to a real sheet. start counts from 1, the top left label of the first
    // sheet.
    const LabelPlace place = labelPlace(layout, start, index);
    all.pages.push_back(place.page);
    all.whole.push_back({place.x * kPoints, place.y * kPoints, (place.x + layout.width) * kPoints,
                         (place.y + layout.height) * kPoints});
    all.inner.push_back({(place.x + margin) * kPoints, (place.y + margin) * kPoints,
                         (place.x + layout.width - margin) * kPoints,
                         (place.y + layout.height - margin) * kPoints});
  }
  return all;
}

// The heading of a card: the catalogue's name and the date.
bool heading(const std::string& word) {
  // A date is known by its shape alone, such as 2024-05-17; the length is tested first, so the
  // indexing stays within the word.
  return word == "kasso.dat" ||
         (word.size() == 10 && word[4] == '-' && word[7] == '-' && std::isdigit(word[0]));
}

// Every word lies inside one label less its margin, and the first word of the label of the
// demo's tape N (from the top left, below a card's heading) is N.
void expectEachWordOnItsTapesLabel(const std::vector<Word>& words, const LabelRectangles& labels) {
  // The pointers refer into words, and null marks a label on which no word but a heading was
  // found.
  std::vector<const Word*> first(labels.inner.size(), nullptr);
  for (const Word& word : words) {
    std::size_t label = 0;
    // A word that reaches into the margin or across two labels is held by none, so the search runs
    // to the end and the assertion below fails.
    while (label < labels.inner.size() &&
           !(labels.pages[label] == word.page && labels.inner[label].holds(word.box)))
      ++label;
    ASSERT_LT(label, labels.inner.size())
        << "'" << word.text << "' on page " << word.page + 1 << " at " << word.box.left << ","
        << word.box.top << " lies in no label";
    const Word*& top = first[label];
    if (heading(word.text)) continue;
    // Tops less than a point apart count as one line, where the leftmost word wins. With the best
    // so far at top 100, left 50, a word at top 100.6, left 20 replaces it, though it lies
    // slightly lower.
    if (!top || word.box.top < top->box.top - 1 ||
        (word.box.top < top->box.top + 1 && word.box.left < top->box.left))
      top = &word;
  }
  for (std::size_t label = 0; label < first.size(); ++label) {
    ASSERT_NE(first[label], nullptr) << "label " << label + 1 << " is empty";
    EXPECT_EQ(first[label]->text, std::to_string(label + 1)) << "label " << label + 1;
  }
}

// The pages of the PDF rendered in grey at 20 dots to the inch: no dark pixel lies outside
// the labels (a pixel's worth of slack), and there are dark pixels.
void expectNoInkOutsideTheLabels(const std::string& pgm, int page, const LabelRectangles& labels) {
  std::istringstream in(pgm);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  // Exactly one blank byte ends the header. The pixels are then read raw, since >> would swallow
  // those that happen to look like blanks.
  in.get();
  ASSERT_EQ(magic, "P5");
  const std::string pixels((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
  constexpr double kDot = 72.0 / 20;
  int ink = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Without the cast a white pixel, 255, would be negative where char is signed and count as
      // ink.
      if (static_cast<unsigned char>(pixels[y * width + x]) > 160) continue;
      ++ink;
      // A pixel covers 72 / 20 = 3.6 points, so column 10 spans 36 to 39.6.
      const Rectangle dot{x * kDot, y * kDot, (x + 1) * kDot, (y + 1) * kDot};
      bool inside = false;
      for (std::size_t label = 0; label < labels.whole.size() && !inside; ++label)
        inside = labels.pages[label] == page && labels.whole[label].holds(dot, kDot);
      EXPECT_TRUE(inside) << "ink at " << x << "," << y << " on page " << page + 1;
      // One stray pixel is enough; going on could report thousands.
      if (!inside) return;
    }
  }
  // A blank page would otherwise pass.
  EXPECT_GT(ink, 0) << "page " << page + 1;
}

TEST_F(LabelSheets, SpineLabelsFromTheFifthOfAnA4SheetOnWithTheirFontsEmbedded) {
  ASSERT_EQ(labels("--kind spine --pdf spine.pdf --start 5 --paper a4"), 0) << errors();
  const std::string info = run("pdfinfo spine.pdf");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;  // 12 + 16 + 2
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;

  // Starting at the fifth label leaves 12 of the first sheet's 16, so the 30 tapes end with two on
  // the third page.
  const LabelRectangles places = rectangles(LabelKind::Spine, kA4, 5, 30);
  const std::vector<Word> all = words("spine.pdf");
  expectEachWordOnItsTapesLabel(all, places);
  std::string text;
  for (const Word& word : all) text += word.text + " ";
  EXPECT_NE(text.find("12 Abendrot über Lübeck "), std::string::npos) << text;

  // Every font embedded: the "emb" column, fifth from the end, says yes.
  std::istringstream fonts(run("pdffonts spine.pdf | tail -n +3"));
  int count = 0;
  for (std::string line; std::getline(fonts, line); ++count) {
    std::istringstream columns(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    ASSERT_GE(words.size(), 6u) << line;
    // Counted from the end because a font's type, such as "CID TrueType", can be several words.
    EXPECT_EQ(words[words.size() - 5], "yes") << line;
  }
  EXPECT_GT(count, 0);

  for (int page = 0; page < 3; ++page) {
    run("pdftoppm -gray -r 20 -f " + std::to_string(page + 1) + " -l " + std::to_string(page + 1) +
        " spine.pdf page");
    std::string pgm;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path)) {
      // Found by its ending, as the number in the name depends on the page count, and removed so
      // that the next round sees only its own page.
      if (entry.path().extension() == ".pgm") {
        pgm = fileBytes(entry.path().string());
        std::filesystem::remove(entry.path());
      }
    }
    expectNoInkOutsideTheLabels(pgm, page, places);
  }
}

TEST_F(LabelSheets, FaceLabelsOnLetterAndCardsOnTheSystemsPaper) {
  ASSERT_EQ(labels("--kind face --pdf face.pdf --paper letter"), 0) << errors();
  EXPECT_NE(run("pdfinfo face.pdf").find("Pages:           3\n"), std::string::npos);
  EXPECT_NE(run("pdfinfo face.pdf").find("612 x 792 pts (letter)"), std::string::npos);
  expectEachWordOnItsTapesLabel(words("face.pdf"), rectangles(LabelKind::Face, kLetter, 1, 30));

  // No --paper: PAPERSIZE, as libpaper reads it.
  ASSERT_EQ(labels("--kind card --pdf card.pdf; PAPERSIZE=letter " + kKasso +
                   " labels --kind card --pdf card-letter.pdf"),
            0)
      << errors();
  expectEachWordOnItsTapesLabel(words("card-letter.pdf"),
                                rectangles(LabelKind::Card, kLetter, 1, 30));
  run("pdftoppm -gray -r 20 -f 1 -l 1 card-letter.pdf card");
  // pdftoppm pads the number to the width of the page count, so "01" holds while the cards fill
  // ten to 99 pages.
  expectNoInkOutsideTheLabels(fileBytes(dir_.path + "/card-01.pgm"), 0,
                              rectangles(LabelKind::Card, kLetter, 1, 30));
}

TEST_F(LabelSheets, TextTooLongIsSetSmallerAndCutInsideItsLabelWithEveryGlyph) {
  // The title is in code page 437 bytes. The literal is broken after \x81 because the "c" that
  // follows would be read as another hex digit.
  const std::string title =
      "Der Herr der Ringe: Die Gef\x84hrten und die R\x81"
      "ckkehr des K\x94nigs in der l\x84ngsten Fassung";
  std::ofstream(dir_.path + "/kasso.dat", std::ios::binary)
      << title << ",558,9:18,1\r\n\x01\xC9\xCD\xBB\xB0 \xE1,90,1:30,2\r\n";
  ASSERT_EQ(labels("--kind face --pdf face.pdf --paper a4"), 0) << errors();
  const std::vector<Word> all = words("face.pdf");
  expectEachWordOnItsTapesLabel(all, rectangles(LabelKind::Face, kA4, 1, 2));
  std::string text;
  for (const Word& word : all) text += word.text + " ";
  EXPECT_NE(text.find("Der Herr der Ringe: Die Gefährten"), std::string::npos) << text;
  EXPECT_NE(text.find("…"), std::string::npos) << text;
  EXPECT_NE(text.find("☺╔═╗░ ß"), std::string::npos) << text;
}

TEST_F(LabelSheets, EveryGlyphOfCodePage437ComesOutAsItself) {
  // Every byte a title can hold (not CR, LF, the comma, Ctrl-Z or the blanks), 24 to a film.
  std::string catalogue, glyphs;
  std::string title;
  for (int code = 1; code < 0xFF; ++code) {
    if (code == '\r' || code == '\n' || code == ',' || code == 0x1A || code == ' ') continue;
    title += static_cast<char>(code);
    // 249 codes remain, making ten titles of 24 and a last one of 9, which the test for 0xFE
    // closes.
    if (title.size() == 24 || code == 0xFE) {
      catalogue += title + ",90,1:30,1\r\n";
      glyphs += fromCp437(title);
      title.clear();
    }
  }
  std::ofstream(dir_.path + "/kasso.dat", std::ios::binary) << catalogue;
  ASSERT_EQ(labels("--kind card --pdf card.pdf --paper a4"), 0) << errors();
  std::string text;
  // Joined without blanks, so that the glyphs match in one run however pdftotext divides them into
  // words.
  for (const Word& word : words("card.pdf")) text += word.text;
  EXPECT_NE(text.find(glyphs), std::string::npos) << text;
  // Code page 437 has no ellipsis, so one could only come from a cut title.
  EXPECT_EQ(text.find("\u2026"), std::string::npos) << "no title was cut: " << text;
}

TEST_F(LabelSheets, APdfThatCannotBeWrittenIsAMessageAndLeavesNoFile) {
  EXPECT_EQ(labels("--pdf no/such/dir/spine.pdf"), 1);
  EXPECT_NE(errors().find("kasso labels: no/such/dir/spine.pdf: "), std::string::npos) << errors();
  EXPECT_EQ(testing::entriesIn(dir_.path), 2);  // kasso.dat and the errors
  // With "-" the PDF goes to standard output; the redirection keeps its bytes out of what labels()
  // reads as the status.
  EXPECT_EQ(labels("--pdf - > out.pdf"), 0) << errors();
  EXPECT_NE(run("pdfinfo out.pdf").find("Pages:           2\n"), std::string::npos);
}

}  // namespace
}  // namespace kasso
