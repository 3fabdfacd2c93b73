// The Define Variable dialog: the name of the current column's variable and,
// through the sub-dialogs, its type, labels, missing values and column
// format. OK turns the changes into one request on the editor's command
// queue: gap variables and the new variable inserted, a rename, a type
// change, formats, missing values and labels; the column width and
// alignment of a new variable wait for the request to be done.
#include <cstring>
#include <string>

#include "dataeditor/dialogs/apply_batch.h"
#include "dataeditor/dialogs/dialog_controls.h"
#include "dataeditor/dialogs/variable_checks.h"
#include "dataeditor/dialogs/variable_dialogs.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/menu_handlers.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid::dialogs {
namespace {

// Runs the dialog that defines the variable in the current column and turns its result into one
// batch. defvar_open keeps this state on its stack and passes its address to the event handler,
// which fills it on creation, lets the sub-dialogs edit the definition and collects their change
// flags. ok checks the name and decides whether there is anything to apply. After the dialog
// returns, defvar_open builds a VariableBatch from the state and hands it to apply_definition.
// definition_of reads a variable from the matrix into the structure used throughout.
struct DefVarState {
  TK_WINDOW dialog = 0;
  VariableDefinition def;
  DefinitionChanges changes;
  bool apply = false;
  std::string name_to_apply, typed;
  std::int32_t column = 0;
  bool exists = false;
};

// Without an instance the mode counts as 0, in which summary disables nothing on account of the
// mode.
std::int16_t mode() { return instance() ? instance()->mode : 0; }

// Brings the buttons and descriptive texts in line with the state; called after every accepted
// change. Mode 1 disables all editing and OK, while mode 2 blocks only the name and the type.
void summary(DefVarState& s) {
  const TK_WINDOW d = s.dialog;
  const std::int16_t m = mode();
  ui::enable(d, 105, m != 1 && m != 2);
  ui::enable(d, 150, m != 1 && m != 2);
  for (std::int16_t id : {160, 165, 170}) ui::enable(d, id, m != 1);
  // OK also needs a nonempty name, so this depends on typed being updated before summary is
  // called.
  ui::enable(d, 1, m != 1 && !s.typed.empty());
  const TypeSpec& t = s.def.type;
  // Overrides the loop above, so it must come after it. No missing values can be set for dates or
  // for strings wider than 8: width 8 keeps the button, width 9 loses it.
  if (m != 1 && ((t.type_class == kClassString && t.width > 8) || t.type_class == kClassDate))
    ui::enable(d, 165, false);
  ui::set_text(d, 120, ui::type_text(t));
  ui::set_text(d, 110, s.def.variable_label);
  ui::set_text(d, 130, ui::missing_text(s.def));
  ui::set_text(d, 140, ui::alignment_text(s.def.alignment));
}

// Loads the definition and the name to show. For a column past the last variable the name is a
// freshly generated default.
void initialise(DefVarState& s) {
  matrix::DataMatrix* m = matrix::the_matrix();
  s.exists = s.column <= matrix::dmm_variable_count(m);
  s.def = definition_of(s.column);
  if (s.exists) {
    s.typed = s.def.name;
  } else {
    matrix::dmm_scan_default_names(m);
    char name[16] = {};
    matrix::dmm_default_name(m, name);
    s.typed = name;
    // The stored name is emptied while the proposal goes to typed, so ok sees a difference and
    // checks even an untouched default name.
    s.def.name.clear();
    s.def.column_width = s.def.type.width;
  }
  s.changes = {};
}

// Returns true if the dialog may close; apply tells separately whether anything must be sent.
bool ok(DefVarState& s) {
  std::string name = ui::text(s.dialog, 105, 8);
  if (name.size() > 8) name.resize(8);
  s.typed = name;
  // An unchanged name skips the checks, since the variable's own name would be found as already
  // existing.
  if (name != s.def.name) {
    // The failure number is also the message code: 1 for a malformed name, 2 for one already in
    // use. The existence test runs only on a well-formed name.
    std::int16_t failure = de_check_name(name, true) != 0 ? 1 : 0;
    if (!failure && matrix::dmm_name_exists(matrix::the_matrix(), name.c_str())) failure = 2;
    if (failure) {
      ui::select_all(s.dialog, 105);
      de_message(failure);
      return false;
    }
    s.changes.name = 1;
    s.name_to_apply = name;
  } else {
    s.name_to_apply = s.def.name;
  }
  // An existing variable without changes closes without a batch. A new one is applied even if no
  // sub-dialog was used.
  if (!s.changes.any() && s.exists) return true;
  s.apply = true;
  return true;
}

}  // namespace

