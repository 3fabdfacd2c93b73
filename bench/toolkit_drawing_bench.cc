// Drawing through the toolkit layer against the same cairo and Pango calls
// made directly on an image surface of the same size: 10^4 text draws and
// 10^4 rectangle fills into a pane of 800 x 600. ZEVO_TOOLKIT names the back
// end (headless by default; gtk under Xvfb). The layer should stay within
// 1.3 times the direct calls.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"

namespace {

constexpr int kDraws = 10000;
const char* kTexts[] = {"12345", "income", "North", "2500.75"};

long ignore(TK_WINDOW, TK_EVENT*) { return 0; }

struct Layer {
  TK_WINDOW top = 0, pane = 0;
  Layer() {
    const char* env = std::getenv("ZEVO_TOOLKIT");
    if (tk_start(env && *env ? env : "headless")) std::abort();
    TK_RCT r{0, 0, 600, 800};
    top = _CREATE_WINDOW(W_DOC, &r, "Bench", 0, 0, 0, TK_EM_ALL, ignore, 0);
    pane = _CREATE_WINDOW(W_PLAIN, &r, "", 0, top, 0, TK_EM_ALL, ignore, 0);
    for (int i = 0; i < 20; ++i) tk_pump(0);
    TK_FONT_DESC font;
    _SELECT_FONT(8, 0, 9, &font);
    _WIN_SET_FONT(pane, &font);
  }
  ~Layer() { tk_stop(); }
};

Layer& layer() {
  static Layer l;
  return l;
}

void BM_LayerText(benchmark::State& state) {
  TK_WINDOW p = layer().pane;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i)
      _WIN_DRAW_TEXT(p, static_cast<int16_t>((i * 37) % 760), static_cast<int16_t>(12 + (i * 13) % 580),
                     kTexts[i & 3], -1);
    tk_clear_drawing_log(p);
  }
}

void BM_LayerRect(benchmark::State& state) {
  TK_WINDOW p = layer().pane;
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      t.brush.color = (i & 1) ? 0x00C0C0C0u : TK_COLOR_WHITE;
      _WIN_SET_DRAW_CTOOLS(p, &t);
      int16_t x = static_cast<int16_t>((i * 37) % 720), y = static_cast<int16_t>((i * 13) % 580);
      TK_RCT r{y, x, static_cast<int16_t>(y + 20), static_cast<int16_t>(x + 80)};
      _WIN_DRAW_RECT(p, &r);
    }
    tk_clear_drawing_log(p);
  }
}

struct Direct {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  Direct() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, "DejaVu Sans");
    pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
  }
  ~Direct() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void BM_DirectText(benchmark::State& state) {
  Direct d;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      pango_layout_set_text(d.layout, kTexts[i & 3], -1);
      int baseline = pango_layout_get_baseline(d.layout) / PANGO_SCALE;
      cairo_set_source_rgb(d.cr, 0, 0, 0);
      cairo_move_to(d.cr, (i * 37) % 760, 12 + (i * 13) % 580 - baseline);
      pango_cairo_show_layout(d.cr, d.layout);
    }
  }
}

void BM_DirectRect(benchmark::State& state) {
  Direct d;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      if (i & 1) cairo_set_source_rgb(d.cr, 0.75, 0.75, 0.75);
      else cairo_set_source_rgb(d.cr, 1, 1, 1);
      cairo_rectangle(d.cr, (i * 37) % 720, (i * 13) % 580, 80, 20);
      cairo_fill(d.cr);
    }
  }
}

// From an invalidation to the pane's E_UPDATE drawn and, under GTK, the
// surface painted into the window on the screen (headless has no screen:
// the update alone).
void BM_InvalidateToFrame(benchmark::State& state) {
  TK_WINDOW p = layer().pane;
  TK_RCT r{100, 100, 140, 300};
  bool screen = std::string(tk_backend()) == "gtk";
  for (auto _ : state) {
    int32_t before = tk_frames_shown(p);
    tk_invalidate_rect(p, &r);
    tk_pump(0);
    for (int i = 0; screen && tk_frames_shown(p) == before && i < 100000; ++i) tk_pump(1);
  }
}

BENCHMARK(BM_LayerText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvalidateToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
