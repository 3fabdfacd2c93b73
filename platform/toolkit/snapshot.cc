// Composing a window's snapshot from the backing surfaces; controls are drawn
// as plain boxes with their text, since the headless back end has no widgets.
#include "platform/toolkit/snapshot.h"

#include <pango/pangocairo.h>

namespace zevo::toolkit {
namespace {

// Expects CR's origin at W's top-left corner. A hidden window returns before its children are
// visited, so its whole subtree stays out of the picture.
void paint_tree(Window& w, cairo_t* cr) {
  Core& core = Core::get();
  if (!w.visible) return;
  if (w.control) {
    // The half-pixel inset centres the one-pixel outline on whole pixels: at width 80 it runs from
    // 0.5 to 79.5, filling columns 0 and 79.
    cairo_rectangle(cr, 0.5, 0.5, w.width() - 1, w.height() - 1);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    std::string text = w.control->text;
    // Items follow the control's own text one per line; an empty text adds no blank first line.
    for (auto& item : w.control->items) text += (text.empty() ? "" : "\n") + item;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans 8");
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    std::string utf8 = to_utf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 3, 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  } else if (w.surface) {
    cairo_surface_flush(w.surface);
    cairo_set_source_surface(cr, w.surface, 0, 0);
    cairo_paint(cr);
    // Drawn before the children, so a child lying over the caret covers it.
    paint_caret(w, cr);
  }
  for (TK_WINDOW c : w.children) {
    Window* child = core.find(c, false);
    if (!child) continue;
    // The restore undoes both shift and clip, so each sibling starts from W's origin; nested clips
    // intersect, keeping descendants inside every ancestor below the root.
    cairo_save(cr);
    cairo_translate(cr, child->rect.left, child->rect.top);
    cairo_rectangle(cr, 0, 0, child->width(), child->height());
    cairo_clip(cr);
    paint_tree(*child, cr);
    cairo_restore(cr);
  }
}

}  // namespace

void paint_caret(Window& w, cairo_t* cr) {
  if (!w.caret_on) return;
  FontMetrics m = Core::get().metrics(w);
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // caret_y is the baseline: at 20, with ascent 11 and descent 3, the bar covers rows 9 to 22.
  cairo_rectangle(cr, w.caret_x, w.caret_y - m.ascent, 1, m.ascent + m.descent);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool compose_snapshot(Window& w, const std::string& path) {
  // An empty window still yields a 1 by 1 image.
  cairo_surface_t* out =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max<int>(1, w.width()),
                                 std::max<int>(1, w.height()));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paint_tree(w, cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

}  // namespace zevo::toolkit
