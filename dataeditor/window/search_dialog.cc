// Search for Data: the modeless dialog, its state kept between openings, and
// the search itself. A numeric column matches when a cell formatted in the
// column's format is the search text converted and formatted back (so 3.5
// and 3.50 find the same cells in F8.2); a string column when the text
// occurs in the cell; with value labels shown, also when it occurs in the
// cell's label.
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/window/search_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Finds a typed text in the current column by walking the rows up or down from the current cell.
// Toolkit events reach _UISEARCH_CB, which keeps the field's text and the check boxes in one heap
// block; a direction button then runs search, where prepare settles what to compare with,
// cell_matches tests row by row and move_to_cell goes to the hit. The block is made when the
// dialog first opens and outlives the window, until close_search_dialogs frees it. The grid
// reports its changes through search_cell_moved and search_columns_changed, which keep the title,
// column format and buttons current.
constexpr std::size_t kTextSize = 257, kValueTextSize = 41;
constexpr std::size_t kLongestText = 255, kLongestValueText = 40;
constexpr std::int32_t kTitleFormat = 1894, kTitleBeyond = 1895;
constexpr std::int32_t kCannotCompareLabels = 1892, kCannotCompareNoLabels = 1890,
                       kCannotCompare = 1891, kNotFound = 1893;
constexpr std::int32_t kStringClass = 7;

struct SearchState {
  TK_WINDOW dialog = 0;
  std::int32_t column = 0;
  std::int32_t format[4] = {};  // type class, subclass, width, decimals
  // Follows the field at each accepted change and survives closing, so the next opening can show
  // it again; prepare copies it to search for the run.
  char typed[kTextSize] = {};
  char search[kTextSize] = {};
  char value_text[kValueTextSize] = {};
  std::int32_t length = 0;
  // The value the text converted to and the distance within which a cell
  // can format like it (0: every cell is formatted and compared).
  double value = 0, reach = 0;
  // The last hit, 0 and 0 when there is none. A repeated search steps past this cell instead of
  // finding it again.
  std::int32_t match_row = 0, match_column = 0;
  std::int16_t compare_values = 0, compare_labels = 0;
  // The kept copies are taken when a search runs and put back at the next opening, so a box
  // toggled without searching reverts.
  std::int16_t selected_only = 0, selected_only_kept = 0;
  std::int16_t fold_case = 1, fold_case_kept = 1;
  bool sized = false;
};

SearchState* state = nullptr;

