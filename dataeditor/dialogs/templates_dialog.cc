// The Templates dialog: pick a template of the template file and apply
// some of its parts (type, value labels, missing values, column format) to
// the selected columns; in its define state, edit templates through the
// sub-dialogs and add, change or remove them. The file is written after
// every change of the list.
#include <algorithm>
#include <string>
#include <vector>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/dialogs/apply_batch.h"
#include "dataeditor/dialogs/dialog_controls.h"
#include "dataeditor/dialogs/template_file.h"
#include "dataeditor/dialogs/variable_checks.h"
#include "dataeditor/dialogs/variable_dialogs.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/editor_window.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::dialogs {
namespace {

// Lives on the stack of tmpl_open, which hands its address to the dialog and reads apply, def and
// parts once the dialog is done. def is a working copy: edits stay in it until control 250 or 260
// puts it into templates. selected must remain a valid index into templates.
struct TemplateState {
  TK_WINDOW dialog = 0;
  VariableDefinition def;
  DefinitionChanges changes;
  bool apply = false, define_mode = false, filled = false, edited = false;
  std::int16_t parts = 0;
  std::vector<VariableDefinition> templates;
  int selected = 0;
};

// What the library keeps between openings.
struct Remembered {
  std::int16_t parts = 0;
  int selected = 0;
  // Not reset anywhere here, so a file that stays unwritable brings up one message per run and not
  // one per change.
  bool write_failure_told = false;
};
Remembered& remembered() {
  static Remembered r;
  return r;
}

std::int16_t mode() { return instance() ? instance()->mode : 0; }

void save(TemplateState& s) {
  // A file that cannot be written keeps the list in memory; say so once.
  if (tpl_write(s.templates) != kTplOk && !remembered().write_failure_told) {
    remembered().write_failure_told = true;
    de_message(42);
  }
}

void enable_ok(TemplateState& s) { ui::enable(s.dialog, 1, s.parts != 0); }

// With two templates as the minimum, a removal cannot empty the list. Pending edits also block it,
// since the removal ends in select, which would overwrite them.
void enable_remove(TemplateState& s) {
  ui::enable(s.dialog, 270, s.define_mode && s.templates.size() >= 2 && !s.edited);
}

// Strings wider than 8 take neither value labels nor missing values, and dates take no missing
// values. Such parts are also cleared from s.parts, or a box ticked for an earlier template would
// still be applied while greyed. The clearing comes before the boxes are set, and enable_ok comes
// last because parts may have become 0.
void show_template(TemplateState& s) {
  const TK_WINDOW d = s.dialog;
  const TypeSpec& t = s.def.type;
  const bool long_string = t.type_class == kClassString && t.width > 8;
  const bool labels = !long_string, missing = !long_string && t.type_class != kClassDate;
  ui::set_text(d, 105, s.def.name);
  ui::enable(d, 150, labels);
  ui::enable(d, 190, labels && s.define_mode);
  ui::enable(d, 160, missing);
  ui::enable(d, 200, missing && s.define_mode);
  if (!labels) s.parts = static_cast<std::int16_t>(s.parts & ~kApplyLabels);
  if (!missing) s.parts = static_cast<std::int16_t>(s.parts & ~kApplyMissing);
  ui::check(d, 140, s.parts & kApplyType);
  ui::check(d, 150, s.parts & kApplyLabels);
  ui::check(d, 160, s.parts & kApplyMissing);
  ui::check(d, 170, s.parts & kApplyColumnFormat);
  ui::set_text(d, 110, ui::type_text(t));
  ui::set_text(d, 120, ui::missing_text(s.def));
  ui::set_text(d, 130, ui::alignment_text(s.def.alignment));
  enable_ok(s);
}

// Compares names exactly, case included, and gives the first match or -1.
int find(const TemplateState& s, const std::string& name) {
  for (std::size_t i = 0; i < s.templates.size(); ++i)
    if (s.templates[i].name == name) return static_cast<int>(i);
  return -1;
}

void fill_list(TemplateState& s) {
  std::vector<std::string> names;
  for (const VariableDefinition& t : s.templates) names.push_back(t.name);
  ui::list_fill(s.dialog, 100, names);
  ui::list_select(s.dialog, 100, s.selected);
}

// Looks the template up by the row's text. Without a selected row or a match nothing changes;
// otherwise def is overwritten, so edits not yet added or stored are dropped along with their
// change flags.
void select(TemplateState& s) {
  const int at = ui::list_selection(s.dialog, 100);
  const int found = at < 0 ? -1 : find(s, ui::list_entry(s.dialog, 100, at));
  if (found < 0) return;
  s.selected = found;
  s.def = s.templates[static_cast<std::size_t>(found)];
  s.edited = false;
  show_template(s);
  ui::enable(s.dialog, 250, false);
  ui::enable(s.dialog, 260, false);
  enable_remove(s);
  s.changes = {};
}

// Decides what the typed name allows. The selected template's own name can be stored again if a
// sub-dialog changed something; a new name can be added or replace the old one; another template's
// name allows neither, which keeps names distinct. With DEFAULT and LIKERT in the list and DEFAULT
// selected, "SCALE" enables both buttons and "LIKERT" disables both. An empty name is dealt with
// at the end of _TMPL_MAIN.
void name_changed(TemplateState& s) {
  if (s.def.name.empty()) return;
  const int found = find(s, s.def.name);
  if (found == s.selected) {
    s.edited = s.changes.any();
    ui::enable(s.dialog, 250, false);
    ui::enable(s.dialog, 260, s.edited);
  } else if (found < 0) {
    s.edited = true;
    ui::enable(s.dialog, 250, true);
    ui::enable(s.dialog, 260, true);
  } else {
    s.edited = false;
    ui::enable(s.dialog, 250, false);
    ui::enable(s.dialog, 260, false);
  }
  enable_remove(s);
}

// Called once def is in the list. edited is cleared before enable_remove, which reads it.
void after_edit(TemplateState& s) {
  show_template(s);
  s.edited = false;
  ui::enable(s.dialog, 250, false);
  ui::enable(s.dialog, 260, false);
  enable_remove(s);
  s.changes = {};
  save(s);
}

// The selected columns as the check sees them.
std::vector<SelectedVariable> selection(std::int32_t first, std::int32_t last) {
  matrix::DataMatrix* m = matrix::the_matrix();
  const std::int32_t n = matrix::dmm_variable_count(m);
  std::vector<SelectedVariable> out;
  // Columns count from 1, and those past the last variable are left out: with 5 variables, a
  // selection of 4 to 8 gives entries for 4 and 5, and one of 7 to 8 gives an empty list.
  for (std::int32_t c = first; c <= std::min(last, n); ++c) {
    SelectedVariable v;
    matrix::dmm_type_class(m, c, 0, 0, &v.type.type_class, &v.type.subclass, &v.type.width, &v.type.decimals);
    v.has_missing = matrix::dmm_has_missing(m, c) != 0;
    v.has_labels = matrix::dmm_has_labels(m, c) != 0;
    out.push_back(v);
  }
  return out;
}

// The two ends of the grid's selection can come in either order, hence min and max. Without a grid
// both are the current column, and without an instance both are 1.
void columns(std::int32_t& first, std::int32_t& last) {
  const EditorInstance* e = instance();
  first = last = e ? e->current_column : 1;
  if (e && e->grid) {
    first = std::min(e->grid->selection[0], e->grid->selection[2]);
    last = std::max(e->grid->selection[0], e->grid->selection[2]);
  }
}

// The messages go in as a callback, so check_template can show one and get its answer back. A
// false result keeps the dialog open.
bool check(TemplateState& s) {
  std::int32_t first = 0, last = 0;
  columns(first, last);
  const EditorInstance* e = instance();
  return check_template(s.def, s.parts, mode(), selection(first, last), e ? e->case_count : 0,
                        [](std::int16_t code) { return de_message(code); }) != 0;
}

// Makes the dialog tall enough for control 270, with the margin that control 240 had below it.
// With a client bottom of 200, 240 ending at 190 and 270 ending at 260, the new height is 270. A
// second call would take the added height for margin, so control 240 is disabled after its first
// use.
void grow_define(TemplateState& s) {
  TK_RCT client{}, button{}, last{};
  _GET_CLIENT_RECT(s.dialog, &client);
  tk_control_rect(s.dialog, 240, &button);
  tk_control_rect(s.dialog, 270, &last);
  const int margin = client.bottom - button.bottom;
  tk_set_client_size(s.dialog, static_cast<std::int16_t>(client.right - client.left),
                     static_cast<std::int16_t>(last.bottom + margin));
}

}  // namespace

