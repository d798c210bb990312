/*
 * Builds a PDF in memory: pango lays out each text, cairo draws it, and the document is returned
 * as a string. Measuring and drawing share one layout object, given its text and font anew for
 * each call, so a measured size is the size drawn. The caller begins a page before drawing on it
 * and finishes once, at the end, which hands the bytes over.
 */
#include "platform/pdf/cairo_label_canvas.h"

#include <memory>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <string>

namespace kasso {
namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr double kHairline = 0.25;  // points

template <typename T, void (*release)(T*)>
struct Releaser {
  void operator()(T* object) const { release(object); }
};
using Surface = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
template <typename T>
using Object = std::unique_ptr<T, Releaser<void, g_object_unref>>;
using Font = std::unique_ptr<PangoFontDescription,
                             Releaser<PangoFontDescription, pango_font_description_free>>;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

class PdfCanvas : public LabelCanvas {
 public:
  PdfCanvas()
      : surface_(cairo_pdf_surface_create_for_stream(append, &bytes_, 595, 842)),
        cr_(cairo_create(surface_.get())),
        fonts_(pango_cairo_font_map_new()),
        context_(pango_font_map_create_context(fonts_.get())),
        layout_(pango_layout_new(context_.get())) {
    cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_CREATOR, "kasso");
    pango_cairo_update_context(cr_.get(), context_.get());
    // Advances as the font has them, unhinted: what is measured is what the PDF sets.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_.get(), false);
    pango_layout_set_single_paragraph_mode(layout_.get(), true);
  }
  // The fonts are the canvas's own, and fontconfig's caches go with the last of them.
  ~PdfCanvas() override {
    // The members would go only after this body, too late for the two resets below, which act on
    // the whole process and need the objects released first.
    layout_.reset();
    context_.reset();
    fonts_.reset();
    cr_.reset();
    surface_.reset();
    cairo_debug_reset_static_data();
    FcFini();
  }

  TextExtent measure(std::string_view text, const TextStyle& style) override {
    set(text, style);
    PangoRectangle logical{};
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
  }

  void beginPage(double width, double height) override {
    // A page is emitted when the next one begins, and the last by finish(). The new size must be
    // set before anything is drawn on the new page.
    if (pages_++ > 0) cairo_show_page(cr_.get());
    cairo_pdf_surface_set_size(surface_.get(), width, height);
  }

  void text(double x, double y, std::string_view text, const TextStyle& style) override {
    set(text, style);
    cairo_move_to(cr_.get(), x, y);
    pango_cairo_show_layout(cr_.get(), layout_.get());
  }

  void box(double x, double y, double width, double height) override {
    // The line lies inside the rectangle, so no ink leaves it.
    cairo_set_line_width(cr_.get(), kHairline);
    // With x 10 and width 100 the centre of the line runs from 10.125 to 109.875, its ink from 10
    // to 110.
    cairo_rectangle(cr_.get(), x + kHairline / 2, y + kHairline / 2, width - kHairline,
                    height - kHairline);
    cairo_stroke(cr_.get());
  }

  std::optional<std::string> finish() override {
    if (pages_ > 0) cairo_show_page(cr_.get());
    // Finishing pushes the remaining output through append, so the status and bytes_ are final
    // only after it.
    cairo_surface_finish(surface_.get());
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return std::move(bytes_);
  }

 private:
  void set(std::string_view text, const TextStyle& style) {
    Font font(pango_font_description_new());
    pango_font_description_set_family(font.get(), kFamily);
    pango_font_description_set_weight(font.get(),
                                      style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is not scaled by a font resolution: size 10 becomes 10240 pango units, 10
    // units on the page.
    pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout_.get(), font.get());
    pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
  }

  // Declared before surface_, which holds its address and may write to it until it is finished or
  // destroyed.
  std::string bytes_;
  Surface surface_;
  Context cr_;
  Object<PangoFontMap> fonts_;
  Object<PangoContext> context_;
  Object<PangoLayout> layout_;
  int pages_ = 0;
};

}  // namespace

}  // namespace kasso

// What the program asks the module for once it has loaded it.
extern "C" __attribute__((visibility("default"))) kasso::LabelCanvas* kassoNewPdfCanvas() {
  // The loader looks this up by its plain name with dlsym, hence the C linkage and the default
  // visibility.
  return new kasso::PdfCanvas();
}
