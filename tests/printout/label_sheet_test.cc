/*
 * Follows a sheet layout from its text to labels on pages. parseLayout reads the text,
 * layoutProblem judges the result against a paper, labelPlace and pagesNeeded turn a start slot
 * and a label's index into pages and positions, and drawLabelSheets puts the labels on a canvas.
 * Reading and judging are separate steps: a layout of 0 columns parses and is refused only by
 * layoutProblem. Layouts count in millimetres from the top left, the canvas in points.
 */
#include "printout/label_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "support/recording_canvas.h"

namespace kasso {
namespace {

TEST(LabelSheet, ReadsALayoutInMillimetresAndRefusesOtherTexts) {
  // The order is columns x rows, label width x height, left and top margin, then horizontal and
  // vertical pitch, the pitch running from one label's edge to the same edge of the next.
  EXPECT_EQ(parseLayout("2x5,70x52,23.3,18.5,93.1,52"),
            (SheetLayout{2, 5, 70, 52, 23.3, 18.5, 93.1, 52, false}));
  EXPECT_EQ(parseLayout("1X16,145X17,32.5,12.5,0,17"),
            (SheetLayout{1, 16, 145, 17, 32.5, 12.5, 0, 17, false}));
  // The refused texts have a field too few or too many, an empty field, a fraction as a count, a
  // unit after a number, or an exponent such as 7e1.
  for (const char* text : {"", "2x5", "2x5,70x52,23.3,18.5,93.1", "2x5,70x52,23.3,18.5,93.1,52,1",
                           "2*5,70x52,0,0,70,52", "2x5,70,0,0,70,52", "2.5x5,70x52,0,0,70,52",
                           "2x5,70x52,0,0,70,52mm", "2x5,70x52,0,,70,52", "2x5,7e1x52,0,0,70,52"})
    EXPECT_FALSE(parseLayout(text)) << text;
}

TEST(LabelSheet, NamesWhatIsWrongWithALayoutOnItsPaper) {
  struct Case {
    const char* layout;
    const Paper& paper;
    const char* problem;  // "" for none
  };
  // The reach is margin + (count - 1) * pitch + size: three columns give 1 + 2 * 70 + 70 = 211 mm,
  // six rows 5 * 52 + 52 = 312 mm. The row of 100000 columns would take only 100 mm, so nothing
  // but the limit on the count can refuse it.
  const Case cases[] = {
      {"2x5,70x52,23.3,18.5,93.1,52", kA4, ""},
      {"3x8,70x37.125,0,0,70,37.125", kA4, ""},  // edge to edge
      {"0x5,70x52,0,0,70,52", kA4, "must be more than 0"},
      {"2x5,0x52,0,0,70,52", kA4, "must be more than 0"},
      {"2x5,70x-1,0,0,70,52", kA4, "must be more than 0"},
      {"2x5,70x52,-1,0,70,52", kA4, "must be more than 0"},
      {"2x5,70x52,0,0,60,52", kA4, "horizontal pitch is less"},
      {"2x5,70x52,0,0,70,50", kA4, "vertical pitch is less"},
      {"1x5,70x52,0,0,0,52", kA4, ""},  // one column: its pitch does not matter
      {"100000x100000,0.001x0.001,0,0,0.001,0.001", kA4, "at most 1000 columns"},
      {"3x5,70x52,1,0,70,52", kA4, "reach 211 mm across a page 210 mm wide"},
      {"2x6,70x52,0,0,70,52", kA4, "reach 312 mm down a page 297 mm high"},
      {"2x5,77.6x46.91,28.22,21.34,83.24,46.91", kLetter, ""},
      {"3x1,72x10,0,0,72,10", kLetter, "reach 216 mm across a page 215.9 mm wide"},
  };
  for (const Case& c : cases) {
    // Each row has to parse, since the result is dereferenced unchecked; texts that do not parse
    // belong in the test above.
    const std::string problem = layoutProblem(*parseLayout(c.layout), c.paper);
    // No problem is compared as a whole, because find("") succeeds in every string and would let
    // any message pass.
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, "") << c.layout;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.layout << ": " << problem;
    }
  }
}

TEST(LabelSheet, EveryBuiltInLayoutFitsItsPaperAndEachKindHasOnePerPaper) {
  for (const BuiltInLayout& layout : builtInLayouts()) {
    const Paper paper = *paperNamed(layout.paper);
    EXPECT_EQ(layoutProblem(layout.layout, paper), "") << layout.sheets;
    // Addresses are compared, so the lookup must return the very entry of the table. A second
    // entry for the same kind and paper would fail here, as the lookup can return only one of
    // them.
    EXPECT_EQ(&builtInLayout(layout.kind, paper), &layout) << layout.sheets;
  }
  EXPECT_EQ(builtInLayout(LabelKind::Spine, kA4).layout.labelsPerSheet(), 16);
  EXPECT_EQ(builtInLayout(LabelKind::Face, kA4).layout.labelsPerSheet(), 10);
}

