#pragma once

#include "printout/label_canvas.h"

/// Label sheets as a PDF drawn with cairo, the texts set by pango in DejaVu Sans, whose glyphs
/// the PDF embeds: a new canvas, for the caller to delete. The one entry of the PDF module,
/// which the program loads only when it draws a PDF (see pdf_module.h).
extern "C" kasso::LabelCanvas* kassoNewPdfCanvas();
