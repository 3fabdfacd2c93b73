// The commands on the working file as a whole: save (the SAVE command goes
// whole to the engine; a file without a name asks the front end's save-data
// dialog), save as, insert variables and insert case.
#include <algorithm>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/editor_seams.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/window/window_seams.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// The front end's save-data dialog (it submits the same save command).
void open_save_dialog() { forms_dialog_command(268, 0, 1, 0, 0, 168); }

int digits(std::int32_t n) { return static_cast<int>(std::to_string(std::max(n, 1)).size()); }

}  // namespace

std::string save_command(const char* name) {
  // The quoted name in pieces joined by "+" on lines of their own, so that
  // no line passes the engine's 80 columns whatever the name's length; a
  // doubled quote stays in one piece.
  std::vector<std::string> pieces(1);
  for (const char* p = name ? name : ""; *p; ++p) {
    const std::size_t room = pieces.size() == 1 ? 50 : 60;
    const std::size_t need = *p == '\'' ? 2 : 1;
    if (pieces.back().size() + need > room) pieces.emplace_back();
    pieces.back().append(need, *p);
  }
  std::string command = "SAVE OUTFILE='" + pieces[0] + "'";
  for (std::size_t i = 1; i < pieces.size(); ++i) command += "\n + '" + pieces[i] + "'";
  return command + " /COMPRESSED.\n";
}

int save_data() {
  EditorInstance* e = instance();
  if (!e) return 1;
  if (e->variable_count == 0) {
    de_error_box(6000);
    return 1;
  }
  if (e->file_name[0] == '\0') {
    open_save_dialog();
    return 1;
  }
  return link_submit_command(save_command(e->file_name).c_str()) != 0 ? 0 : 1;
}

void save_data_as() {
  EditorInstance* e = instance();
  if (!e) return;
  if (e->variable_count == 0)
    de_error_box(6010);
  else
    open_save_dialog();
}

int insert_variables() {
  EditorInstance* e = instance();
  if (!e) return 2;
  if (const int status = cq_begin(e->queue); status != 0) return status;
  de_undo_set(kUndoInsertVariable, nullptr);
  std::int32_t position = 0;
  std::int16_t width = 0;
  const std::int32_t count = e->variable_count;
  if (e->current_column > count) {
    for (std::int32_t c = count + 1; c <= e->current_column; ++c) {
      const std::string name = window_seam::default_name();
      de_insert_position(c == count + 1 ? c : 0, &position, &width, 0);
      de_insert_variable(e->queue, 0, position, name.c_str());
    }
  } else {
    const std::string name = window_seam::default_name();
    de_insert_position(e->current_column, &position, &width, 0);
    de_insert_variable(e->queue, 0, position, name.c_str());
  }
  return cq_send(e->queue, &e->request_id);
}

int insert_case() {
  EditorInstance* e = instance();
  if (!e) return 2;
  if (const int status = cq_begin(e->queue); status != 0) return status;
  de_undo_set(kUndoInsertCase, nullptr);
  const std::int32_t before = window_seam::case_count();
  const std::int32_t first = std::min(before + 1, e->current_row);
  for (std::int32_t row = first; row <= e->current_row; ++row)
    if (window_seam::insert_case(row) != 0) {
      _XVT_BEEP();
      break;
    }
  e->case_count = window_seam::case_count();
  seam::grid_set_current();
  GridView* g = e->grid;
  const std::int32_t top = g ? g->top_row : 1, bottom = g ? g->last_visible_row : 1;
  if (digits(before) != digits(e->case_count)) {
    lay_out(true);
    grid_draw_row_headers(top, bottom);
  } else {
    grid_draw_row_headers(std::max(first - 1, 1), bottom);
  }
  mark_rows(std::max(first - 1, 1), bottom);
  deferred_redraw();
  return cq_send(e->queue, &e->request_id);
}

}  // namespace zevo::grid