// FROM into TO of SIZE bytes, cut to fit.
void copy_text(char* to, std::size_t size, const char* from) {
  // SIZE must be at least 1: with 0 the subtraction would wrap and nothing would be cut.
  const std::size_t n = std::min(std::strlen(from), size - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

TK_WINDOW control(std::int16_t id) { return state && state->dialog ? tk_control_by_id(state->dialog, id) : 0; }

void select_all_text() {
  if (TK_WINDOW field = control(kFieldText)) _WIN_SELECT_ITEM_TEXT(field, 0, 0x7fff);
}

std::string folded(const char* text, bool fold) {
  std::string out(text);
  // One byte replaces one byte, so the length is unchanged; the unsigned cast keeps bytes above
  // 127 from turning negative.
  if (fold)
    for (char& c : out) c = static_cast<char>(hub_fold_char(static_cast<unsigned char>(c)));
  return out;
}

// Characters before the first place PATTERN occurs in TEXT, or -1; with FOLD
// both compare without regard to case. Steps go by whole characters.
int find_text(const char* text, const char* pattern, bool fold) {
  const std::string t = folded(text, fold), p = folded(pattern, fold);
  int characters = 0;
  // The length test keeps memcmp within the text. "bc" in "abcd" fails at "abcd", matches at "bcd"
  // and gives 1.
  for (const char* at = t.c_str(); std::strlen(at) >= p.size(); at = hub_next_char(at), ++characters) {
    if (std::memcmp(at, p.data(), p.size()) == 0) return characters;
    if (*at == '\0') break;
  }
  return -1;
}

matrix::DataMatrix* data() { return matrix::the_matrix(); }

bool is_string_column() { return state->format[0] == kStringClass; }

void refresh_column() {
  EditorInstance* e = instance();
  if (!e || !state) return;
  state->column = e->current_column;
  char title[101] = {};
  // Past the last variable the format keeps its earlier contents; refresh_buttons turns both
  // search buttons off there, so no search uses them.
  if (state->column >= 1 && state->column <= e->visible_variable_count) {
    matrix::dmm_type_class(data(), state->column, 0, 0, &state->format[0], &state->format[1], &state->format[2],
                           &state->format[3]);
    const char* name = "";
    matrix::dmm_name(data(), state->column, &name);
    char format[101] = {};
    hub_load_string(kTitleFormat, format, sizeof format);
    // The name takes the place of the text's first %s; the text is never
    // used as a format, whatever else it holds.
    std::string text = format;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, folded(name ? name : "", true));
    copy_text(title, sizeof title, text.c_str());
  } else {
    hub_load_string(kTitleBeyond, title, 10);
  }
  if (state->dialog) _SET_TITLE(state->dialog, title);
}

void refresh_buttons() {
  EditorInstance* e = instance();
  if (!e || !state || !state->dialog) return;
  const bool searchable = state->typed[0] != '\0' && state->column <= e->visible_variable_count && e->case_count > 0;
  if (TK_WINDOW c = control(kCheckSelectedOnly)) tk_enable(c, e->mode != 2 && manager::fdm_selection_active());
  // There must be a row left in the direction: with 10 cases, row 1 turns Backward off and row 10
  // turns Forward off.
  if (TK_WINDOW c = control(kButtonBackward)) tk_enable(c, searchable && e->current_row > 1);
  if (TK_WINDOW c = control(kButtonForward)) tk_enable(c, searchable && e->current_row < e->case_count);
}

// A plain decimal text as F formats show it ("-12.50", ".33"): a cell shows
// the same text only when it lies within one unit of its last place of the
// value it came from, so cells farther off need no formatting. Any other
// text (exponents, asterisks, separators) gives 0: every cell is compared.
double reach_of(const char* text) {
  const char* c = text;
  while (*c == ' ') ++c;
  if (*c == '-') ++c;
  // -1 means that no point has been seen yet; from the point on, digits count as decimals too. A
  // second point falls through to the 0 below.
  int digits = 0, decimals = -1;
  for (; *c; ++c) {
    if (*c >= '0' && *c <= '9') {
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (*c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return 0;
    }
  }
  if (digits == 0) return 0;
  double unit = 1;
  for (int i = 0; i < std::max(decimals, 0); ++i) unit /= 10;
  // The searched value and the cell may each lie up to one unit from the shown text, so the two
  // can be two units apart. "12.50" has two decimals, a unit of 0.01 and a reach of 0.02; "125"
  // has a reach of 2.
  return 2 * unit;
}

bool has_labels() { return matrix::dmm_has_labels(data(), state->column) != 0; }

// Sets what the cells are compared with; false when nothing can be compared.
bool prepare() {
  EditorInstance* e = instance();
  std::memcpy(state->search, state->typed, kTextSize);
  state->length = static_cast<std::int32_t>(std::strlen(state->search));
  state->compare_values = 0;
  state->compare_labels = 0;
  // NaN equals nothing, itself included, so no cell can equal the value before one is set.
  state->value = std::nan("");
  state->reach = 0;
  const bool labels_shown = e && e->value_labels_shown;
  if (labels_shown && has_labels()) {
    matrix::LabelPairs pairs;
    if (matrix::dmm_label_texts(data(), state->column, &pairs) == 0) {
      // One label containing the text is enough. If none does, the flag stays 0 and cell_matches
      // looks up no labels.
      for (std::int32_t i = 0; i < pairs.count && !state->compare_labels; ++i)
        if (pairs.labels[i] && find_text(pairs.labels[i], state->search, state->fold_case) >= 0)
          state->compare_labels = 1;
      matrix::dmm_free_label_texts(&pairs);
    }
  }
  if (is_string_column()) {
    // A text longer than the column's width cannot occur in a cell: 9 characters against a width
    // of 8 leave at most the labels to compare.
    if (state->length <= state->format[2]) state->compare_values = 1;
  } else {
    const std::int32_t* f = state->format;
    // The system-missing value is formatted as its cells show it, so that typing that same text
    // can search for them.
    const double sysmis = matrix::sysmis_value();
    char missing[matrix::kTextBufferSize] = {};
    matrix::dmm_class_value_text(f[0], f[1], f[2], f[3], &sysmis, missing);
    double value = 0;
    char formatted[matrix::kTextBufferSize] = {};
    // The length is tested first, so a longer text is not converted at all. With two decimals,
    // "3.5" converts to 3.5 and formats back as 3.50, which is what the cells are compared with.
    if (state->length <= static_cast<std::int32_t>(kLongestValueText) &&
        matrix::dmm_class_text_value(f[0], f[1], f[2], state->search, &value) == 0 &&
        matrix::dmm_class_value_text(f[0], f[1], f[2], f[3], &value, formatted) == 0) {
      state->compare_values = 1;
      copy_text(state->value_text, kValueTextSize, formatted);
      state->value = value;
      // Only class 0 with subclass 0 hands its formatted text to reach_of.
      state->reach = reach_of(f[0] == 0 && f[1] == 0 ? formatted : "");
    } else if (std::strcmp(state->search, missing) == 0 || std::strcmp(state->search, " ") == 0) {
      // The text did not convert but is the missing value's own text or a single blank, so cells
      // holding system-missing are sought. The reach stays 0, which turns the distance test off.
      state->compare_values = 1;
      copy_text(state->value_text, kValueTextSize, missing);
      state->value = sysmis;
    }
  }
  // Values and labels can both be out: a text that does not convert in a numeric column and is in
  // no shown label. The message depends on whether labels are shown and exist.
  if (!state->compare_values && !state->compare_labels) {
    hub_message(labels_shown && has_labels() ? kCannotCompareLabels
                : labels_shown             ? kCannotCompareNoLabels
                                           : kCannotCompare,
                0, 0);
    return false;
  }
  return true;
}

// Whether the cell of ROW in the search's column matches.
bool cell_matches(std::int32_t row, double& last_value, bool& last_known, bool& last_result) {
  // The three last_ references belong to the caller and carry the latest formatted value and its
  // result from row to row within one search.
  matrix::DataMatrix* d = data();
  std::int32_t length = 0;
  // A cell that cannot be read counts as no match, and the search goes on to the next row.
  if (matrix::dmm_read_cell(d, state->column, row, 1, &length) != 0) return false;
  const std::uint8_t* value = matrix::value_buffer();
  bool matched = false;
  if (state->compare_values) {
    if (is_string_column()) {
      char text[matrix::kTextBufferSize] = {};
      // A negative length copies nothing and a long one stops at 255; the buffer starts zeroed,
      // which ends the text for find_text.
      std::memcpy(text, value, static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, 255)));
      matched = find_text(text, state->search, state->fold_case) >= 0;
    } else {
      double v = 0;
      // Copied rather than cast, since a byte buffer need not be aligned for a double.
      std::memcpy(&v, value, 8);
      // Runs of equal values are formatted once; values beyond the text's
      // reach cannot show it.
      if (v == state->value) {
        // An equal value formats to the same text, so it needs no formatting.
        matched = true;
      } else if (state->reach > 0 && !(std::fabs(v - state->value) <= state->reach)) {
        // With 3.50 sought and a reach of 0.02, a cell of 3.6 is dropped here, while 3.504 goes on
        // to be formatted and shows 3.50. The negated test also drops a NaN distance.
        matched = false;
      } else if (last_known && v == last_value) {
        matched = last_result;
      } else {
        const std::int32_t* f = state->format;
        char formatted[matrix::kTextBufferSize] = {};
        matrix::dmm_class_value_text(f[0], f[1], f[2], f[3], &v, formatted);
        matched = std::strcmp(formatted, state->value_text) == 0;
        last_value = v;
        last_known = true;
        last_result = matched;
      }
    }
  }
  // Labels are tried only after the value itself failed, so either one is enough for a match.
  if (!matched && state->compare_labels) {
    const char* label = nullptr;
    if (matrix::dmm_label_text(d, state->column, value, &label) == 0 && label)
      matched = find_text(label, state->search, state->fold_case) >= 0;
  }
  return matched;
}

