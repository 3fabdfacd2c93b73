// The yardsticks of bench/grid_scroll.sh, the page-down costs the data
// editor's grid is measured against, in the same window size and font:
//   grid_scroll_yardstick gtk PAGES
//     a GtkTreeView in fixed-height mode with 20 text columns over a
//     GtkListStore of the first 100,000 rows as preformatted texts; PAGES
//     page-downs from the top, then PAGES from row 90,000, each timed from
//     the scroll to the drawn frame;
//   grid_scroll_yardstick headless PAGES COLUMNS ROWS
//     a plain loop that formats the visible COLUMNS x ROWS cells of a page
//     with snprintf and draws them with Pango into an image surface.
// Both print "median_us N" (the median page in microseconds) last. The
// values are the benchmark file's: case i, variable k holds mod(i k, 1000) / 4.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 100000;
constexpr int kWidth = 800, kHeight = 600;

double value(long i, int k) { return static_cast<double>((i * k) % 1000) / 4; }

using Clock = std::chrono::steady_clock;

long median(std::vector<long> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ---- GTK: the tree view ----
bool drawn = false;

gboolean after_draw(GtkWidget*, cairo_t*, gpointer) {
  drawn = true;
  return FALSE;
}

// Runs the main loop until the tree view has drawn a frame (2 s at most).
void wait_for_frame() {
  const auto limit = Clock::now() + std::chrono::seconds(2);
  while (!drawn && Clock::now() < limit) gtk_main_iteration_do(TRUE);
}

int run_gtk(int pages) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "treeview { font: 9pt \"DejaVu Sans\"; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  std::vector<GType> types(kColumns, G_TYPE_STRING);
  GtkListStore* store = gtk_list_store_newv(kColumns, types.data());
  std::vector<gint> columns(kColumns);
  std::vector<GValue> values(kColumns);
  for (int k = 0; k < kColumns; ++k) columns[k] = k;
  char text[kColumns][32];
  for (long i = 1; i <= kRows; ++i) {
    for (int k = 0; k < kColumns; ++k) {
      std::snprintf(text[k], sizeof text[k], "%.2f", value(i, k + 1));
      values[k] = G_VALUE_INIT;
      g_value_init(&values[k], G_TYPE_STRING);
      g_value_set_static_string(&values[k], text[k]);
    }
    GtkTreeIter it;
    gtk_list_store_insert_with_valuesv(store, &it, -1, columns.data(), values.data(), kColumns);
    for (GValue& v : values) g_value_unset(&v);
  }
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  for (int k = 0; k < kColumns; ++k) {
    GtkCellRenderer* r = gtk_cell_renderer_text_new();
    g_object_set(r, "xalign", 1.0, nullptr);
    const std::string title = "V" + std::to_string(k + 1);
    GtkTreeViewColumn* c = gtk_tree_view_column_new_with_attributes(title.c_str(), r, "text", k, nullptr);
    gtk_tree_view_column_set_sizing(c, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(c, 68);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), c);
  }
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), TRUE);
  gtk_tree_view_set_grid_lines(GTK_TREE_VIEW(view), GTK_TREE_VIEW_GRID_LINES_BOTH);
  g_signal_connect_after(view, "draw", G_CALLBACK(after_draw), nullptr);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(window), scroller);
  gtk_widget_show_all(window);
  drawn = false;
  wait_for_frame();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  GtkAdjustment* a = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
  std::vector<long> times;
  for (int series = 0; series < 2; ++series) {
    if (series == 1) {
      // From row 90,000: the row heights are fixed, so the place is known.
      const double per_row = (gtk_adjustment_get_upper(a) - gtk_adjustment_get_lower(a)) / kRows;
      drawn = false;
      gtk_adjustment_set_value(a, per_row * 89999);
      wait_for_frame();
    }
    for (int p = 0; p < pages; ++p) {
      drawn = false;
      const auto start = Clock::now();
      gtk_adjustment_set_value(a, gtk_adjustment_get_value(a) + gtk_adjustment_get_page_increment(a));
      wait_for_frame();
      times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
  }
  std::printf("treeview pages %zu, rows a page %.0f\n", times.size(),
              gtk_adjustment_get_page_size(a) / ((gtk_adjustment_get_upper(a) - gtk_adjustment_get_lower(a)) / kRows));
  std::printf("median_us %ld\n", median(times));
  gtk_widget_destroy(window);
  return 0;
}

// ---- headless: snprintf and Pango ----
int run_headless(int pages, int columns, int rows) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  const int width = 68, height = 26;
  std::vector<long> times;
  for (int series = 0; series < 2; ++series) {
    long top = series == 0 ? 1 : 900000;
    for (int p = 0; p < pages; ++p) {
      const auto start = Clock::now();
      top += rows - 1;
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          char text[32];
          const int n = std::snprintf(text, sizeof text, "%.2f", value(top + r, c + 1));
          pango_layout_set_text(layout, text, n);
          int w = 0, h = 0;
          pango_layout_get_pixel_size(layout, &w, &h);
          cairo_move_to(cr, c * width + width - 6 - w, r * height + 6);
          pango_cairo_show_layout(cr, layout);
        }
      }
      cairo_surface_flush(surface);
      times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
  }
  std::printf("pango pages %zu of %d x %d cells\n", times.size(), columns, rows);
  std::printf("median_us %ld\n", median(times));
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int pages = argc > 2 ? std::atoi(argv[2]) : 200;
  if (mode == "gtk") {
    if (!gtk_init_check(&argc, &argv)) {
      std::fprintf(stderr, "grid_scroll_yardstick: cannot open the display\n");
      return 1;
    }
    return run_gtk(pages);
  }
  if (mode == "headless" && argc > 4) return run_headless(pages, std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr, "usage: grid_scroll_yardstick gtk PAGES | headless PAGES COLUMNS ROWS\n");
  return 2;
}
