/*
 * Works out where labels lie on sheets of paper and draws them there. A layout comes from the
 * built-in table or from parseLayout, which checks only its form; layoutProblem then holds the
 * numbers against the paper. labelPlace, pagesNeeded and drawLabelSheets check nothing themselves
 * and need a layout with at least one label, as they divide by the labels per sheet. Layouts are
 * in millimetres, and drawLabelSheets turns them into points as it calls the canvas.
 */
#include "printout/label_sheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/message.h"

namespace kasso {
namespace {

// An inch is 72 points and 25.4 mm, so the 210 mm of an A4 page are about 595.3 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;
// Lengths within this of each other are taken as equal: layouts are given to a tenth of a
// millimetre, and an inch in millimetres does not end.
constexpr double kSlack = 0.05;
// The most labels along a sheet's width or height: more than any sheet has (a label a
// millimetre wide), few enough that a sheet's labels are counted without overflow.
constexpr int kMostAlong = 1000;

double points(double millimetres) {
  return millimetres * kPointsPerMillimetre;
}

// Folds ASCII letters only, whatever the locale.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first, as std::equal would otherwise read past the end of a shorter
  // `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// The sheets a shop sells, as their makers give them.
const std::vector<BuiltInLayout> kBuiltIn = {
    {LabelKind::Spine,
     "a4",
     "Avery L7674 and J8674 (video spine labels, 145 x 17 mm, 16 a sheet)",
     {1, 16, 145, 17, 32.5, 12.5, 145, 17, false}},
    {LabelKind::Spine,
     "letter",
     "Avery 5997 spine labels (video tape labels, 5 3/4 x 2/3 in, 15 a sheet)",
     {1, 15, 146.05, 16.93, 34.93, 12.7, 146.05, 16.93, false}},
    {LabelKind::Face,
     "a4",
     "Avery L7666 and J8666 (video face labels, 70 x 52 mm, 10 a sheet)",
     {2, 5, 70, 52, 23.3, 18.5, 93.1, 52, false}},
    {LabelKind::Face,
     "letter",
     "Avery 5997 face labels (video tape labels, 3.055 x 1.847 in, 10 a sheet)",
     {2, 5, 77.6, 46.91, 28.22, 21.34, 83.24, 46.91, false}},
    {LabelKind::Card,
     "a4",
     "A4 paper or card cut into eight A7 index cards (105 x 74.25 mm)",
     {2, 4, 105, 74.25, 0, 0, 105, 74.25, true}},
    {LabelKind::Card,
     "letter",
     "Avery 5388 index cards (5 x 3 in, 3 a sheet)",
     {1, 3, 127, 76.2, 44.45, 25.4, 127, 76.2, false}},
};

std::optional<double> number(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // The fixed format takes no exponent: "1e3" stops after the 1 and is refused because text is
  // left over, as is "70mm". A minus sign is read; layoutProblem refuses the negative value later.
  const auto [at, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> count(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // A number too large for an int comes back as an error, so it is refused rather than wrapped.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// "2x5" as its two parts.
std::optional<std::pair<std::string_view, std::string_view>> pair(std::string_view text) {
  // Splits at the first x only: "2x5x3" gives "2" and "5x3", and count() then refuses the second
  // part.
  const std::size_t times = text.find_first_of("xX");
  if (times == std::string_view::npos) return std::nullopt;
  return std::pair(text.substr(0, times), text.substr(times + 1));
}

// Empty parts are kept, so a doubled or trailing comma changes the number of parts, and an empty
// text gives one empty part.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Without a further comma, npos - start is still at least the length left, so substr takes the
    // rest of the text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

// A length in millimetres to a tenth: "215.9", "297".
std::string millimetres(double length) {
  // Always written with one decimal, then a ".0" is dropped: 297 becomes "297.0" and so "297",
  // while 215.9 stays.
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.begin(), text.end(), std::round(length * 10) / 10,
                                          std::chars_format::fixed, 1);
  std::string_view shown(text.data(), error == std::errc() ? end - text.data() : 0);
  if (shown.ends_with(".0")) shown.remove_suffix(2);
  return std::string(shown);
}

// Where the labels of one direction end on the page.
std::string reach(int labels, double size, double offset, double pitch) {
  // The last label begins labels - 1 pitches after the first, so its own size is added once: two
  // columns of 70 mm at 23.3 with a pitch of 93.1 reach 23.3 + 93.1 + 70 = 186.4 mm.
  return millimetres(offset + pitch * (labels - 1) + size);
}

bool leaves(int labels, double size, double offset, double pitch, double page) {
  // Labels that reach 297.04 mm on a page of 297 still fit, as the slack takes up rounded sizes.
  return offset + pitch * (labels - 1) + size > page + kSlack;
}

}  // namespace

std::optional<Paper> paperNamed(std::string_view name) {
  for (const Paper& paper : {kA4, kLetter}) {
    if (sameName(name, paper.name)) return paper;
  }
  return std::nullopt;
}

std::string systemPaperName(const std::optional<std::string>& papersize,
                            const std::optional<std::string>& file) {
  // An empty PAPERSIZE counts as unset, and the file is asked instead.
  if (papersize && !papersize->empty()) return *papersize;
  if (!file) return "";
  std::string_view rest = *file;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline is still read; `rest` then becomes empty and ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t start = line.find_first_not_of(" \t\r");
    // Skips blank lines and comments. The carriage return counts as a space here and below, so a
    // file with CRLF line ends gives "a4" and not "a4\r".
    if (start == std::string_view::npos || line[start] == '#') continue;
    line = line.substr(start);
    return std::string(line.substr(0, line.find_first_of(" \t\r")));
  }
  return "";
}

const std::vector<BuiltInLayout>& builtInLayouts() {
  return kBuiltIn;
}

const BuiltInLayout& builtInLayout(LabelKind kind, const Paper& paper) {
  const auto found = std::find_if(kBuiltIn.begin(), kBuiltIn.end(), [&](const BuiltInLayout& b) {
    return b.kind == kind && b.paper == paper.name;
  });
  // A paper outside the table gets the first entry, the A4 spine labels, whatever the kind, so the
  // reference is valid in any case.
  return found == kBuiltIn.end() ? kBuiltIn.front() : *found;
}

std::optional<SheetLayout> parseLayout(std::string_view text) {
  const std::vector<std::string_view> parts = fields(text);
  // Exactly six parts, of which the first two are pairs: "2x5,70x52,23.3,18.5,93.1,52" is 2
  // columns by 5 rows of 70 by 52 mm.
  if (parts.size() != 6) return std::nullopt;
  const auto grid = pair(parts[0]), size = pair(parts[1]);
  if (!grid || !size) return std::nullopt;
  const auto columns = count(grid->first), rows = count(grid->second);
  const auto width = number(size->first), height = number(size->second);
  const auto left = number(parts[2]), top = number(parts[3]);
  const auto across = number(parts[4]), down = number(parts[5]);
  if (!columns || !rows || !width || !height || !left || !top || !across || !down)
    return std::nullopt;
  // A layout given as text has no cut lines.
  return SheetLayout{*columns, *rows, *width, *height, *left, *top, *across, *down, false};
}

std::string layoutProblem(const SheetLayout& layout, const Paper& paper) {
  const SheetLayout& l = layout;
  // The checks go from the plain to the derived, and the first problem found is the one reported.
  if (l.columns < 1 || l.rows < 1 || l.width <= 0 || l.height <= 0 || l.left < 0 || l.top < 0 ||
      l.horizontalPitch < 0 || l.verticalPitch < 0)
    return _(
        "the columns, rows, width and height must be more than 0, the margins and pitches "
        "0 or more");
  // With this bound, labelsPerSheet is at most 1000 * 1000, which fits an int.
  if (l.columns > kMostAlong || l.rows > kMostAlong)
    return formatted(_("a sheet has at most %s columns and %s rows"),
                     {std::to_string(kMostAlong), std::to_string(kMostAlong)});
  // With one column the pitch is never used, so it may be 0; the rows below are treated alike.
  if (l.columns > 1 && l.horizontalPitch + kSlack < l.width)
    return _("the horizontal pitch is less than a label's width, so the labels overlap");
  if (l.rows > 1 && l.verticalPitch + kSlack < l.height)
    return _("the vertical pitch is less than a label's height, so the labels overlap");
  if (leaves(l.columns, l.width, l.left, l.horizontalPitch, paper.width))
    return formatted(
        _("the labels reach %s mm across a page %s mm wide"),
        {reach(l.columns, l.width, l.left, l.horizontalPitch), millimetres(paper.width)});
  if (leaves(l.rows, l.height, l.top, l.verticalPitch, paper.height))
    return formatted(_("the labels reach %s mm down a page %s mm high"),
                     {reach(l.rows, l.height, l.top, l.verticalPitch), millimetres(paper.height)});
  return "";
}

double labelMargin(LabelKind kind, const SheetLayout& layout) {
  const double wanted = kind == LabelKind::Spine ? 1.5 : kind == LabelKind::Face ? 3 : 4;
  // At most a fifth of the shorter side, so that three fifths or more are left for text: a spine
  // 17 mm high keeps its 1.5 mm, one 5 mm high gets 1 mm.
  return std::min(wanted, std::min(layout.width, layout.height) / 5);
}

LabelType sheetType(LabelKind kind) {
  LabelType type;
  if (kind == LabelKind::Face) type.textSize = 9;
  if (kind == LabelKind::Card) {
    type.numberSize = 18;
    type.smallest = 5;
  }
  return type;
}

LabelPlace labelPlace(const SheetLayout& layout, int start, std::size_t index) {
  // `start` has to be 1 or more, as 0 would wrap round in the unsigned sum. With 2 columns by 5
  // rows and start 4, index 0 is slot 3, in the second column of the second row, and index 7 is
  // slot 10, the first label of page 1.
  const std::size_t slot = index + static_cast<std::size_t>(start - 1);
  const std::size_t perSheet = static_cast<std::size_t>(layout.labelsPerSheet());
  const std::size_t onSheet = slot % perSheet;
  const auto columns = static_cast<std::size_t>(layout.columns);
  return {static_cast<int>(slot / perSheet),
          layout.left + layout.horizontalPitch * static_cast<double>(onSheet % columns),
          layout.top + layout.verticalPitch * static_cast<double>(onSheet / columns)};
}

int pagesNeeded(const SheetLayout& layout, int start, std::size_t labels) {
  // Without this, labels - 1 would wrap round to a huge index.
  if (labels == 0) return 0;
  return labelPlace(layout, start, labels - 1).page + 1;
}

void drawLabelSheets(LabelCanvas& canvas, LabelKind kind, const std::vector<LabelTape>& tapes,
                     const LabelWords& words, const SheetLayout& layout, const Paper& paper,
                     int start) {
  const double margin = labelMargin(kind, layout);
  // The box is what lies inside the margins on both sides, and texts are laid out relative to its
  // corner.
  const LabelBox box{points(layout.width - 2 * margin), points(layout.height - 2 * margin)};
  LabelType type = sheetType(kind);
  const Measure measure = [&canvas](std::string_view text, const TextStyle& style) {
    return canvas.measure(text, style);
  };
  // Worked out once from all the tapes before the first is drawn, so that the spines share one
  // room for the number.
  if (kind == LabelKind::Spine) type.numberRoom = spineNumberRoom(tapes, box, type, measure);
  // No page is begun yet, so the first label begins page 0, and without tapes no page is made.
  int page = -1;
  for (std::size_t index = 0; index < tapes.size(); ++index) {
    const LabelPlace place = labelPlace(layout, start, index);
    // A loop and not an `if`, as a start beyond the first sheet skips whole pages: start 25 on
    // sheets of ten begins three pages before the first label.
    for (; page < place.page; ++page) canvas.beginPage(points(paper.width), points(paper.height));
    if (layout.cutLines)
      canvas.box(points(place.x), points(place.y), points(layout.width), points(layout.height));
    // Moves from the box's corner to the page: the label's place plus the margin, while the cut
    // lines above run along the label's outer edge.
    const double x = points(place.x + margin), y = points(place.y + margin);
    for (const PlacedText& text : layOutLabel(kind, tapes[index], box, type, words, measure))
      canvas.text(x + text.x, y + text.y, text.text, text.style);
  }
}

}  // namespace kasso