void search(int direction) {
  EditorInstance* e = instance();
  if (!e || !state) return;
  if (TK_WINDOW field = control(kFieldText)) {
    char text[kTextSize + 1] = {};
    tk_get_text(field, text, sizeof text);
    copy_text(state->typed, kTextSize, text);
  }
  // From here the boxes count as used and return at the next opening, even if this search finds
  // nothing.
  state->selected_only_kept = state->selected_only;
  state->fold_case_kept = state->fold_case;
  if (!prepare()) {
    select_all_text();
    return;
  }
  // Begun after prepare's early return, so that each hold reaches its link_hold_end below.
  link_hold_begin();
  // A current row below the last case starts at that case: row 15 of 10 cases starts at 10.
  std::int32_t row = std::min(e->current_row, e->case_count);
  // The current cell is itself a candidate unless it is the last hit: after a hit in row 7,
  // Forward starts at 8 and Backward at 6.
  if (state->match_row == e->current_row && state->match_column == e->current_column) row += direction;
  const bool selected_only = state->selected_only && manager::fdm_selection_active();
  double last_value = 0;
  bool last_known = false, last_result = false, found = false;
  for (; row >= 1 && row <= e->case_count; row += direction) {
    if (selected_only && !matrix::dmm_case_selected(data(), row)) continue;
    if (cell_matches(row, last_value, last_known, last_result)) {
      found = true;
      break;
    }
  }
  if (found) {
    // The hit survives the move: move_to_cell makes the searched column current, so
    // search_cell_moved sees no column change and posts no notice that would forget it.
    state->match_row = row;
    state->match_column = state->column;
    move_to_cell(state->column, row);
  }
  link_hold_end();
  if (!found) {
    select_all_text();
    hub_message(kNotFound, 0, 0);
  }
}

