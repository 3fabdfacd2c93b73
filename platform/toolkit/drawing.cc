// Drawing into a window's backing surface: rectangles, lines and text with
// the tools in force, clipped to the window's clip and, during E_UPDATE, to
// the update region; XOR inverts the pixels under the shape. Each call is
// also written to the window's drawing log, which tests read.
#include <pango/pangocairo.h>

#include <cstdio>

#include "platform/toolkit/core.h"

namespace zevo::toolkit {
namespace {

std::string hex(TK_COLOR c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

void set_color(cairo_t* cr, TK_COLOR c) {
  double r, g, b;
  rgb(c, r, g, b);
  cairo_set_source_rgb(cr, r, g, b);
}

// Inverts every pixel inside the current path.
void invert_path(cairo_t* cr) {
  // The context is the window's cached one, so the operator and source set here must be undone
  // before the next drawing call uses it.
  cairo_save(cr);
  // Difference with white leaves white minus the old value, 0x20 becoming 0xDF, so inverting the
  // same path twice gives the first pixels back.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// Keeps an existing surface whatever its size. A new one starts white and is at least 1 by 1
// pixel, for windows with an empty rectangle.
void Core::ensure_surface(Window& w) {
  if (w.surface) return;
  int width = std::max<int>(1, w.width()), height = std::max<int>(1, w.height());
  w.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(w.surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// The clip and the update region are built into the context, so this must run when either changes;
// context() then makes a new one. The layout goes too, and font_dirty makes draw_text set the font
// on its successor.
void Core::drop_context(Window& w) {
  if (w.layout) g_object_unref(w.layout);
  w.layout = nullptr;
  if (w.cr) cairo_destroy(w.cr);
  w.cr = nullptr;
  w.font_dirty = true;
}

cairo_t* Core::context(Window& w) {
  if (w.cr) return w.cr;
  ensure_surface(w);
  w.cr = cairo_create(w.surface);
  // Without antialiasing a shape covers whole pixels, which lets a second XOR of it restore them
  // exactly.
  cairo_set_antialias(w.cr, CAIRO_ANTIALIAS_NONE);
  // The rectangles join into one path before the clip, so the clip is their union. A region with
  // no rectangles clips away everything.
  if (w.updating) {
    int n = cairo_region_num_rectangles(w.updating);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(w.updating, i, &r);
      cairo_rectangle(w.cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(w.cr);
  }
  if (w.clip) {
    // A second cairo_clip narrows the first: an update region over columns 0 to 50 and a clip over
    // 30 to 80 leave 30 to 50.
    cairo_rectangle(w.cr, w.clip->left, w.clip->top, w.clip->right - w.clip->left,
                    w.clip->bottom - w.clip->top);
    cairo_clip(w.cr);
  }
  return w.cr;
}

void Core::log(Window& w, char kind, int a, int b, int c, int d, const std::string* text) {
  // At 100000 entries the older half goes, so the log of a long session stays bounded and still
  // holds the latest 50000 calls.
  if (w.log.size() >= 100000) w.log.erase(w.log.begin(), w.log.begin() + 50000);
  LogEntry& e = w.log.emplace_back();
  e.kind = kind;
  e.a = static_cast<int16_t>(a);
  e.b = static_cast<int16_t>(b);
  e.c = static_cast<int16_t>(c);
  e.d = static_cast<int16_t>(d);
  e.tools = w.tools;
  e.font = w.font;
  if (text) e.text = *text;
}

// Rectangles and scrolls read top, left, bottom, right, but lines and text read x,y. A scroll
// keeps its distance in the text field, giving for example "scroll 0 0 100 200 by 0,-16".
std::string format_log_entry(const LogEntry& e) {
  const TK_DRAW_CTOOLS& t = e.tools;
  auto n = [](int v) { return std::to_string(v); };
  std::string pen = " pen " + n(t.pen.pat) + "/" + n(t.pen.width) + "/" + hex(t.pen.color);
  switch (e.kind) {
    case 'r':
      return "rect " + n(e.a) + " " + n(e.b) + " " + n(e.c) + " " + n(e.d) + pen + " brush " +
             n(t.brush.pat) + "/" + hex(t.brush.color) + " mode " + n(t.mode);
    case 'l':
      return "line " + n(e.a) + "," + n(e.b) + " " + n(e.c) + "," + n(e.d) + pen + " mode " + n(t.mode);
    case 't':
      return "text " + n(e.a) + "," + n(e.b) + " \"" + e.text + "\" font " + std::string(e.font.face) + "/" +
             n(e.font.size) + "/" + n(e.font.style) + " fore " + hex(t.fore_color) +
             (t.opaque_text ? " back " + hex(t.back_color) : std::string());
    default:
      return "scroll " + n(e.a) + " " + n(e.b) + " " + n(e.c) + " " + n(e.d) + " by " + e.text;
  }
}

void Core::draw_rect(Window& w, const TK_RCT& r) {
  const TK_DRAW_CTOOLS& t = w.tools;
  // Logged before the empty check, so a rectangle that paints nothing still shows in the log.
  log(w, 'r', r.top, r.left, r.bottom, r.right);
  if (r.right <= r.left || r.bottom <= r.top) return;
  cairo_t* cr = context(w);
  double x = r.left, y = r.top, width = r.right - r.left, height = r.bottom - r.top;
  bool pen = t.pen.pat != TK_PAT_HOLLOW && t.pen.width > 0;
  bool brush = t.brush.pat != TK_PAT_HOLLOW;
  int pw = pen ? t.pen.width : 0;
  if (t.mode == TK_M_XOR) {
    // Under XOR the brush takes precedence: one inversion covers the whole rectangle and the pen
    // is passed over.
    if (brush) {
      cairo_rectangle(cr, x, y, width, height);
      invert_path(cr);
    } else if (pen) {
      // Two nested rectangles under the even-odd rule fill the ring between them. When the pen
      // leaves no inside, as width 10 with pen 5, the inner one is left out and the whole
      // rectangle is filled.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_rectangle(cr, x, y, width, height);
      if (width > 2 * pw && height > 2 * pw)
        cairo_rectangle(cr, x + pw, y + pw, width - 2 * pw, height - 2 * pw);
      invert_path(cr);
      // invert_path restores the state it found, which includes the even-odd rule, so the rule is
      // put back here for later calls.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    return;
  }
  if (brush) {
    set_color(cr, t.brush.color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  }
  if (pen) {
    set_color(cr, t.pen.color);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, x, y, width, height);
    if (width > 2 * pw && height > 2 * pw)
      cairo_rectangle(cr, x + pw, y + pw, width - 2 * pw, height - 2 * pw);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
}

void Core::draw_line(Window& w, TK_PNT to) {
  const TK_DRAW_CTOOLS& t = w.tools;
  TK_PNT from = w.pen_at;
  // The position moves even if a hollow pen draws nothing, since the next line starts from it.
  w.pen_at = to;
  log(w, 'l', from.h, from.v, to.h, to.v);
  if (t.pen.pat == TK_PAT_HOLLOW || t.pen.width <= 0) return;
  cairo_t* cr = context(w);
  int pw = t.pen.width;
  // The end point is not drawn, as on the platform the editor was made for.
  if (from.v == to.v || from.h == to.h) {
    // The span runs from the smaller coordinate up to, not including, the larger one, whichever
    // end the line began at: 10 to 20 and 20 to 10 both fill columns 10 to 19. The pen's width
    // grows down or to the right.
    int x0 = std::min(from.h, to.h), x1 = std::max(from.h, to.h);
    int y0 = std::min(from.v, to.v), y1 = std::max(from.v, to.v);
    if (from.v == to.v) y1 = y0 + pw; else x1 = x0 + pw;
    if (x1 == x0 || y1 == y0) return;
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    if (t.mode == TK_M_XOR) {
      invert_path(cr);
    } else {
      set_color(cr, t.pen.color);
      cairo_fill(cr);
    }
    return;
  }
  cairo_move_to(cr, from.h + 0.5, from.v + 0.5);
  cairo_line_to(cr, to.h + 0.5, to.v + 0.5);
  cairo_set_line_width(cr, pw);
  if (t.mode == TK_M_XOR) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  } else {
    set_color(cr, t.pen.color);
    cairo_stroke(cr);
  }
}

// Y is the baseline, not the top. The mode is not looked at: text is painted in fore_color under
// XOR as well.
void Core::draw_text(Window& w, int16_t x, int16_t y, const std::string& cp1252) {
  const TK_DRAW_CTOOLS& t = w.tools;
  log(w, 't', x, y, 0, 0, &cp1252);
  cairo_t* cr = context(w);
  if (!w.layout) {
    w.layout = pango_cairo_create_layout(cr);
    w.font_dirty = true;
  }
  if (w.font_dirty) {
    // This description must stay equal to the one GtkBackend::describe builds, or painted text
    // would no longer fit the widths measured there.
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, w.font.face[0] ? w.font.face : "DejaVu Sans");
    pango_font_description_set_absolute_size(d, font_pixels(w.font) * PANGO_SCALE);
    pango_font_description_set_weight(d, (w.font.style & 1) ? PANGO_WEIGHT_BOLD
                                                            : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, (w.font.style & 2) ? PANGO_STYLE_ITALIC
                                                           : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(w.layout, d);
    pango_font_description_free(d);
    w.font_dirty = false;
  }
  std::string utf8 = to_utf8(cp1252);
  pango_layout_set_text(w.layout, utf8.data(), static_cast<int>(utf8.size()));
  // Pango places a layout by its top, so the baseline's depth is taken off y: with y 20 and a
  // baseline of 12 the layout starts at 8.
  int baseline = pango_layout_get_baseline(w.layout) / PANGO_SCALE;
  if (t.opaque_text) {
    int width, height;
    pango_layout_get_pixel_size(w.layout, &width, &height);
    set_color(cr, t.back_color);
    cairo_rectangle(cr, x, y - baseline, width, height);
    cairo_fill(cr);
  }
  set_color(cr, t.fore_color);
  cairo_move_to(cr, x, y - baseline);
  pango_cairo_show_layout(cr, w.layout);
}

// Works on the surface through contexts of its own, so the window's clip and update region do not
// limit the move.
void Core::scroll_rect(Window& w, const TK_RCT& r, int16_t dh, int16_t dv) {
  std::string by = std::to_string(dh) + "," + std::to_string(dv);
  log(w, 's', r.top, r.left, r.bottom, r.right, &by);
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  ensure_surface(w);
  cairo_surface_flush(w.surface);
  // The pixels go through a copy because source and target overlap, and painting a surface onto
  // itself has no dependable result.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* c = cairo_create(copy);
  cairo_set_source_surface(c, w.surface, -r.left, -r.top);
  cairo_paint(c);
  cairo_destroy(c);
  c = cairo_create(w.surface);
  cairo_rectangle(c, r.left, r.top, width, height);
  cairo_clip(c);
  cairo_set_source_surface(c, copy, r.left + dh, r.top + dv);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_surface_destroy(copy);
  // A pending update inside the rectangle moves with the pixels.
  if (w.pending) {
    cairo_rectangle_int_t area{r.left, r.top, width, height};
    cairo_region_t* inside = cairo_region_copy(w.pending);
    cairo_region_intersect_rectangle(inside, &area);
    // The part inside is taken out, shifted and cut to the rectangle again. With dv -20, a pending
    // strip at rows 50 to 60 comes back at 30 to 40.
    cairo_region_subtract_rectangle(w.pending, &area);
    cairo_region_translate(inside, dh, dv);
    cairo_region_intersect_rectangle(inside, &area);
    cairo_region_union(w.pending, inside);
    cairo_region_destroy(inside);
  }
  // The uncovered strips.
  auto strip = [&](int top, int left, int bottom, int right) {
    TK_RCT s{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
             static_cast<int16_t>(right)};
    invalidate(w, &s);
  };
  // The strips are invalidated after the pending region has moved, or they would be shifted with
  // it. A dv of 16 uncovers the top 16 rows; min keeps a distance beyond the height within the
  // rectangle.
  if (dv > 0) strip(r.top, r.left, r.top + std::min<int>(dv, height), r.right);
  if (dv < 0) strip(r.bottom + std::max<int>(dv, -height), r.left, r.bottom, r.right);
  if (dh > 0) strip(r.top, r.left, r.bottom, r.left + std::min<int>(dh, width));
  if (dh < 0) strip(r.top, r.right + std::max<int>(dh, -width), r.bottom, r.right);
  backend_->repaint(w, r);
}

}  // namespace zevo::toolkit
