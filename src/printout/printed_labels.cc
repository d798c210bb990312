/*
 * Prints tape labels as plain lines for a line printer, laid out by layOutLabel with one character
 * as the unit of width and one line as that of height. labelLines writes the placed texts into
 * rows of bytes, and printLabels sends these between cut lines and fills each page to kPageLines.
 * The columns are right only because characters() counts one column for each character or bad byte
 * and printerText writes exactly one byte for it.
 */
#include "printout/printed_labels.h"

#include <cmath>

#include "base/cp437.h"
#include "printout/printed_list.h"

namespace kasso {
namespace {

constexpr int kPageLines = 60;

// Each character one column and each line one line: the type of a line printer.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  // Bad bytes count one each, and "Lübeck" counts 6 although it takes 7 bytes.
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    if (!takeUtf8(text, pos)) ++pos;
  }
  return count;
}

const Measure kCharacters = [](std::string_view text, const TextStyle&) {
  return TextExtent{static_cast<double>(characters(text)), 1};
};

LabelType printerType() {
  LabelType type;
  // With all sizes equal there is no smaller type to shrink to, so a text that is too wide can
  // only be cut. The ellipsis is three dots because code page 437 has no character for it.
  type.numberSize = type.textSize = type.smallest = type.headingSize = 1;
  type.ellipsis = "...";
  return type;
}

// The printable character that stands for a glyph code page 437 has only at a control code.
char printable(int code) {
  // Sent as they are, these codes would act on the printer, as a bell or a tab does.
  switch (code) {
    case 0x00:
      return ' ';
    case 0x07:
    case 0x09:
      return '*';  // bullet, ring
    case 0x10:
    case 0x1A:
      return '>';
    case 0x11:
    case 0x1B:
      return '<';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    case 0x1D:
      return '-';  // left-right arrow
    default:
      return '?';
  }
}

// UTF-8 text as code page 437 bytes without control characters.
std::string printerText(std::string_view utf8) {
  std::string bytes;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> point = takeUtf8(utf8, pos);
    // -1 stands both for bytes that are not UTF-8 and for characters the code page lacks; either
    // prints as "?".
    const int code = point ? cp437FromCodePoint(*point) : -1;
    if (!point) ++pos;
    bytes += code < 0                      ? '?'
             : code < 0x20 || code == 0x7F ? printable(code)
                                           : static_cast<char>(code);
  }
  return bytes;
}

}  // namespace

PrinterLabelSize printerLabelSize(LabelKind kind) {
  switch (kind) {
    case LabelKind::Spine:
      return {57, 1};
    case LabelKind::Face:
      return {40, 12};
    case LabelKind::Card:
      break;
  }
  // Leaves room for the cut lines: 56 lines and two cuts make 58 of the 60.
  return {72, kPageLines - 4};
}

namespace {

LabelBox printerBox(LabelKind kind) {
  const PrinterLabelSize size = printerLabelSize(kind);
  return {static_cast<double>(size.width), static_cast<double>(size.lines)};
}

// The lines of a label set in the type.
std::vector<std::string> labelLines(LabelKind kind, const LabelTape& tape, const LabelType& type,
                                    const LabelWords& words) {
  const std::vector<PlacedText> texts =
      layOutLabel(kind, tape, printerBox(kind), type, words, kCharacters);
  std::vector<std::string> lines;
  for (const PlacedText& text : texts) {
    const auto row = static_cast<std::size_t>(std::lround(text.y));
    const auto column = static_cast<std::size_t>(std::lround(text.x));
    // The rows grow as texts need them, so the texts may come in any order. Their places must not
    // be negative, as the cast would make a huge index.
    if (lines.size() <= row) lines.resize(row + 1);
    std::string& line = lines[row];
    const std::string bytes = printerText(text.text);
    // Pads with spaces up to the end of the new text, which then replaces as many bytes as it has
    // and leaves the rest of the row in its columns.
    if (line.size() < column + bytes.size()) line.resize(column + bytes.size(), ' ');
    line.replace(column, bytes.size(), bytes);
  }
  return lines;
}

}  // namespace

std::vector<std::string> printerLabelLines(LabelKind kind, const LabelTape& tape,
                                           const LabelWords& words) {
  // For a single label the number's room stays at the type's default; printLabels sets it from all
  // the tapes.
  return labelLines(kind, tape, printerType(), words);
}

void printLabels(PrinterChannel& printer, LabelKind kind, const std::vector<LabelTape>& tapes,
                 const LabelWords& words) {
  printer.setPrinterWidth(kPrintedLineWidth);
  const std::string cut(static_cast<std::size_t>(printerLabelSize(kind).width), '-');
  LabelType type = printerType();
  if (kind == LabelKind::Spine)
    type.numberRoom = spineNumberRoom(tapes, printerBox(kind), type, kCharacters);
  int line = 0;
  const auto send = [&](std::string_view text) {
    printer.printerLine(text);
    ++line;
  };
  // Fills the page with empty lines before ending it, and begins the count anew.
  const auto endPage = [&] {
    while (line < kPageLines) send("");
    printer.pageEnd();
    line = 0;
  };
  for (const LabelTape& tape : tapes) {
    const std::vector<std::string> lines = labelLines(kind, tape, type, words);
    // The label's lines and the cut below it. The cut above is the one that closed the previous
    // label, or is sent at the top of a page: spines of one line take 1 + 2n lines, so 29 go on a
    // page.
    const int needed = static_cast<int>(lines.size()) + 1;
    if (line > 0 && line + needed > kPageLines) endPage();
    if (line == 0) send(cut);
    for (const std::string& text : lines) send(text);
    send(cut);
  }
  // Without tapes no page is ended, but the run is still finished.
  if (line > 0) endPage();
  printer.finishRun();
}

}  // namespace kasso
