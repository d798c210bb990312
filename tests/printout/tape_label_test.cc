/*
 * Lays out spines, faces and cards and compares the wording, order, size and position of the
 * placed texts, then checks cutToFit and labelText by themselves. A made-up measure takes the
 * place of real fonts, so every expected width and height can be worked out by hand. Most layouts
 * stand in one table, walked by a single test that also holds each text inside its box; the tests
 * after it look at positions the table does not state.
 */
#include "printout/tape_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kasso {
namespace {

// Every character a tenth of the size wide (bold ones too), and a line a tenth of the size
// high: at size 10 a character and a line are one unit each.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}
const Measure kMeasure = [](std::string_view text, const TextStyle& style) {
  return TextExtent{static_cast<double>(characters(text)) * style.size / 10, style.size / 10};
};

// Titles begin at size 10 and may shrink in steps of 1 down to 6, which is where the 9 and the 6
// among the expected sizes come from.
LabelType testType() {
  LabelType type;
  type.numberSize = 20;
  type.textSize = 10;
  type.smallest = 6;
  type.headingSize = 6;
  type.step = 1;
  return type;
}

// A label's total comes from the minutes given here and is not added up from the films' times: 589
// prints as 9:49. Likewise unknown must be given by hand for films whose time is empty.
LabelTape tape(std::string number, std::vector<LabelFilm> films, std::int64_t minutes,
               int unknown = 0, std::optional<std::int64_t> length = std::nullopt,
               std::string place = "") {
  return {number, number, std::move(films), minutes, unknown, length, std::move(place)};
}

// Joined with middle dots the titles are 47 characters. A spine 50 wide has 44 left beside "12" at
// size 20 (4) and the gap (2): 47 at size 10 is too wide, 42.3 at size 9 fits.
const std::vector<LabelFilm> kFive = {{"Alien", "1:57"},
                                      {"Brazil", "2:22"},
                                      {"Casablanca", "1:42"},
                                      {"Dune", "2:17"},
                                      {"Eraserhead", "1:29"}};
// 52 characters, 31.2 wide even at size 6, so it is cut in every box here. On the face 30 wide,
// the 39 characters kept and the ellipsis take 24 of the 26 that the time leaves.
const std::string kLong = "Der Herr der Ringe: Die Gef\u00E4hrten (Extended Edition)";

struct Case {
  const char* name;
  LabelKind kind;
  LabelTape tape;
  LabelBox box;
  std::vector<std::string> texts;  // top to bottom, column by column
  std::vector<double> sizes;       // of the texts, where the case is about them
};

// Heights decide as much as widths. In a face 5 high the number takes 2, and the 3 left hold five
// lines of 0.6 at size 6: three films, the "+2" and the total. In one 2.5 high the 0.5 below the
// number is less than a line, so the number stands alone. A spine 0.5 high is lower than any line
// and gets no text.
const Case kCases[] = {
    {"a spine of one film",
     LabelKind::Spine,
     tape("7", {{"Alien", "1:57"}}, 117),
     {40, 2},
     {"7", "Alien"},
     {20, 10}},
    {"a spine whose titles fit only smaller",
     LabelKind::Spine,
     tape("12", kFive, 589),
     {50, 2},
     {"12", "Alien \u00B7 Brazil \u00B7 Casablanca \u00B7 Dune \u00B7 Eraserhead"},
     {20, 9}},
    {"a spine of more titles than fit: the rest counted",
     LabelKind::Spine,
     tape("12", kFive, 589),
     {30, 2},
     {"12", "Alien \u00B7 Brazil \u00B7 Casablanca \u00B7 Dune \u00B7 +1"},
     {20, 6}},
    {"a spine whose first title is too long even at the smallest size",
     LabelKind::Spine,
     tape("3", {{kLong, "3:48"}, {"Dune", "2:17"}}, 365),
     {20, 2},
     {"3", "Der Herr der Ringe:\u2026 \u00B7 +1"},
     {20, 6}},
    {"a spine of a blank tape: its number",
     LabelKind::Spine,
     tape("99", {}, 0, 0, 240),
     {40, 2},
     {"99"},
     {}},
    {"a spine too low for the smallest type: nothing crosses its edge",
     LabelKind::Spine,
     tape("7", {{"Alien", "1:57"}}, 117),
     {40, 0.5},
     {},
     {}},
    {"a face too small for its films and their count: the lines that fit",
     LabelKind::Face,
     tape("12", kFive, 589),
     {30, 2.5},
     {"12"},
     {}},
    {"a face of one film",
     LabelKind::Face,
     tape("7", {{"Alien", "1:57"}}, 117),
     {30, 8},
     {"7", "Alien", "1:57", "Total 1:57"},
     {20, 10, 10, 10}},
    {"a face with the tape's length and place",
     LabelKind::Face,
     tape("7", {{"Alien", "1:57"}}, 117, 0, 180, "Regal 2"),
     {30, 8},
     {"7", "Alien", "1:57", "1:57 of 3:00, 1:03 left", "Regal 2"},
     {}},
    {"a face of a tape filled past its length",
     LabelKind::Face,
     tape("7", {{"Alien", "1:57"}, {"Brazil", "2:22"}}, 259, 0, 240),
     {30, 8},
     {"7", "Alien", "1:57", "Brazil", "2:22", "4:19 of 4:00, 0:19 over"},
     {}},
    {"a face with a film of unknown length",
     LabelKind::Face,
     tape("7", {{"Alien", "1:57"}, {"Brazil", ""}}, 117, 1),
     {40, 8},
     {"7", "Alien", "1:57", "Brazil", "Total 1:57 and 1 film of unknown length"},
     {}},
    {"a face of a blank tape on the shelf",
     LabelKind::Face,
     tape("99", {}, 0, 0, 240, "Regal 1"),
     {30, 8},
     {"99", "0:00 of 4:00, 4:00 left", "Regal 1"},
     {}},
    {"a face whose long title is set smaller and then cut",
     LabelKind::Face,
     tape("3", {{kLong, "3:48"}}, 228),
     {30, 8},
     {"3", "Der Herr der Ringe: Die Gef\u00E4hrten (Exte\u2026", "3:48", "Total 3:48"},
     {20, 6, 10, 10}},
    {"a face of more films than fit: the rest counted",
     LabelKind::Face,
     tape("12", kFive, 589),
     {30, 5},
     {"12", "Alien", "1:57", "Brazil", "2:22", "Casablanca", "1:42", "+2", "Total 9:49"},
     {20, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"a card: its heading, every film in columns where needed",
     LabelKind::Card,
     tape("12", kFive, 589),
     {40, 4.4},
     {"kasso.dat", "2027-01-03", "12", "Alien", "1:57", "Brazil", "2:22", "Casablanca", "1:42",
      "Dune", "2:17", "Eraserhead", "1:29", "Total 9:49"},
     {6, 6, 20, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
};

TEST(TapeLabel, ShowsTheTextsOfItsKindAndCutsWhereTheyDoNotFit) {
  LabelWords words;
  // Every kind is given the catalogue and the date, but only the card expects them; a spine or
  // face that showed them would fail its comparison.
  words.catalogue = "kasso.dat";
  words.date = "2027-01-03";
  for (const Case& c : kCases) {
    const std::vector<PlacedText> placed =
        layOutLabel(c.kind, c.tape, c.box, testType(), words, kMeasure);
    std::vector<std::string> texts;
    std::vector<double> sizes;
    for (const PlacedText& text : placed) {
      texts.push_back(text.text);
      sizes.push_back(text.style.size);
      // Never over the edge.
      const TextExtent extent = kMeasure(text.text, text.style);
      EXPECT_GE(text.x, 0) << c.name << ": " << text.text;
      EXPECT_GE(text.y, 0) << c.name << ": " << text.text;
      // A text may end exactly on the edge; the small allowance is for rounding in sums of tenths.
      EXPECT_LE(text.x + extent.width, c.box.width + 1e-6) << c.name << ": " << text.text;
      EXPECT_LE(text.y + extent.height, c.box.height + 1e-6) << c.name << ": " << text.text;
    }
    // Whole lists are compared, so a text too many or out of order fails as well as a wrong one.
    EXPECT_EQ(texts, c.texts) << c.name;
    if (!c.sizes.empty()) {
      EXPECT_EQ(sizes, c.sizes) << c.name;
    }
  }
}

TEST(TapeLabel, TheSpinesOfARunBeginTheirTitlesAtOnePlace) {
  const std::vector<LabelTape> tapes = {tape("7", {{"Alien", "1:57"}}, 117),
                                        tape("123", {{"Brazil", "2:22"}}, 142)};
  LabelType type = testType();
  // The room is that of the widest number in the run and has to be in the type before any label is
  // laid out. "7" is only 2 wide, yet its title also begins at 6 + 2 = 8.
  type.numberRoom = spineNumberRoom(tapes, {40, 2}, type, kMeasure);
  EXPECT_EQ(type.numberRoom, 6);  // "123" at size 20
  for (const LabelTape& each : tapes) {
    const std::vector<PlacedText> placed =
        layOutLabel(LabelKind::Spine, each, {40, 2}, type, {}, kMeasure);
    ASSERT_EQ(placed.size(), 2u) << each.number;
    EXPECT_EQ(placed[1].x, 8) << each.number;  // the room and the gap of two at size 10
  }
}

TEST(TapeLabel, ACardSetsItsFilmsColumnByColumn) {
  LabelWords words;
  const std::vector<PlacedText> placed =
      layOutLabel(LabelKind::Card, tape("12", kFive, 589), {40, 3.8}, testType(), words, kMeasure);
  std::vector<std::pair<double, double>> titles;  // x, y of Alien, Brazil, Casablanca
  for (const PlacedText& text : placed) {
    // Times, number and heading are left out. The indices below rely on the titles coming in the
    // order of the films.
    if (text.text == "Alien" || text.text == "Brazil" || text.text == "Casablanca")
      titles.emplace_back(text.x, text.y);
  }
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0].first, titles[1].first);
  EXPECT_LT(titles[0].second, titles[1].second);
  // Casablanca no longer fits under Brazil: it moves right into the next column and back up to
  // Alien's height.
  EXPECT_GT(titles[2].first, titles[1].first);
  EXPECT_EQ(titles[2].second, titles[0].second);
}

TEST(TapeLabel, AFaceSetsEachRealTimeAtTheRightOfItsTitlesLine) {
  const std::vector<PlacedText> placed = layOutLabel(
      LabelKind::Face, tape("7", {{"Alien", "1:57"}}, 117), {30, 8}, testType(), {}, kMeasure);
  // In order: the number, the title, its time and the total.
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[1].y, placed[2].y);
  EXPECT_EQ(placed[2].x + 4, 30);  // "1:57" at size 10 ends at the box's right
  EXPECT_GT(placed[3].y, placed[1].y);
}

TEST(LabelText, CutsBetweenCharactersAndShowsControlsAsGlyphs) {
  const TextStyle style{10, false};
  EXPECT_EQ(cutToFit("Gr\u00FC\u00DFe aus M\u00FCnchen", 6, style, kMeasure, "\u2026"),
            "Gr\u00FC\u00DFe\u2026");
  EXPECT_EQ(cutToFit("Kurz", 6, style, kMeasure, "\u2026"), "Kurz");
  // The ellipsis by itself is 1 wide and does not fit into 0.5, so nothing is left.
  EXPECT_EQ(cutToFit("Sehr lang", 0.5, style, kMeasure, "\u2026"), "");
  // A blank before the cut goes: "Gruß aus" cut after the blank is "Gruß…", not "Gruß …".
  EXPECT_EQ(cutToFit("Gru\u00DF aus", 6, style, kMeasure, "\u2026"), "Gru\u00DF\u2026");
  // Bytes 01 and 7F get the glyphs that code page 437 shows for them; the control U+009B, the
  // direction mark U+202E and the stray byte FF each become one "?". The literal is split so that
  // "B" is not read as part of \xAE.
  EXPECT_EQ(labelText("\x01 A\x7F\xC2\x9B\xE2\x80\xAE"
                      "B\xFF"),
            "\u263A A\u2302??B?");
}

}  // namespace
}  // namespace kasso
