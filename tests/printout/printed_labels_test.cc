#include "printout/printed_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kasso {
namespace {

LabelTape manyFilms() {
  LabelTape tape{"12", "12", {}, 0, 0, std::nullopt, ""};
  for (const char* title :
       {"Abendrot \u00FCber L\u00FCbeck", "Am Ende des Sommers", "Bahnhof Zoo bei Nacht",
        "Das Haus am Deich", "Der Kommissar und die M\u00F6we"})
    tape.films.push_back({title, "1:30"});
  tape.minutes = 450;
  return tape;
}

TEST(PrintedLabels, ASpineIsOneLineOfItsWidthTheRestCounted) {
  const std::vector<std::string> lines = printerLabelLines(LabelKind::Spine, manyFilms(), {});
  ASSERT_EQ(lines.size(), 1u);
  // Code page 437: ü as 0x81, the middle dot as 0xFA.
  EXPECT_EQ(lines[0],
            "12  Abendrot \x81"
            "ber L\x81"
            "beck \xFA Am Ende des Sommers \xFA +3");
  EXPECT_LE(lines[0].size(), 57u);
}

TEST(PrintedLabels, AFaceCutsATitleTooLongWithDotsAndKeepsItsTimeAtTheRight) {
  LabelTape tape = manyFilms();
  tape.films[0].title = "Der Herr der Ringe: Die Gef\u00E4hrten (Extended Edition)";
  const std::vector<std::string> lines = printerLabelLines(LabelKind::Face, tape, {});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Der Herr der Ringe: Die Gef\x84hrt...  1:30");  // 34 and the time
  EXPECT_EQ(lines.back(), "Total 7:30");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 40u) << line;
}

}  // namespace
}  // namespace kasso
