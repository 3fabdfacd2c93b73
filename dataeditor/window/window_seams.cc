// Stand-ins for the data matrix's routines the window's work calls; see
// window_seams.h. The cells are the data manager's view kept by the shell.
#include "dataeditor/window/window_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/editor_seams.h"
#include "dataeditor/window/command_queue.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::window_seam {
namespace {

const char* const kFormatNames[] = {
    "A",    "AHEX",  "COMMA", "DOLLAR", "F",     "IB",   "PIBHEX", "P",     "PIB",   "PK",
    "RB",   "RBHEX", "T",     "X",      "Z",     "N",    "E",      "CB",    "UPIB",  "DATE",
    "TIME", "DATETIME", "ADATE", "JDATE", "DTIME", "WKDAY", "MONTH", "MOYR", "QYR",   "WKYR",
    "PCT",  "DOT",   "CCA",   "CCB",    "CCC",   "CCD",  "CCE",    "EDATE", "SDATE"};

// Formats whose text carries decimals.
bool carries_decimals(std::int16_t format) {
  switch (format) {
    case 3: case 4: case 5: case 15: case 16: case 17: case 21: case 22: case 25: case 31:
    case 32: case 33: case 34: case 35: case 36: case 37:
      return true;
    default:
      return false;
  }
}

std::int32_t name_counter = 0;

bool name_exists(const std::string& name) { return link_find_variable(1, name.c_str()) > 0; }

bool variable_words(std::int32_t column, std::int32_t& position, std::int32_t& bytes) {
  std::int16_t width = 0;
  if (!link_variable_position(1, column, &position) || !link_variable_width(1, column, &width))
    return false;
  bytes = width > 0 ? std::min<std::int32_t>(8, width) : 8;
  return true;
}

}  // namespace

std::string format_text(std::int16_t format, std::int16_t width, std::int16_t decimals) {
  const char* name = format >= 1 && format <= 39 ? kFormatNames[format - 1] : "F";
  std::string text = name + std::to_string(width);
  if (carries_decimals(format) && decimals > 0) text += "." + std::to_string(decimals);
  return text;
}

std::string quote(const char* text, std::size_t length) {
  std::string out = "\"";
  for (std::size_t i = 0; text && i < length && text[i] != '\0'; ++i) {
    if (text[i] == '"') out += '"';
    out += text[i];
  }
  return out + "\"";
}

std::string command_value(std::int16_t string_width, const void* value) {
  if (string_width > 0) {
    char bytes[8] = {};
    std::memcpy(bytes, value, 8);
    return quote(bytes, static_cast<std::size_t>(std::min<int>(string_width, 8)));
  }
  double v = 0;
  std::memcpy(&v, value, 8);
  if (v == seam::lowest_value()) return "LO";
  if (v == seam::highest_value()) return "HI";
  char text[40];
  std::snprintf(text, sizeof text, "%.20g", v);
  return text;
}

bool text_to_value(std::int16_t string_width, std::int16_t, const char* text, void* value) {
  if (!text) return false;
  if (string_width > 0) {
    char bytes[8];
    std::memset(bytes, ' ', 8);
    std::memcpy(bytes, text, std::min<std::size_t>(std::strlen(text), std::min<int>(string_width, 8)));
    std::memcpy(value, bytes, 8);
    return true;
  }
  double v = 0;
  TypeBlock type;
  if (!seam::text_to_value(type, text, &v)) return false;
  std::memcpy(value, &v, 8);
  return true;
}

std::string default_name() {
  char name[16];
  for (int tries = 0; tries < 100000; ++tries) {
    if (name_counter > 99998) name_counter = 0;
    std::snprintf(name, sizeof name, "VAR%05d", static_cast<int>(++name_counter));
    if (!name_exists(name)) break;
  }
  return name;
}

void reset_default_names() { name_counter = 0; }

std::int32_t case_count() {
  EditorInstance* e = instance();
  return e ? e->case_count : 0;
}

std::int32_t variable_count() {
  EditorInstance* e = instance();
  return e ? e->variable_count : 0;
}

int insert_case(std::int32_t before) {
  EditorInstance* e = instance();
  if (!e || !seam::data_view()) return 2;
  const int status = manager::fdm_insert_case(seam::data_view(), before);
  if (status == 0) ++e->case_count;
  return status;
}

int delete_cases(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e || !seam::data_view() || first > last) return 2;
  const int status = manager::fdm_delete_cases(seam::data_view(), first, last);
  if (status == 0) e->case_count -= last - first + 1;
  return status;
}

bool get_cell(std::int32_t column, std::int32_t row, void* value8) {
  std::int32_t position = 0, bytes = 0;
  if (!seam::data_view() || !variable_words(column, position, bytes)) return false;
  std::memset(value8, 0, 8);
  return manager::fdm_get(seam::data_view(), row, position, bytes, value8) == 0;
}

bool put_cell(std::int32_t column, std::int32_t row, const void* value8) {
  std::int32_t position = 0, bytes = 0;
  if (!seam::data_view() || !variable_words(column, position, bytes)) return false;
  return manager::fdm_put(seam::data_view(), row, position, bytes, value8) == 0;
}

}  // namespace zevo::grid::window_seam

namespace zevo::grid::window_seam {
namespace {

void select_current_cell() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  std::int32_t* s = e->grid->selection;
  s[0] = s[2] = e->current_column;
  s[1] = s[3] = e->current_row;
  seam::grid_set_current();
  seam::recompute_visible();
}

}  // namespace

int clear_whole_rows(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e) return 2;
  last = std::min(last, e->case_count);
  const int status = first <= last ? delete_cases(first, last) : 0;
  select_current_cell();
  return status;
}

int clear_whole_columns(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e) return 2;
  last = std::min(last, e->variable_count);
  const int status = first <= last ? de_delete_variables(e->queue, first, last) : 0;
  select_current_cell();
  return status;
}

void release_saved_block(void* block) { deui_free(block); }

bool clipboard_has_data() { return _CB_FORMAT_AVAIL(CB_APPL, "DETB") || _CB_FORMAT_AVAIL(CB_TEXT, nullptr); }

bool whole_rows_selected() { return false; }
bool whole_columns_selected() { return false; }

bool selection_clearable() {
  EditorInstance* e = instance();
  return e && e->grid && e->variable_count > 0 && !selection_beyond_data();
}

bool selection_beyond_data() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return false;
  const std::int32_t* s = e->grid->selection;
  return s[2] > e->variable_count || s[3] > e->case_count;
}

void cell_editor_selection(std::int16_t& first, std::int16_t& last) {
  first = -1;
  last = 0;
}

void cell_editor_set_text(const char* text) {
  seam::trace().push_back(std::string("edit text ") + (text ? text : ""));
}

}  // namespace zevo::grid::window_seam