void forget_match() {
  state->match_row = 0;
  state->match_column = 0;
}

void close_dialog() {
  if (!state || !state->dialog) return;
  const TK_WINDOW d = state->dialog;
  // Cleared before the window closes, so that events arriving during the close find no dialog and
  // control gives 0.
  state->dialog = 0;
  _CLOSE_WINDOW(d);
}

}  // namespace

void open_search_dialog() {
  EditorInstance* e = instance();
  if (!e) return;
  if (state && state->dialog) {
    _SET_FRONT_WINDOW(state->dialog);
    return;
  }
  if (!state) {
    void* block = deui_alloc(sizeof(SearchState));
    if (!block) return;
    // Built in place in a deui_alloc block, so close_search_dialogs must run the destructor and
    // deui_free itself instead of using delete.
    state = new (block) SearchState();
  }
  state->sized = false;
  dialog_hook(e->main_window);
  // The state must exist by now, because _UISEARCH_CB ignores events without it, including those
  // sent during creation.
  state->dialog = _CREATE_RES_DIALOG(W_MODELESS, kSearchDialog, -1, -1, TK_EM_ALL, _UISEARCH_CB,
                                     reinterpret_cast<intptr_t>(state));
  dialog_hook(0);
}

void search_cell_moved() {
  EditorInstance* e = instance();
  if (!e || !state || !state->dialog) return;
  if (state->column == e->current_column) {
    refresh_buttons();
    return;
  }
  // A new column needs a new title and format; that work is posted to the dialog instead of being
  // done inside the caller's move.
  TK_EVENT ev{};
  ev.type = E_CONTROL;
  ev.v.ctl.id = kNoticeCellMoved;
  tk_post_event(state->dialog, &ev);
}

void search_columns_changed(std::int32_t first, std::int32_t last) {
  TK_EVENT ev{};
  ev.type = E_CONTROL;
  ev.v.ctl.id = kNoticeColumnsChanged;
  if (state && state->dialog && state->column >= first && state->column <= last) tk_post_event(state->dialog, &ev);
  // The go-to dialog is told whatever the range, since it is not tied to one column.
  if (TK_WINDOW go = modeless_dialog(kGotoDialog)) tk_post_event(go, &ev);
}

void close_search_dialogs() {
  if (state) {
    // The window closes while the state is still there for its callback; the pointer is cleared
    // last, and later events return at once.
    close_dialog();
    state->~SearchState();
    deui_free(state);
    state = nullptr;
  }
  if (TK_WINDOW go = modeless_dialog(kGotoDialog)) _CLOSE_WINDOW(go);
}

