/*
 * Checks the lines that printerLabelLines makes for a printer in code page 437, where each
 * character is one byte, so a line's size is also its width. The spine and face tests share the
 * five films of manyFilms and hold their lines to 57 and 40 characters. The last test sends the
 * bytes 1 to 255 through as titles and compares them one by one.
 */
#include "printout/printed_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"

namespace kasso {
namespace {

LabelTape manyFilms() {
  LabelTape tape{"12", "12", {}, 0, 0, std::nullopt, ""};
  for (const char* title :
       {"Abendrot \u00FCber L\u00FCbeck", "Am Ende des Sommers", "Bahnhof Zoo bei Nacht",
        "Das Haus am Deich", "Der Kommissar und die M\u00F6we"})
    tape.films.push_back({title, "1:30"});
  // Five films of 1:30 are 450 minutes; the face's "Total 7:30" rests on this number, so change it
  // together with the films.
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
  // 34 characters with the dots, two blanks and the four of the time fill the 40 exactly.
  EXPECT_EQ(lines[1], "Der Herr der Ringe: Die Gef\x84hrt...  1:30");  // 34 and the time
  EXPECT_EQ(lines.back(), "Total 7:30");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 40u) << line;
}

TEST(PrintedLabels, EveryByteOfATitleIsPrintedAsItselfOrAsAPrintableStandIn) {
  LabelTape tape{"1", "1", {}, 0, 0, std::nullopt, ""};
  std::vector<std::string> titles;
  // Titles start at bytes 1, 33 and so on up to 225. The last one ends at 255 and has 31 bytes,
  // which is why 31 are compared in each.
  for (int start = 1; start < 0x100; start += 32) {
    std::string title;
    for (int code = start; code < start + 32 && code < 0x100; ++code)
      title += static_cast<char>(code);
    titles.push_back(title);
    tape.films.push_back({fromCp437(title), ""});
  }
  const std::vector<std::string> lines = printerLabelLines(LabelKind::Card, tape, {});
  ASSERT_EQ(lines.size(), 1 + titles.size() + 1);  // the number, the films, the total
  for (std::size_t film = 0; film < titles.size(); ++film) {
    const std::string& printed = lines[1 + film];
    ASSERT_GE(printed.size(), 31u) << film;
    for (std::size_t at = 0; at < 31; ++at) {
      const auto byte = static_cast<unsigned char>(titles[film][at]);
      const auto out = static_cast<unsigned char>(printed[at]);
      if (byte >= 0x20 && byte != 0x7F) {
        EXPECT_EQ(out, byte) << "byte " << static_cast<int>(byte);
      } else {
        EXPECT_TRUE(out >= 0x20 && out < 0x7F) << "byte " << static_cast<int>(byte);
      }
    }
  }
}

}  // namespace
}  // namespace kasso