TEST(LabelSheet, TheStartSkipsTheUsedLabelsOfTheFirstSheet) {
  const SheetLayout layout = *parseLayout("2x5,70x52,23.3,18.5,93.1,52");
  // The start counts from 1 and the label from 0, so the slot is start - 1 + label. Start 5 and
  // label 6 give slot 10, which on sheets of ten is the first place of page 1.
  const LabelPlace first = labelPlace(layout, 1, 0);
  EXPECT_EQ(first.page, 0);
  EXPECT_DOUBLE_EQ(first.x, 23.3);
  EXPECT_DOUBLE_EQ(first.y, 18.5);
  // Along the rows: the 5th label of a sheet of two columns is in the third row, left.
  const LabelPlace fifth = labelPlace(layout, 5, 0);
  EXPECT_EQ(fifth.page, 0);
  EXPECT_DOUBLE_EQ(fifth.x, 23.3);
  EXPECT_DOUBLE_EQ(fifth.y, 18.5 + 2 * 52);
  EXPECT_DOUBLE_EQ(labelPlace(layout, 5, 1).x, 23.3 + 93.1);
  EXPECT_EQ(labelPlace(layout, 5, 6).page, 1);  // the 11th slot
  struct Case {
    int start;
    std::size_t labels;
    int pages;
  };
  // The used labels count as filled slots: start 10 with 21 labels takes 9 + 21 = 30 slots, three
  // sheets, and start 5 with 7 labels takes 11, two sheets. Without labels there is no page at
  // all.
  for (const Case c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{1, 10, 1}, Case{1, 11, 2}, Case{5, 6, 1},
                       Case{5, 7, 2}, Case{10, 1, 1}, Case{10, 21, 3}})
    EXPECT_EQ(pagesNeeded(layout, c.start, c.labels), c.pages)
        << "start " << c.start << ", " << c.labels << " labels";
}

TEST(LabelSheet, TheSystemsPaperIsPapersizeElseTheFirstWordOfThePaperFile) {
  // The first argument wins unless it is missing or empty. In the file's text a # hides the rest
  // of its line, and blank lines are passed over.
  EXPECT_EQ(systemPaperName("letter", "a4\n"), "letter");
  EXPECT_EQ(systemPaperName("", "a4\n"), "a4");
  EXPECT_EQ(systemPaperName(std::nullopt, "# the paper\n\n  letter  # US\n"), "letter");
  EXPECT_EQ(systemPaperName(std::nullopt, "# nothing\n"), "");
  EXPECT_EQ(systemPaperName(std::nullopt, std::nullopt), "");
  EXPECT_EQ(paperNamed("A4")->width, 210);
  EXPECT_EQ(paperNamed("Letter")->height, 279.4);
  EXPECT_FALSE(paperNamed("legal"));
}

TEST(LabelSheet, DrawsEachTapesLabelAtItsPlaceOnItsPage) {
  std::vector<LabelTape> tapes;
  for (int number = 1; number <= 3; ++number) {
    const std::string text = std::to_string(number);
    tapes.push_back({text, text, {{"Film " + text, "1:30"}}, 90, 0, std::nullopt, ""});
  }
  testing::RecordingCanvas canvas;
  const SheetLayout layout = *parseLayout("1x2,100x30,10,20,100,40");
  // Two labels a sheet, starting at the second: tape 1 stands on page 0 at 20 + 40 = 60 mm, tape 2
  // on page 1 at 20 mm and tape 3 below it at 60 mm.
  drawLabelSheets(canvas, LabelKind::Spine, tapes, {}, layout, kA4, 2);
  ASSERT_EQ(canvas.pages.size(), 2u);  // the second label of the first sheet, then a sheet
  // A4 in points: 210 * 72 / 25.4 = 595.276.
  EXPECT_NEAR(canvas.pages[0].first, 595.276, 0.001);
  EXPECT_NEAR(canvas.pages[0].second, 841.89, 0.001);
  EXPECT_EQ(canvas.boxes, 0);
  constexpr double kPoints = 72 / 25.4;
  const double margin = labelMargin(LabelKind::Spine, layout);
  struct Expected {
    const char* text;
    int page;
    double top;  // of the label, in millimetres
  };
  for (const Expected e : {Expected{"1", 0, 60}, Expected{"Film 1", 0, 60}, Expected{"2", 1, 20},
                           Expected{"3", 1, 60}}) {
    // Whole texts are compared, so the number "1" is not mistaken for a part of "Film 1".
    const auto found =
        std::find_if(canvas.texts.begin(), canvas.texts.end(),
                     [&](const testing::RecordingCanvas::Text& t) { return t.text == e.text; });
    ASSERT_NE(found, canvas.texts.end()) << e.text;
    EXPECT_EQ(found->page, e.page) << e.text;
    // The 1e-9 takes up rounding from the change of millimetres into points, for a text that
    // begins exactly at the margin.
    EXPECT_GE(found->x, (10 + margin) * kPoints - 1e-9) << e.text;
    EXPECT_GE(found->y, (e.top + margin) * kPoints - 1e-9) << e.text;
    EXPECT_LE(found->y, (e.top + 30 - margin) * kPoints) << e.text;
  }
}

}  // namespace
}  // namespace kasso
