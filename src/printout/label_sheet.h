#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printout/label_canvas.h"
#include "printout/tape_label.h"

namespace kasso {

/// A sheet of paper, in millimetres.
struct Paper {
  std::string_view name;  ///< as --paper and libpaper name it: "a4", "letter"
  double width;
  double height;
};

inline constexpr Paper kA4{"a4", 210, 297};
inline constexpr Paper kLetter{"letter", 215.9, 279.4};

/// The paper of that name (a4 or letter, in any case), or nothing.
std::optional<Paper> paperNamed(std::string_view name);

/// The system's default paper as libpaper gives it: the name in PAPERSIZE, else the first word
/// of the paper file (PAPERCONF, else /etc/papersize) that is no comment. `papersize` is the
/// value of PAPERSIZE and `file` the file's text, nothing where there is none; gives "" when
/// neither names a paper.
std::string systemPaperName(const std::optional<std::string>& papersize,
                            const std::optional<std::string>& file);

/// Where the labels lie on a sheet, in millimetres: a grid of columns by rows, each label
/// width by height, the first one's top left corner at (left, top), the next one to the
/// right and below at the pitches.
struct SheetLayout {
  int columns = 1;
  int rows = 1;
  double width = 0;
  double height = 0;
  double left = 0;
  double top = 0;
  double horizontalPitch = 0;
  double verticalPitch = 0;
  bool cutLines = false;  ///< plain paper: the labels' outlines are drawn to cut along

  int labelsPerSheet() const { return columns * rows; }
  friend bool operator==(const SheetLayout&, const SheetLayout&) = default;
};

/// A built-in layout: the label sheets a shop sells for that kind of label on that paper.
struct BuiltInLayout {
  LabelKind kind;
  std::string_view paper;
  std::string_view sheets;  ///< the products it matches
  SheetLayout layout;
};

/// The built-in layouts, one per kind and paper.
const std::vector<BuiltInLayout>& builtInLayouts();

/// The built-in layout for that kind on that paper.
const BuiltInLayout& builtInLayout(LabelKind kind, const Paper& paper);

/// A layout as --layout gives it: "COLUMNSxROWS,WIDTHxHEIGHT,LEFT,TOP,HPITCH,VPITCH" in
/// millimetres ("2x5,70x52,23.3,18.5,93.1,52"); nothing when the text is not of that form.
std::optional<SheetLayout> parseLayout(std::string_view text);

/// What is wrong with the layout on the paper (a size that is not positive, labels that overlap
/// or leave the page), in English for the message; "" when nothing is.
std::string layoutProblem(const SheetLayout& layout, const Paper& paper);

/// The margin inside a label of the kind, in millimetres, that no text crosses.
double labelMargin(LabelKind kind, const SheetLayout& layout);

/// The type of a kind of label on a sheet, in points.
LabelType sheetType(LabelKind kind);

/// A label's rectangle on its page, in millimetres.
struct LabelPlace {
  int page = 0;  ///< counted from 0
  double x = 0;
  double y = 0;
};

/// The place of the label `index` (from 0) when the first sheet begins at its label `start`
/// (from 1), the labels going along the rows.
LabelPlace labelPlace(const SheetLayout& layout, int start, std::size_t index);

/// The pages the labels take.
int pagesNeeded(const SheetLayout& layout, int start, std::size_t labels);

/// Draws the tapes' labels of that kind on sheets of the layout on the paper, from the label
/// `start` of the first sheet on.
void drawLabelSheets(LabelCanvas& canvas, LabelKind kind, const std::vector<LabelTape>& tapes,
                     const LabelWords& words, const SheetLayout& layout, const Paper& paper,
                     int start);

}  // namespace kasso
