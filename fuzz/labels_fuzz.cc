// Feeds arbitrary bytes to the labels' layout. Beyond not crashing: every text a label of any
// kind places lies inside its box and is whole UTF-8, under a measure of characters and under
// one of uneven widths; a printed label's lines are no wider than the label and hold no control
// byte; a layout that the sheet check passes keeps every label on the page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "printout/label_sheet.h"
#include "printout/printed_labels.h"
#include "printout/tape_label.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool wholeUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!kasso::takeUtf8(text, pos)) return false;
  }
  return true;
}

// Each character as wide as its last byte says, from 0.1 to 0.7 of the size.
kasso::TextExtent uneven(std::string_view text, const kasso::TextStyle& style) {
  double width = 0;
  for (unsigned char c : text) width += (c & 0xC0) == 0x80 ? 0 : (1 + c % 7) * style.size / 10;
  return {width, 1.2 * style.size};
}

// Each character one column and a line one line, whatever the size.
kasso::TextExtent characters(std::string_view text, const kasso::TextStyle&) {
  double width = 0;
  for (unsigned char c : text) width += (c & 0xC0) == 0x80 ? 0 : 1;
  return {width, 1};
}

// The tape of the bytes: its number on the first line, a film a line after it, the title
// before a tab and the real time after it.
kasso::LabelTape tapeOf(std::string_view bytes) {
  kasso::LabelTape tape;
  std::size_t start = 0;
  for (bool first = true; start <= bytes.size(); first = false) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (first) {
      tape.number = kasso::labelText(kasso::fromCp437(line));
      continue;
    }
    const std::size_t tab = std::min(line.find('\t'), line.size());
    tape.films.push_back({kasso::labelText(kasso::fromCp437(line.substr(0, tab))),
                          kasso::labelText(kasso::fromCp437(line.substr(tab)))});
    tape.minutes += static_cast<std::int64_t>(line.size());
  }
  if (!bytes.empty() && bytes[0] % 2) tape.length = 240;
  return tape;
}

void checkLayout(kasso::LabelKind kind, const kasso::LabelTape& tape, kasso::LabelBox box) {
  kasso::LabelType type;
  type.step = 1;
  kasso::LabelWords words;
  words.catalogue = tape.number;
  words.date = "2027-01-03";
  for (const kasso::Measure& measure : {kasso::Measure(uneven), kasso::Measure(characters)}) {
    for (const kasso::PlacedText& text :
         kasso::layOutLabel(kind, tape, box, type, words, measure)) {
      const kasso::TextExtent extent = measure(text.text, text.style);
      check(text.x >= 0 && text.y >= 0);
      check(text.x + extent.width <= box.width + 1e-6);
      check(text.y + extent.height <= box.height + 1e-6);
      check(wholeUtf8(text.text));
    }
  }
  const int width = kasso::printerLabelSize(kind).width;
  for (const std::string& line : kasso::printerLabelLines(kind, tape, words)) {
    check(line.size() <= static_cast<std::size_t>(width));
    for (unsigned char byte : line) check(byte >= 0x20 && byte != 0x7F);
  }
}

void checkSheet(std::string_view text) {
  const std::optional<kasso::SheetLayout> layout = kasso::parseLayout(text);
  if (!layout || !kasso::layoutProblem(*layout, kasso::kA4).empty()) return;
  const int labels = layout->labelsPerSheet();
  for (int index = 0; index < labels; ++index) {
    const kasso::LabelPlace place = kasso::labelPlace(*layout, 1, static_cast<std::size_t>(index));
    check(place.page == 0);
    check(place.x + layout->width <= kasso::kA4.width + 0.1);
    check(place.y + layout->height <= kasso::kA4.height + 0.1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto kind = static_cast<kasso::LabelKind>(data[0] % 3);
  const kasso::LabelBox box{static_cast<double>(data[1]), static_cast<double>(data[2]) / 4};
  checkLayout(kind, tapeOf(bytes.substr(3)), box);
  checkSheet(bytes.substr(3, bytes.find('\n', 3) - 3));
  return 0;
}
