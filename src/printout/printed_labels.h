#pragma once

#include <string>
#include <vector>

#include "console/printer_channel.h"
#include "printout/tape_label.h"

namespace kasso {

/// A label on the line printer: its width in characters and its most lines.
struct PrinterLabelSize {
  int width;
  int lines;
};

/// The size of a kind of label on the line printer, at ten characters to the inch and six
/// lines: a spine of 145 mm, a face of about 100 by 52 mm, a card of up to a page.
PrinterLabelSize printerLabelSize(LabelKind kind);

/// A tape's label of the kind as lines of code page 437 text, each no wider than the label and
/// without control characters (a glyph code page 437 has only at a control code as its
/// nearest printable character, or "?").
std::vector<std::string> printerLabelLines(LabelKind kind, const LabelTape& tape,
                                           const LabelWords& words);

/// The tapes' labels of the kind on the printer, one after another between cut lines of the
/// label's width, whole labels to each page of 60 lines: the page that a label would leave is
/// filled with empty lines and ended, and so is the last one.
void printLabels(PrinterChannel& printer, LabelKind kind, const std::vector<LabelTape>& tapes,
                 const LabelWords& words);

}  // namespace kasso