void tmpl_open() {
  EditorInstance* e = instance();
  if (!e) return;
  // Past the last variable, modes 1 and 2 refuse at once. Other modes go on, and apply_template
  // then creates the columns.
  if (e->current_column > matrix::dmm_variable_count(matrix::the_matrix())) {
    if (e->mode == 1) return _XVT_BEEP();
    if (e->mode == 2) {
      de_message(16);
      return;
    }
  }
  TemplateState s;
  dialog_hook(_RETURNDEMAINWINDOW());
  const TK_WINDOW w = _CREATE_RES_DIALOG(W_DBOX, 7050, -1, -1, TK_EM_ALL, _TMPL_MAIN,
                                         reinterpret_cast<intptr_t>(&s));
  // Cleared before the result is looked at, so the hook does not stay set when the dialog could
  // not be made.
  dialog_hook(0);
  if (w == 0) return _XVT_BEEP();
  // Set by OK alone. After any other way out the columns stay as they are, though template changes
  // made in the dialog are already in the file.
  if (!s.apply) return;
  std::int32_t first = 0, last = 0;
  columns(first, last);
  apply_template(s.def, s.parts, first, last);
}

// Fills one command batch and sends it at the end: new columns first, then type, missing values
// and labels, so that values meet columns that already have the template's type. Columns up to n
// exist; those from n + 1 to last are created here. Nothing happens if the batch cannot be
// started.
void apply_template(const VariableDefinition& t, std::int16_t parts, std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e) return;
  CommandQueue& q = e->queue;
  if (cq_begin(q) != 0) return;
  matrix::DataMatrix* m = matrix::the_matrix();
  const std::int32_t n = matrix::dmm_variable_count(m);
  // The saved block of the existing columns, their cells too when the type
  // part goes with them.
  de_undo_set(0, nullptr);
  // A selection wholly past the last variable has nothing to save, and the undo cleared above
  // stays empty.
  if (first <= n) {
    if (void* undo = clipboard::de_column_undo(first, std::min(last, n), (parts & kApplyType) != 0))
      de_undo_set(kUndoTemplate, undo);
  }
  std::int32_t sw = 0;
  // Further down, sw above zero is taken to mean a string template, and it serves as the width of
  // new and retyped columns.
  const std::int32_t code = class_format(t.type, &sw);
  auto name_of = [&](std::int32_t c) {
    const char* text = nullptr;
    matrix::dmm_name(m, c, &text);
    return std::string(text ? text : "");
  };
  // Columns past n have no name in the matrix yet; the insert loop supplies theirs. The two names
  // then mark the range for the commands that take a first and last variable.
  std::string first_name = first <= n ? name_of(first) : std::string();
  std::string last_name = last <= n ? name_of(last) : std::string();
  matrix::dmm_scan_default_names(m);
  std::int32_t position = 0;
  std::int16_t width = 0;
  // Also fills the gap before the selection. With 5 variables and columns 8 to 9 selected, 6 and 7
  // are made with width 0 and 8 and 9 with the template's width.
  for (std::int32_t c = n + 1; c <= last; ++c) {
    char name[16] = {};
    matrix::dmm_default_name(m, name);
    const std::int16_t w = static_cast<std::int16_t>(c < first ? 0 : sw);
    // The column is passed for the first insertion and 0 after that, so position and width are
    // declared outside the loop to keep their values from one pass to the next.
    de_insert_position(c == n + 1 ? c : 0, &position, &width, w);
    de_insert_variable(q, w, position, name);
    if (c == first) first_name = name;
    if (c == last) last_name = name;
  }
  const std::int16_t fw = static_cast<std::int16_t>(t.type.width), fd = static_cast<std::int16_t>(t.type.decimals);
  const bool template_string = t.type.type_class == kClassString;
  if (parts & kApplyType) {
    for (std::int32_t c = std::min(last, n); c >= first; --c) {
      const std::string name = name_of(c);
      std::int16_t own_width = 0;
      link_variable_width(1, c, &own_width);
      // The column changes between number and string, so missing values and labels of the old kind
      // must go before the type does. They are cleared with the old kind's width, except where the
      // column has some and the template's own will replace them further down.
      if ((own_width > 0) != template_string) {
        if (!((parts & kApplyMissing) && matrix::dmm_has_missing(m, c)))
          de_set_missing(q, static_cast<std::int16_t>(own_width > 0), 0, name.c_str(), name.c_str(), 0, "", "", "");
        if (!((parts & kApplyLabels) && matrix::dmm_has_labels(m, c))) {
          const grid::LabelList none;
          de_set_value_labels(q, name.c_str(), name.c_str(), own_width, 0, &none);
        }
      }
      std::int32_t pos = 0;
      link_variable_position(1, c, &pos);
      de_change_type(q, c, pos, static_cast<std::int16_t>(sw), static_cast<std::int16_t>(code), fw, fd);
      // A longer string's labels and missing values are cut to the template.
      if (template_string && own_width > sw && !((parts & kApplyLabels) && (parts & kApplyMissing))) {
        // For a string column wider than the template, say 24 against 8. The definition is
        // shortened to sw, then whichever of labels and missing values the template does not
        // supply is set again.
        VariableDefinition own = definition_of(c);
        DefinitionChanges ignored;
        shorten_string_values(own, sw, ignored);
        if (!(parts & kApplyLabels)) {
          // These hold pointers into own's strings, so own must stay unchanged while the list is
          // in use.
          std::vector<const char*> v, l;
          for (const auto& x : own.values) v.push_back(x.c_str());
          for (const auto& x : own.labels) l.push_back(x.c_str());
          const grid::LabelList list{static_cast<std::int32_t>(v.size()), v.data(), l.data()};
          de_set_value_labels(q, name.c_str(), name.c_str(), static_cast<std::int16_t>(sw),
                              static_cast<std::int16_t>(code), &list);
        }
        if (!(parts & kApplyMissing))
          de_set_missing(q, 1, static_cast<std::int16_t>(code), name.c_str(), name.c_str(),
                         static_cast<std::int16_t>(own.missing_code), own.missing[0].c_str(),
                         own.missing[1].c_str(), own.missing[2].c_str());
      }
    }
    // One command for the whole range, so the columns created above get the template's format too.
    de_set_formats(q, first_name.c_str(), last_name.c_str(), 0, static_cast<std::int16_t>(code), fw, fd);
    if (!(parts & kApplyColumnFormat) && last > n) {
      // New columns need a display width even when the column format is not applied: at least 8,
      // and at most 16 for strings. A string of 40 gives 16, a string of 3 gives 8 and a number of
      // width 12 gives 12.
      const std::int32_t cw = std::max(template_string ? std::min(t.type.width, 16) : t.type.width, 8);
      pend_column_format(std::max(first, n + 1), last, 0x20, cw, 0);
    }
  }
  // Pointers into t, which must not change before the labels are set below.
  std::vector<const char*> values, labels;
  for (const auto& x : t.values) values.push_back(x.c_str());
  for (const auto& x : t.labels) labels.push_back(x.c_str());
  if (parts & kApplyMissing)
    de_set_missing(q, static_cast<std::int16_t>(sw > 0), static_cast<std::int16_t>(code), first_name.c_str(),
                   last_name.c_str(), static_cast<std::int16_t>(t.missing_code), t.missing[0].c_str(),
                   t.missing[1].c_str(), t.missing[2].c_str());
  if (parts & kApplyLabels) {
    // The count is that of the shorter list, so neither array is read past its end.
    const grid::LabelList list{static_cast<std::int32_t>(std::min(values.size(), labels.size())), values.data(),
                               labels.data()};
    de_set_value_labels(q, first_name.c_str(), last_name.c_str(), static_cast<std::int16_t>(sw),
                        static_cast<std::int16_t>(code), &list);
  }
  if (parts & kApplyColumnFormat) {
    // Existing columns are changed directly in the matrix, outside the batch. The new ones are not
    // there yet, so their format is left pending, and that must happen before the batch is sent.
    for (std::int32_t c = first; c <= std::min(last, n); ++c) {
      matrix::dmm_set_column_width(m, c, static_cast<std::int16_t>(t.column_width));
      matrix::dmm_set_alignment(m, c, static_cast<std::int16_t>(t.alignment));
    }
    if (last > n) pend_column_format(std::max(first, n + 1), last, 0x30, t.column_width, t.alignment);
  }
  send_batch();
  // New columns or changed widths alter which columns fit in the window, so the visible range is
  // worked out again before the redraw.
  if ((parts & kApplyColumnFormat) || last > n) {
    grid_visible_range();
    mark_columns(first, last);
    deferred_redraw();
  }
}

}  // namespace zevo::grid::dialogs