TK_WINDOW modeless_dialog(std::int16_t res) {
  if (res == kSearchDialog) return state ? state->dialog : 0;
  return res == kGotoDialog ? goto_dialog_window() : 0;
}

void move_to_cell(std::int32_t column, std::int32_t row) {
  EditorInstance* e = instance();
  if (!e) return;
  // Must come before the current cell changes, so that the pending entry goes to the cell it was
  // typed for.
  grid_commit_entry();
  e->current_column = column;
  e->current_row = row;
  if (e->grid) {
    std::int32_t* s = e->grid->selection;
    // The selection holds two corners as column, row, column, row; equal corners select one cell,
    // so column 3, row 12 gives 3, 12, 3, 12.
    s[0] = s[2] = column;
    s[1] = s[3] = row;
  }
  grid_set_current();
  grid_show_current(1);
  _FOCUS_DE(1);
  search_cell_moved();
}

}  // namespace zevo::grid

using namespace zevo::grid;

extern "C" long _UISEARCH_CB(TK_WINDOW win, TK_EVENT* ev) {
  if (!ev || !state) return 0;
  switch (ev->type) {
    case E_CREATE:
      state->dialog = win;
      state->sized = false;
      break;
    case E_SIZE:
      // Only the first size event after creation fills the controls; a later resize must not put
      // back the kept settings over the user's changes.
      if (state->sized) break;
      state->sized = true;
      if (TK_WINDOW field = control(kFieldText)) tk_set_text(field, state->typed);
      state->selected_only = state->selected_only_kept;
      state->fold_case = state->fold_case_kept;
      if (TK_WINDOW c = control(kCheckSelectedOnly)) tk_set_check(c, state->selected_only);
      if (TK_WINDOW c = control(kCheckFoldCase)) tk_set_check(c, state->fold_case);
      refresh_column();
      refresh_buttons();
      select_all_text();
      break;
    case E_FOCUS:
      if (ev->v.focus.active) {
        // The column or its format may have changed while the user worked in the grid.
        refresh_column();
        refresh_buttons();
        select_all_text();
      }
      break;
    case E_CLOSE:
      close_dialog();
      break;
    case E_DESTROY:
      if (state->dialog == win) state->dialog = 0;
      break;
    case E_CONTROL:
      switch (ev->v.ctl.id) {
        case kButtonClose:
        case kButtonDismiss:
          close_dialog();
          break;
        case kFieldText: {
          if (ev->v.ctl.notice != TK_NOTICE_TEXT) break;
          // Larger than the 255 allowed, so a text of 256 characters arrives long enough to be
          // refused instead of being cut unnoticed.
          char text[300] = {};
          TK_WINDOW field = control(kFieldText);
          tk_get_text(field, text, sizeof text);
          if (std::strlen(text) > kLongestText) {
            // Puts back the last accepted text with the caret at its end.
            tk_set_text(field, state->typed);
            _WIN_SELECT_ITEM_TEXT(field, 0x7fff, 0x7fff);
            _XVT_BEEP();
          } else if (std::strcmp(text, state->typed) != 0) {
            // A different text makes the old hit meaningless, so the current cell is searched
            // again.
            forget_match();
            copy_text(state->typed, kTextSize, text);
            refresh_buttons();
          }
          break;
        }
        case kCheckFoldCase:
        case kCheckSelectedOnly: {
          if (ev->v.ctl.notice != TK_NOTICE_PRESSED) break;
          std::int16_t& flag = ev->v.ctl.id == kCheckFoldCase ? state->fold_case : state->selected_only;
          flag = static_cast<std::int16_t>(!flag);
          tk_set_check(control(ev->v.ctl.id), flag);
          break;
        }
        case kButtonBackward:
        case kButtonForward:
          if (ev->v.ctl.notice == TK_NOTICE_PRESSED) search(ev->v.ctl.id == kButtonForward ? 1 : -1);
          break;
        case kButtonHelp:
        case kButtonHelpKey:
          hub_help(kSearchDialog);
          break;
        case kNoticeCellMoved:
          // Compared again because the notice was posted: the current cell may have moved on or
          // come back since.
          if (instance() && instance()->current_column != state->column) refresh_column();
          refresh_buttons();
          forget_match();
          break;
        case kNoticeColumnsChanged:
          refresh_column();
          refresh_buttons();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}