// Copies every text into the structure's own strings, with null becoming empty, so the result does
// not depend on the matrix's buffers afterwards.
VariableDefinition definition_of(std::int32_t v) {
  matrix::DataMatrix* m = matrix::the_matrix();
  VariableDefinition def;
  const char* text = nullptr;
  matrix::dmm_name(m, v, &text);
  def.name = text ? text : "";
  matrix::dmm_type_class(m, v, 0, 0, &def.type.type_class, &def.type.subclass, &def.type.width,
                         &def.type.decimals);
  matrix::dmm_variable_label(m, v, &text);
  def.variable_label = text ? text : "";
  char* missing[3] = {};
  matrix::dmm_missing_texts(m, v, &def.missing_code, &missing[0], &missing[1], &missing[2]);
  for (int i = 0; i < 3; ++i) def.missing[static_cast<std::size_t>(i)] = missing[i] ? missing[i] : "";
  matrix::dmm_alignment(m, v, &def.alignment);
  matrix::dmm_column_width(m, v, &def.column_width);
  matrix::LabelPairs pairs;
  if (matrix::dmm_label_texts(m, v, &pairs) == 0) {
    for (std::int32_t i = 0; i < pairs.count; ++i) {
      def.values.emplace_back(pairs.values[i] ? pairs.values[i] : "");
      def.labels.emplace_back(pairs.labels[i] ? pairs.labels[i] : "");
    }
  }
  // The pairs are released on both paths, and only after their texts have been copied.
  matrix::dmm_free_label_texts(&pairs);
  return def;
}

// Returns true for any tag, and ignores the second argument.
bool variable_dialog_menu(std::int16_t tag, bool) {
  if (tag == kDefineVariableItem) defvar_open();
  if (tag == kTemplatesItem) tmpl_open();
  return true;
}

void defvar_open() {
  EditorInstance* e = instance();
  if (!e) return;
  matrix::DataMatrix* m = matrix::the_matrix();
  const std::int32_t column = e->current_column;
  const std::int32_t count = matrix::dmm_variable_count(m);
  // A column past the last variable would need an insertion, which modes 1 and 2 do not permit:
  // the first only beeps, the second explains with message 16.
  if (column > count) {
    if (e->mode == 1) return _XVT_BEEP();
    if (e->mode == 2) {
      de_message(16);
      return;
    }
  } else {
    const char* name = nullptr;
    matrix::dmm_name(m, column, &name);
    // A name ending in an underscore raises a question first. de_message(41) returns 0 when the
    // hub's answer is 1, and that ends the command here.
    if (name && *name && name[std::strlen(name) - 1] == '_' && de_message(41) == 0) return;
  }
  DefVarState s;
  s.column = column;
  dialog_hook(_RETURNDEMAINWINDOW());
  // The handler works on s through this address and the result is read right after the call, so
  // the code depends on the call returning only when the dialog has closed.
  const TK_WINDOW w = _CREATE_RES_DIALOG(W_DBOX, 7000, -1, -1, TK_EM_ALL, _DEFVAR_EH,
                                         reinterpret_cast<intptr_t>(&s));
  dialog_hook(0);
  if (w == 0) return _XVT_BEEP();
  if (!s.apply) return;
  VariableBatch batch;
  batch.definition = s.def;
  batch.changes = s.changes;
  batch.first = batch.last = column;
  batch.name = s.name_to_apply;
  // ok leaves the definition's name alone and puts the new one in name_to_apply, so this is still
  // the name before editing and is empty for a new variable.
  batch.old_name = s.def.name;
  apply_definition(batch);
}

