#pragma once

#include <memory>

#include "printout/label_canvas.h"

namespace kasso {

/// Label sheets as a PDF drawn with cairo, the texts set by pango in DejaVu Sans, whose
/// glyphs the PDF embeds.
std::unique_ptr<LabelCanvas> makePdfCanvas();

}  // namespace kasso
