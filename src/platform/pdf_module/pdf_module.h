#pragma once

#include <memory>

#include "printout/label_canvas.h"

namespace kasso {

/// A canvas of the PDF module (kasso-pdf.so, the one piece of kasso that links cairo and
/// pango), loaded the first time a PDF is drawn, so that every other run starts without those
/// libraries. The module is looked for beside the binary (a build tree) and in the library
/// folder of the prefix the binary is installed in; nothing when it is not there or does not
/// load.
std::unique_ptr<LabelCanvas> loadPdfCanvas();

}  // namespace kasso