using namespace zevo::grid;
using namespace zevo::grid::dialogs;

// E_CREATE loads the templates, the first E_SIZE fills the controls, and E_CONTROL handles the
// rest. The code after the switch runs for nearly all events: it blocks storing under an empty
// name and does the closing. The columns are not touched here; tmpl_open applies the template
// afterwards.
extern "C" long _TMPL_MAIN(TK_WINDOW win, TK_EVENT* ev) {
  TemplateState* s = ui::event_state<TemplateState>(win, ev);
  if (!s) return 0;
  Remembered& kept = remembered();
  bool closing = false, cancelled = false;
  switch (ev->type) {
    case E_CREATE: {
      s->dialog = win;
      s->define_mode = false;
      // Mode 1 starts with no part ticked, so OK stays disabled until the user picks one.
      s->parts = mode() == 1 ? 0 : kept.parts;
      const int result = tpl_read(s->templates);
      // Must come before the clamp below, whose upper bound would be -1 for an empty list.
      if (s->templates.empty()) {
        de_message(23);
        _CLOSE_WINDOW(win);
        return 0;
      }
      // A file that is merely missing gets no message, since that is the normal first use.
      if (result == kTplReadError || result == kTplNotTemplates) de_message(22);
      // The list may be shorter than at the last opening, as other runs share the file: a
      // remembered 4 with two templates left becomes 1.
      s->selected = std::clamp(kept.selected, 0, static_cast<int>(s->templates.size()) - 1);
      s->def = s->templates[static_cast<std::size_t>(s->selected)];
      s->changes = {};
      s->edited = false;
      ui::enable(win, 240, true);
      ui::set_text(win, 230, ui::res(1862, 31));
      break;
    }
    case E_SIZE:
      // Later size events, such as one caused by grow_define, would otherwise refill the list and
      // disable the define controls again.
      if (s->filled) break;
      s->filled = true;
      fill_list(*s);
      show_template(*s);
      for (std::int16_t id : {250, 260, 270, 105, 180, 200, 190, 210}) ui::enable(win, id, false);
      enable_ok(*s);
      break;
    case E_CLOSE:
      closing = true;
      break;
    case E_CONTROL: {
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      const std::int16_t id = ev->v.ctl.id;
      switch (id) {
        case 1:
          if (!check(*s)) break;
          // def holds edits that are not in the list. Any answer but 0 keeps the dialog open; with
          // 0 the edited def is applied without being stored.
          if (s->edited && hub_yes_no(1118, 1, 1) != 0) break;
          s->apply = true;
          closing = true;
          break;
        case 2:
        case 230:
          closing = cancelled = true;
          break;
        case 100:
          if (ev->v.ctl.notice == TK_NOTICE_SELECT) select(*s);
          break;
        case 105: {
          if (ev->v.ctl.notice != TK_NOTICE_TEXT) break;
          char buffer[16] = {};
          if (de_limit_text(win, 105, buffer, 12)) {
            // Keeps the first word: "  AGE GROUP" starts at 2, ends at the blank at 5 and gives
            // "AGE". Blanks alone give an empty name.
            std::string t = buffer;
            const std::size_t start = t.find_first_not_of(" \t");
            t = start == std::string::npos ? std::string() : t.substr(start, t.find_first_of(" \t", start) - start);
            s->def.name = t;
            name_changed(*s);
          } else {
            _XVT_BEEP();
          }
          break;
        }
        case 140: case 150: case 160: case 170: {
          const std::int16_t bit = id == 140 ? kApplyType : id == 150 ? kApplyLabels : id == 160 ? kApplyMissing
                                                                                                : kApplyColumnFormat;
          // s->parts decides and the box is set from it, so the two cannot drift apart.
          s->parts = static_cast<std::int16_t>(s->parts ^ bit);
          ui::check(win, id, s->parts & bit);
          enable_ok(*s);
          break;
        }
        case 180: case 190: case 200: case 210: {
          DefinitionChanges& ch = s->changes;
          const DefinitionChanges before = ch;
          // Emptied so that the flags show what this one sub-dialog changed. The earlier flags are
          // merged back below, because name_changed asks whether anything was changed since the
          // template was chosen.
          ch = {};
          if (id == 180) uicb_type_open(7090, s->def, ch, 1, win);
          if (id == 190) uicb_label_open(7070, s->def, ch, 0, win);
          if (id == 200) uicb_miss_open(7080, s->def, ch, 1, win);
          if (id == 210) uicb_colfmt_open(7060, s->def, ch, 0, win);
          const bool changed = id == 180 ? ch.type : id == 190 ? ch.value_labels : id == 200 ? ch.missing
                                                                                            : (ch.column_width || ch.alignment);
          ch.type |= before.type, ch.value_labels |= before.value_labels, ch.missing |= before.missing;
          ch.column_width |= before.column_width, ch.alignment |= before.alignment;
          ch.variable_label |= before.variable_label;
          if (changed) {
            // A new type can rule out labels or missing values, so the boxes and buttons are
            // worked out again.
            show_template(*s);
            s->edited = true;
            ui::enable(win, 260, true);
            enable_remove(*s);
          }
          break;
        }
        case 240:
          grow_define(*s);
          s->define_mode = true;
          ui::enable(win, 240, false);
          ui::set_text(win, 230, ui::res(1877, 31));
          // Turns on all five, and show_template then disables 190 and 200 again where the type
          // rules them out. define_mode has to be set before that, since both calls below read it.
          for (std::int16_t c : {105, 180, 200, 190, 210}) ui::enable(win, c, true);
          show_template(*s);
          enable_remove(*s);
          break;
        case 250:
          // Added at the end, so the indexes of the other templates stay as they were.
          s->templates.push_back(s->def);
          s->selected = static_cast<int>(s->templates.size()) - 1;
          ui::list_insert(win, 100, -1, s->def.name);
          ui::list_select(win, 100, s->selected);
          after_edit(*s);
          break;
        case 260: {
          // The reference stays valid because nothing here adds to or removes from templates.
          VariableDefinition& chosen = s->templates[static_cast<std::size_t>(s->selected)];
          if (chosen.name != s->def.name) fill_list(*s);
          chosen = s->def;
          fill_list(*s);
          after_edit(*s);
          break;
        }
        case 270:
          if (s->templates.size() < 2) break;
          s->templates.erase(s->templates.begin() + s->selected);
          save(*s);
          fill_list(*s);
          // Removing the last of three leaves selected at 2 with two templates, so row 1 is chosen
          // instead. select then brings s->selected and def in line with that row.
          ui::list_select(win, 100, std::min(s->selected, static_cast<int>(s->templates.size()) - 1));
          select(*s);
          break;
        case 900:
        case 5400:
          hub_help(7050);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  // Comes after the switch so that it overrides a sub-dialog change that has just enabled control
  // 260.
  if (s->def.name.empty()) {
    s->edited = false;
    ui::enable(win, 250, false);
    ui::enable(win, 260, false);
  }
  if (closing) {
    // Cancelling a plain choice keeps the earlier selection and parts for the next opening. In the
    // define state the list may already have changed in the file, so the present ones are kept
    // even on cancel, as they are after OK or E_CLOSE.
    if (!(cancelled && !s->define_mode)) {
      kept.selected = s->selected;
      kept.parts = s->parts;
    }
    _CLOSE_WINDOW(win);
  }
  return 0;
}