namespace {

// The window's menu dispatch hands the two items to the dialogs.
const bool menu_items_taken = [] {
  // Registered during static initialisation; the constant exists only to make the lambda run.
  set_menu_handler(kDefineVariableItem, variable_dialog_menu);
  set_menu_handler(kTemplatesItem, variable_dialog_menu);
  return true;
}();

}  // namespace

}  // namespace zevo::grid::dialogs

using namespace zevo::grid;
using namespace zevo::grid::dialogs;

// E_CREATE loads the state, E_SIZE writes it to the controls, and E_CONTROL handles the buttons
// and the name field. Events without a state are ignored.
extern "C" long _DEFVAR_EH(TK_WINDOW win, TK_EVENT* ev) {
  DefVarState* s = ui::event_state<DefVarState>(win, ev);
  if (!s) return 0;
  switch (ev->type) {
    case E_CREATE:
      s->dialog = win;
      initialise(*s);
      break;
    case E_SIZE:
      ui::set_text(win, 105, s->typed);
      summary(*s);
      break;
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL: {
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      DefinitionChanges& ch = s->changes;
      switch (ev->v.ctl.id) {
        case 1:
          if (ok(*s)) _CLOSE_WINDOW(win);
          break;
        case 2:
        case 9003:
          // Cancelling counts the default names again, because initialise may have drawn one for a
          // variable that will not be created.
          matrix::dmm_scan_default_names(matrix::the_matrix());
          _CLOSE_WINDOW(win);
          break;
        case 105: {
          if (ev->v.ctl.notice != TK_NOTICE_TEXT) break;
          // Reads one character more than allowed, so that a ninth can be noticed: the text is
          // then cut to 8 and the caret set behind it.
          std::string t = ui::text(win, 105, 9);
          if (t.size() > 8) {
            _XVT_BEEP();
            t.resize(8);
            ui::set_text(win, 105, t);
            ui::caret(win, 105, 8);
          }
          s->typed = t;
          summary(*s);
          break;
        }
        case 150: {
          // The flag is cleared so that afterwards it shows whether this visit to the sub-dialog
          // changed anything, then merged with the earlier value. With before 1 and a cancelled
          // visit the summary is not refreshed, but the flag ends as 1 and the earlier change is
          // kept.
          const auto before = ch.type;
          ch.type = 0;
          uicb_type_open(7010, s->def, ch, 0, win);
          if (ch.type) summary(*s);
          ch.type = static_cast<std::int16_t>(ch.type || before);
          break;
        }
        case 160: {
          // Same save, clear and merge as for the type, so an earlier label change survives a
          // cancelled visit.
          const auto before = ch.variable_label;
          ch.variable_label = 0;
          uicb_label_open(7040, s->def, ch, 0, win);
          if (ch.variable_label) summary(*s);
          ch.variable_label = static_cast<std::int16_t>(ch.variable_label || before);
          break;
        }
        case 165: {
          const auto before = ch.missing;
          ch.missing = 0;
          uicb_miss_open(7020, s->def, ch, 0, win);
          if (ch.missing) summary(*s);
          ch.missing = static_cast<std::int16_t>(ch.missing || before);
          break;
        }
        case 170: {
          // Only the alignment flag is isolated, because the summary shows the alignment; a column
          // width flag goes straight into the shared changes.
          const auto before = ch.alignment;
          ch.alignment = 0;
          uicb_colfmt_open(7030, s->def, ch, 0, win);
          if (ch.alignment) summary(*s);
          ch.alignment = static_cast<std::int16_t>(ch.alignment || before);
          break;
        }
        case 900:
        case 5400:
          hub_help(7000);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}
