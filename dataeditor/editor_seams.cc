// The shell's stand-ins for the grid view, the cell entry and save work and
// the data manager; see editor_seams.h for what replaces each.
#include "dataeditor/editor_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zevolink/zevolink.h"

namespace zevo::grid::seam {

namespace {

manager::DataView* the_view = nullptr;

}  // namespace

manager::DataView* data_view() { return the_view; }

void close_data_view() {
  manager::fdm_close(the_view);
  the_view = nullptr;
}

int matrix_event(IntraEvent& ev) {
  const auto size = static_cast<std::size_t>(std::max(0, ev.data_size));
  int status = 0;
  if (ev.number == INTRADEACT) {
    manager::WorkFileDescription d;
    const bool described = manager::parse_work_file(ev.data, size, d);
    close_data_view();
    if (!described || d.compressed != 1 || manager::fdm_sysmis_known())
      the_view = manager::fdm_open(described ? &d : nullptr, status);
  } else if (ev.number == INTRANEWDATA) {
    close_data_view();
    the_view = manager::fdm_open_empty(status);
  }
  const int r = manager::fdm_event(the_view, ev.number, ev.data, size);
  if (ev.number == INTRAEXITNOW) close_data_view();
  return r != 0 ? r : 0;
}
int matrix_idle() { return 0; }

bool matrix_lock(int) { return true; }

std::vector<std::string>& trace() {
  static std::vector<std::string> lines;
  return lines;
}
bool store_cell_text(std::int32_t column, std::int32_t row, const char* text) {
  trace().push_back("store " + std::to_string(column) + " " + std::to_string(row) + " " +
                    (text ? text : ""));
  return true;
}
void set_column_width(std::int32_t variable, std::int32_t width) {
  trace().push_back("width " + std::to_string(variable) + " " + std::to_string(width));
}
void set_alignment(std::int32_t variable, std::int32_t alignment) {
  trace().push_back("alignment " + std::to_string(variable) + " " + std::to_string(alignment));
}

double lowest_value() {
  double v = -1.7976931348623157e308;
  return std::nextafter(v, 0.0);
}
double highest_value() { return 1.7976931348623157e308; }

bool text_to_value(const TypeBlock&, const char* text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  if (value) *value = v;
  return true;
}

void value_to_text(const TypeBlock& type, double value, char* text, std::int32_t size, bool) {
  if (!text || size <= 0) return;
  if (type.type_class == 7) {
    char bytes[9] = {};
    std::memcpy(bytes, &value, 8);
    std::snprintf(text, static_cast<std::size_t>(size), "%.*s", std::min<int>(type.width, 8), bytes);
  } else {
    std::snprintf(text, static_cast<std::size_t>(size), "%.*f", type.decimals, value);
  }
}

void grid_set_current() {}
void grid_show_current(int) {}
void init_menus() {}
bool save_file() { return false; }

void end_request() {
  EditorInstance* e = instance();
  if (!e) return;
  deferred_redraw();
  if (e->queue.request != 0) {
    link_close_request(e->queue.request);
    e->queue.request = 0;
    link_hold_end();
  }
}

void clear_undo() {}
bool undo_recorded() { return false; }


}  // namespace zevo::grid::seam
