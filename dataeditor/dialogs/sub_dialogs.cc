// The Define Variable dialog's sub-dialogs: Column Format, Missing Values,
// Labels and Type. Each edits the opener's working copy on OK only; Cancel
// and the close box leave it as it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dataeditor/dialogs/dialog_controls.h"
#include "dataeditor/dialogs/variable_checks.h"
#include "dataeditor/dialogs/variable_dialogs.h"
#include "dataeditor/editor_instance.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid::dialogs {
namespace {

// OK is handled by each dialog's own handler, while these cancel and help ids go through
// cancel_or_help. Both help ids work in all four dialogs, but kCancelToo closes only the dialog
// that passes cancel_too, which is Type.
constexpr std::int16_t kOk = 1, kCancel = 2, kCancelToo = 9003, kHelp = 900, kHelpToo = 5400;

// The part of the state the four handlers have in common. DEF and CHANGES point at the opener's
// objects and are not owned; both are touched only on OK. RESOURCE is the dialog's resource number
// and also the number given to hub_help.
struct SubState {
  TK_WINDOW dialog = 0;
  VariableDefinition* def = nullptr;
  DefinitionChanges* changes = nullptr;
  std::int16_t flag = 0, resource = 0;
};

// Cancel (with CANCEL_TOO also its second id) closes the dialog and Help
// opens its help: true when ID was one of them.
bool cancel_or_help(TK_WINDOW win, std::int16_t id, const SubState& s, bool cancel_too = false) {
  if (id == kCancel || (cancel_too && id == kCancelToo)) {
    _CLOSE_WINDOW(win);
    return true;
  }
  if (id == kHelp || id == kHelpToo) {
    hub_help(s.resource);
    return true;
  }
  return false;
}

// The handler casts the application data back to its own state type unchecked, so STATE has to be
// the type HANDLER names in its event_state call. STATE is a local of the opening function, so the
// pointer is good only while this call lasts: a dialog that outlived it would use a dead stack
// frame.
template <typename State>
void run_modal(std::int16_t resource, TK_EVENT_HANDLER handler, State& state) {
  dialog_hook(_RETURNDEMAINWINDOW());
  const TK_WINDOW w = _CREATE_RES_DIALOG(W_DBOX, resource, -1, -1, TK_EM_ALL, handler,
                                         reinterpret_cast<intptr_t>(&state));
  // Cleared whether or not the dialog could be created, so the hook never stays set after this
  // call.
  dialog_hook(0);
  if (w == 0) _XVT_BEEP();
}

// Keeps only the leading digits of a number field (with a beep when it cut).
bool digits_only(TK_WINDOW dialog, std::int16_t id, std::size_t limit) {
  std::string t = ui::text(dialog, id, limit);
  // Everything from the first other character on is dropped, later digits included: "12a4" gives 2
  // here, leaves "12" and puts the caret after the 2. A leading minus sign or blank empties the
  // field.
  const std::size_t bad = t.find_first_not_of("0123456789");
  if (bad == std::string::npos) return true;
  t.resize(bad);
  _XVT_BEEP();
  ui::set_text(dialog, id, t);
  ui::caret(dialog, id, static_cast<std::int16_t>(t.size()));
  return false;
}

// Cuts a field to LIMIT characters with a beep; true when it fitted.
bool limit_field(TK_WINDOW dialog, std::int16_t id, std::size_t limit) {
  // Reads a little more than LIMIT, since a text read with LIMIT itself would never look too long.
  // With a limit of 40, up to 48 characters are read and 41 are enough to cause the cut.
  std::string t = ui::text(dialog, id, limit + 8);
  if (t.size() <= limit) return true;
  t.resize(limit);
  ui::set_text(dialog, id, t);
  ui::caret(dialog, id, static_cast<std::int16_t>(limit));
  _XVT_BEEP();
  return false;
}

bool is_text_notice(const TK_EVENT* ev) { return ev->v.ctl.notice == TK_NOTICE_TEXT; }

// ---- Column Format ----

struct ColumnState : SubState {
  // Both starting values are replaced from the definition on E_CREATE. The alignment is kept in
  // the definition's own coding (0, 1 or 2), not as a radio button id.
  std::int32_t width = 8;
  std::int16_t alignment = 1;
};

}  // namespace

void uicb_colfmt_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                      std::int16_t flag, TK_WINDOW) {
  ColumnState s;
  s.def = &def;
  s.changes = &changes;
  s.flag = flag;
  s.resource = resource;
  run_modal(resource, _UICB_COLFMT_MAIN, s);
}

namespace {

// ---- Missing Values ----

constexpr std::int16_t kMissingFields[] = {290, 300, 310, 320, 330, 340, 350, 360};
struct FieldMode {
  std::int16_t control, mode;
};
// Rows pair a control with the radio button that enables it. The ids not in kMissingFields are
// enabled along with the fields but never read. Order matters: the first row of a mode is the
// control that gets the focus, so 290, 320 and 340 have to stay ahead of the others of their mode.
constexpr FieldMode kMissingEnable[] = {
    {290, 281}, {300, 281}, {310, 281}, {320, 282}, {330, 282}, {315, 282}, {325, 282},
    {340, 283}, {350, 283}, {360, 283}, {335, 283}, {345, 283}, {355, 283}};

struct MissingState : SubState {
  // The id of the marked radio button: the handler stores a clicked id from 280 to 283 here
  // unchanged, and miss_activate compares it with the ids in kMissingEnable and kOrder.
  std::int16_t mode = kMissingNone;
};

// Brings the whole dialog in line with the mode: enables that mode's controls, disables the rest
// and marks the radio button. The mode has to be set before the call.
void miss_activate(MissingState& s) {
  bool focused = false;
  for (const FieldMode& f : kMissingEnable) {
    const TK_WINDOW c = tk_control_by_id(s.dialog, f.control);
    _XVTVI_ASSERT_FUNC2(c != 0, "uicb_miss_activate: text_window is null", "uicbmiss", __LINE__);
    const bool on = f.mode == s.mode;
    tk_enable(c, on ? 1 : 0);
    // Only the first enabled control takes the focus and has its text selected; without the flag,
    // each later one would take it over. Mode 280 matches no row, so it disables every field and
    // moves no focus.
    if (on && !focused) {
      ui::select_all(s.dialog, f.control);
      focused = true;
    }
  }
  static constexpr std::int16_t kOrder[] = {281, 282, 283, 280};
  TK_WINDOW group[4] = {};
  TK_WINDOW chosen = 0;
  for (int i = 0; i < 4; ++i) {
    group[i] = tk_control_by_id(s.dialog, kOrder[i]);
    _XVTVI_ASSERT_FUNC2(group[i] != 0, "uicb_miss_activate: RadioButtonWindow is null", "uicbmiss", __LINE__);
    if (kOrder[i] == s.mode) chosen = group[i];
  }
  _XVTVI_ASSERT_FUNC2(chosen != 0, "uicb_miss_activate: RightRadioButton is null", "uicbmiss", __LINE__);
  _WIN_CHECK_RADIO_BUTTON(chosen, group, 4);
}

}  // namespace

void uicb_miss_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                    std::int16_t flag, TK_WINDOW) {
  MissingState s;
  s.def = &def;
  s.changes = &changes;
  s.flag = flag;
  s.resource = resource;
  run_modal(resource, _UICB_MISS_MAIN, s);
}

namespace {

// ---- Labels ----

struct LabelState : SubState {
  // The dialog's own list of value labels, created on the first E_SIZE. Edits go into it alone and
  // reach the definition through store() on OK, which is why Cancel has nothing to undo.
  std::unique_ptr<LabelList> list;
  int selected = -1;
  // CHANGED records that the list was edited and has to be stored on OK. PENDING means that the
  // fields hold an entry that could still be added or changed, so leaving it needs a confirmation.
  bool changed = false, pending = false;
  // Copies of fields 450 and 440, refreshed on each text notice. The buttons and the list work
  // from these copies, so code that sets the fields must set the copies as well.
  std::string value, label;
};

// Run this after each change of the value, the label or the selection. It also renews the pending
// flag, which the confirmations on list selection and on OK depend on.
void label_buttons(LabelState& s) {
  const LabelButtons b = s.list->buttons(s.value, s.label, s.selected);
  ui::enable(s.dialog, 410, b.add);
  ui::enable(s.dialog, 420, b.change);
  ui::enable(s.dialog, 430, b.remove);
  s.pending = b.add || b.change;
}

// Loads the selected entry into the fields, or clears them when nothing is selected. SELECTED has
// to be set first, as the final button update compares the fields with it.
void label_fill_fields(LabelState& s) {
  if (s.selected < 0) {
    s.value.clear();
    s.label.clear();
  } else {
    const LabelEntry& e = s.list->entries()[static_cast<std::size_t>(s.selected)];
    s.value = s.list->value_text(e.value);
    s.label = e.label;
  }
  ui::set_text(s.dialog, 450, s.value);
  ui::set_text(s.dialog, 440, s.label);
  label_buttons(s);
}

void label_refill_list(LabelState& s) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < s.list->entries().size(); ++i) lines.push_back(s.list->line(i));
  ui::list_fill(s.dialog, 400, lines);
}

// The value check of the value field; selects its text when it fails.
bool label_value_ok(LabelState& s) {
  char text[48] = {};
  // At most 40 characters go into a zeroed buffer of 48, so the text stays terminated even when
  // strncpy copies all 40 and adds no NUL of its own.
  std::strncpy(text, s.value.substr(0, 40).c_str(), 40);
  double v = 0;
  if (de_parse_value(0, type_block(s.def->type), text, sizeof text, &v)) {
    // The parser may have rewritten the buffer, so its text replaces the typed one before the
    // entry is added or changed.
    s.value = text;
    return true;
  }
  ui::select_all(s.dialog, 450);
  return false;
}

// ---- Type ----

struct TypeState : SubState {
  // Starts as a copy of the definition's type and follows the radio buttons, the date list and the
  // dollar list. Typed widths and decimals are not kept here: type_fields reads them from the
  // controls on OK.
  TypeSpec working;
  bool initialised = false;
};

// Fields of different classes that show the same number. Keeping them equal lets a width or
// decimal count survive a switch to another numeric class.
constexpr std::int16_t kWidthTwins[] = {460, 246, 272}, kDecimalTwins[] = {470, 249, 279};
struct Visible {
  std::int16_t control;
  std::uint16_t classes;  // bit per type class
};
// Sets one bit per class number: classes 0 to 3 give 1 + 2 + 4 + 8 = 15, and class 5 gives 32. The
// 16-bit result has room for classes 0 to 15.
constexpr std::uint16_t bits(std::initializer_list<int> classes) {
  std::uint16_t b = 0;
  for (int c : classes) b = static_cast<std::uint16_t>(b | (1u << c));
  return b;
}
const Visible kTypeVisible[] = {
    {190, bits({0, 1, 2, 3})}, {200, bits({0, 1, 2, 3})}, {460, bits({0, 1, 2, 3})}, {470, bits({0, 1, 2, 3})},
    {210, bits({7})},          {220, bits({7})},          {230, bits({4})},          {240, bits({5})},
    {244, bits({5})},          {248, bits({5})},          {246, bits({5})},          {249, bits({5})},
    {250, bits({6})},          {260, bits({6})},          {270, bits({6})},          {275, bits({6})},
    {261, bits({6})},          {262, bits({6})},          {272, bits({6})},          {279, bits({6})},
    {277, bits({6})},          {278, bits({6})},
};

// Hides all controls foreign to the class before it shows the first of its own, so controls of two
// classes are not on view together. Class 8 has the bit 256, which no row carries, so it leaves
// all of the listed controls hidden.
void type_visibility(TypeState& s) {
  const std::uint16_t me = static_cast<std::uint16_t>(1u << std::clamp(s.working.type_class, 0, 8));
  for (const Visible& v : kTypeVisible)
    if (!(v.classes & me)) ui::show(s.dialog, v.control, false);
  for (const Visible& v : kTypeVisible)
    if (v.classes & me) ui::show(s.dialog, v.control, true);
}

// Shows one positive and one negative amount in the selected currency, with a fixed width of 15
// and 2 decimals whatever the fields say. With no selection, -1 becomes currency 0.
void currency_samples(TypeState& s) {
  const int currency = std::max(0, ui::list_selection(s.dialog, 250));
  const TypeSpec t{kClassCurrency, currency, 15, 2};
  char text[64] = {};
  de_value_to_text(type_block(t), 1234.56, text, sizeof text);
  ui::set_text(s.dialog, 261, text);
  de_value_to_text(type_block(t), -1234.56, text, sizeof text);
  ui::set_text(s.dialog, 262, text);
}

// Selects the dollar format that matches the width and decimals now in fields 246 and 249. The
// search result goes to the list as it is, where -1 means no selection.
void dollar_sync(TypeState& s) {
  const int preset = find_dollar_preset(field_number(ui::text(s.dialog, 246, 80)),
                                        field_number(ui::text(s.dialog, 249, 80)));
  ui::list_select(s.dialog, 240, preset);
}

// The order matters: dollar_sync needs fields 246 and 249 and the filled list 240, and
// currency_samples needs the selection in list 250. Visibility comes last, when the controls have
// their contents.
void type_init(TypeState& s) {
  ui::title(s.dialog, 1872, s.def->name);
  const TypeSpec& t = s.working;
  // Button 188 joins the radio group only when the variable already has the class it stands for;
  // otherwise it is disabled and the group ends at 187.
  const std::int16_t last = t.type_class == kClassOther ? 188 : 187;
  if (t.type_class == kClassOther) {
    ui::set_text(s.dialog, 188, ui::fill(ui::res(1800 + t.subclass, 16),
                                         {std::to_string(t.width), std::to_string(t.decimals)}));
    ui::show(s.dialog, 188, true);
  } else {
    ui::enable(s.dialog, 188, false);
  }
  ui::radio(s.dialog, static_cast<std::int16_t>(180 + t.type_class), 180, last);
  // A string's width belongs in field 220 alone, so the numeric fields start at 8 instead. A
  // string of width 20 shows "20" in 220 and "8" in 460, 246 and 272.
  for (std::int16_t id : kWidthTwins)
    ui::set_text(s.dialog, id, t.type_class == kClassString ? "8" : std::to_string(t.width));
  for (std::int16_t id : kDecimalTwins) ui::set_text(s.dialog, id, std::to_string(t.decimals));
  ui::set_text(s.dialog, 220, std::to_string(t.width));
  std::vector<std::string> dates, dollars, currencies;
  for (int i = 0; i < kDateFormats; ++i) dates.push_back(ui::res(1950 + i, 31));
  for (int i = 0; i < kDollarPresets; ++i) dollars.push_back(ui::res(1980 + i, 31));
  for (int i = 0; i < kCurrencies; ++i) currencies.push_back(ui::res(1992 + i, 7));
  ui::list_fill(s.dialog, 230, dates);
  ui::list_select(s.dialog, 230, t.type_class == kClassDate ? std::clamp(t.subclass, 0, kDateFormats - 1) : 0);
  ui::list_fill(s.dialog, 240, dollars);
  dollar_sync(s);
  ui::list_fill(s.dialog, 250, currencies);
  ui::list_select(s.dialog, 250, t.type_class == kClassCurrency ? std::clamp(t.subclass, 0, kCurrencies - 1) : 0);
  currency_samples(s);
  type_visibility(s);
}

// Mirrors a typed number into its twins. Typing 12 in 460 puts 12 in 272, 220 and 246. Field 220
// has no case of its own, so a string width typed there stays there.
void type_field_changed(TypeState& s, std::int16_t id) {
  // A field emptied in the middle of editing is not mirrored, so its twins keep their last number.
  if (ui::text(s.dialog, id, 80).empty()) return;
  if (!digits_only(s.dialog, id, 80)) return;
  const std::string t = ui::text(s.dialog, id, 80);
  auto copy = [&](std::initializer_list<std::int16_t> to) {
    for (std::int16_t other : to) ui::set_text(s.dialog, other, t);
  };
  switch (id) {
    case 460: copy({272, 220, 246}); break;
    case 246: copy({460, 272, 220}); break;
    case 272: copy({460, 220, 246}); break;
    case 470: copy({279, 249}); break;
    case 249: copy({470, 279}); break;
    case 279: copy({470, 249}); break;
    default: break;
  }
  if (id == 246 || id == 249) dollar_sync(s);
}

// The fields of the working class.
TypeFields type_fields(TypeState& s) {
  TypeFields f;
  switch (s.working.type_class) {
    case 0: case 1: case 2: case 3:
      f.width = field_number(ui::text(s.dialog, 460, 11));
      f.decimals = field_number(ui::text(s.dialog, 470, 11));
      break;
    case kClassDate: f.list = std::max(0, ui::list_selection(s.dialog, 230)); break;
    case kClassDollar:
      f.width = field_number(ui::text(s.dialog, 246, 11));
      f.decimals = field_number(ui::text(s.dialog, 249, 11));
      break;
    case kClassCurrency:
      f.width = field_number(ui::text(s.dialog, 272, 11));
      f.decimals = field_number(ui::text(s.dialog, 279, 11));
      f.list = std::max(0, ui::list_selection(s.dialog, 250));
      break;
    case kClassString: f.width = field_number(ui::text(s.dialog, 220, 11)); break;
    default: break;
  }
  return f;
}

// Carries out OK and returns true when the dialog may close. Each path that returns false does so
// before the definition is touched, so the user goes back to the dialog with the variable as it
// was.
bool type_apply(TypeState& s) {
  VariableDefinition& def = *s.def;
  DefinitionChanges& ch = *s.changes;
  TypeSpec to = s.working;
  // Starts from the working type and fills TO from the fields; the working type itself stays as it
  // is, so a refused entry can be corrected and tried again.
  const FieldRefusal r = check_type(s.working.type_class, type_fields(s), to);
  if (r.message != 0) {
    de_message(r.message);
    ui::select_all(s.dialog, r.field);
    return false;
  }
  switch (type_change_effect(def, to)) {
    case TypeChangeEffect::kIncompatible:
      if (de_message(8) != 0) return false;  // no: back to the dialog
      drop_labels_and_missing(def, ch);
      break;
    case TypeChangeEffect::kShorten:
      // Answer 0 keeps the values but shortens them to the new width, 1 drops the labels and
      // missing values, and any other answer returns to the dialog.
      switch (de_message(9)) {
        case 0: shorten_string_values(def, to.width, ch); break;
        case 1: drop_labels_and_missing(def, ch); break;
        default: return false;
      }
      break;
    case TypeChangeEffect::kConvert:
      // Needs the old type to read the existing texts, so def.type may be replaced only after this
      // switch.
      convert_value_texts(def, def.type, to);
      break;
    case TypeChangeEffect::kNothing:
      break;
  }
  const EditorInstance* e = instance();
  // Only for a column beyond the existing variables, and only when FLAG is clear: the column
  // format then follows the new type. Existing variables keep the alignment and column width they
  // have.
  if (!s.flag && e && e->current_column > e->variable_count) {
    const bool string = to.type_class == kClassString;
    const std::int32_t alignment = string ? 0 : 1;
    // A string's column is capped at 16, so a string of width 40 gets 16 and one of width 10 gets
    // 10. Other types take their full width.
    const std::int32_t width = string ? std::min(to.width, 16) : to.width;
    if (alignment != def.alignment) def.alignment = alignment, ch.alignment = 1;
    if (width != def.column_width) def.column_width = width, ch.column_width = 1;
  }
  def.type = to;
  ch.type = 1;
  return true;
}

}  // namespace

void uicb_label_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                     std::int16_t flag, TK_WINDOW) {
  LabelState s;
  s.def = &def;
  s.changes = &changes;
  s.flag = flag;
  s.resource = resource;
  run_modal(resource, _UICB_LABEL_MAIN, s);
}

void uicb_type_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                    std::int16_t flag, TK_WINDOW) {
  TypeState s;
  s.def = &def;
  s.changes = &changes;
  s.flag = flag;
  s.resource = resource;
  run_modal(resource, _UICB_TYPE_MAIN, s);
}

}  // namespace zevo::grid::dialogs

using namespace zevo::grid;
using namespace zevo::grid::dialogs;

// E_CREATE copies the format from the definition, E_SIZE shows it and the controls edit it. The
// alignment is tracked at each click, while the width is read from its field only on OK.
extern "C" long _UICB_COLFMT_MAIN(TK_WINDOW win, TK_EVENT* ev) {
  auto* s = ui::event_state<ColumnState>(win, ev);
  if (!s) return 0;
  switch (ev->type) {
    case E_CREATE:
      s->dialog = win;
      s->width = s->def->column_width;
      s->alignment = static_cast<std::int16_t>(s->def->alignment);
      break;
    case E_SIZE:
      ui::title(win, 1874, s->def->name);
      ui::set_text(win, 370, std::to_string(s->width));
      // Button order and alignment codes differ: 380 is 0, 381 is 2 and 382 is 1. The click
      // handling below has the same mapping in reverse, so the two must be changed together.
      ui::radio(win, s->alignment == 0 ? 380 : s->alignment == 2 ? 381 : 382, 380, 382);
      break;
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL:
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      switch (ev->v.ctl.id) {
        case 370:
          if (is_text_notice(ev)) digits_only(win, 370, 8);
          break;
        case 380: case 381: case 382:
          ui::radio(win, ev->v.ctl.id, 380, 382);
          s->alignment = ev->v.ctl.id == 380 ? 0 : ev->v.ctl.id == 381 ? 2 : 1;
          break;
        case kOk: {
          std::int32_t width = 0;
          const std::int16_t message = check_column_width(ui::text(win, 370, 8), width);
          if (message != 0) {
            de_message(message);
            ui::select_all(win, 370);
            break;
          }
          // A change is marked only when the value differs from the definition's, so OK on an
          // untouched dialog reports nothing to the opener.
          if (s->alignment != s->def->alignment) s->def->alignment = s->alignment, s->changes->alignment = 1;
          if (width != s->def->column_width) s->def->column_width = width, s->changes->column_width = 1;
          _CLOSE_WINDOW(win);
          break;
        }
        default: cancel_or_help(win, ev->v.ctl.id, *s); break;
      }
      break;
    default:
      break;
  }
  return 0;
}

// E_SIZE spreads the stored texts over the fields of their mode, and OK gathers all three groups
// for check_missing, which picks by mode and returns the texts and code to store.
extern "C" long _UICB_MISS_MAIN(TK_WINDOW win, TK_EVENT* ev) {
  auto* s = ui::event_state<MissingState>(win, ev);
  if (!s) return 0;
  const VariableDefinition& def = *s->def;
  const bool string = def.type.type_class == kClassString;
  switch (ev->type) {
    case E_CREATE:
      s->dialog = win;
      break;
    case E_SIZE: {
      ui::title(win, 1873, def.name);
      // A string variable cannot choose the two range modes, which leaves it 280 and 281.
      ui::enable(win, 282, !string);
      ui::enable(win, 283, !string);
      for (std::int16_t id : kMissingFields) ui::set_text(win, id, "");
      const auto& m = def.missing;
      // Positive codes count single values, and the cases fall through to fill that many fields:
      // code 2 sets 300 and then 290. Code -2 is a range in 320 and 330; -3 is a range in 340 and
      // 350 with one more value in 360.
      switch (def.missing_code) {
        case 3: ui::set_text(win, 310, m[2]); [[fallthrough]];
        case 2: ui::set_text(win, 300, m[1]); [[fallthrough]];
        case 1: ui::set_text(win, 290, m[0]); s->mode = kMissingDiscrete; break;
        case -2: ui::set_text(win, 320, m[0]), ui::set_text(win, 330, m[1]); s->mode = kMissingRange; break;
        case -3:
          ui::set_text(win, 340, m[0]), ui::set_text(win, 350, m[1]), ui::set_text(win, 360, m[2]);
          s->mode = kMissingRangeAndValue;
          break;
        default: s->mode = kMissingNone; break;
      }
      miss_activate(*s);
      break;
    }
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL: {
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      const std::int16_t id = ev->v.ctl.id;
      if (id >= 280 && id <= 283) {
        s->mode = id;
        miss_activate(*s);
      } else if (std::find(std::begin(kMissingFields), std::end(kMissingFields), id) != std::end(kMissingFields)) {
        if (is_text_notice(ev))
          limit_field(win, id, string ? static_cast<std::size_t>(std::max(def.type.width, 0)) : 40);
      } else if (id == kOk) {
        MissingFields f;
        // The indexes follow the order of kMissingFields: 0 to 2 are the single values, 3 and 4
        // the range, 5 to 7 the range with a value. Reordering that table would mix up the groups.
        for (int i = 0; i < 3; ++i) f.discrete[i] = ui::text(win, kMissingFields[i], 40);
        for (int i = 0; i < 2; ++i) f.range[i] = ui::text(win, kMissingFields[3 + i], 40);
        for (int i = 0; i < 3; ++i) f.range_value[i] = ui::text(win, kMissingFields[5 + i], 40);
        const MissingResult r = check_missing(s->mode, f, def.type);
        if (r.refusal.message != 0) {
          ui::select_all(win, r.refusal.field);
          break;
        }
        for (int i = 0; i < 3; ++i) s->def->missing[static_cast<std::size_t>(i)] = r.texts[i];
        s->def->missing_code = r.code;
        s->changes->missing = 1;
        _CLOSE_WINDOW(win);
      } else {
        cancel_or_help(win, id, *s);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// Value labels are edited in the state's own list and the variable label in its field; OK writes
// each back only if it changed. After each edit the list is refilled, the selection dropped and
// the fields reloaded, in that order.
extern "C" long _UICB_LABEL_MAIN(TK_WINDOW win, TK_EVENT* ev) {
  auto* s = ui::event_state<LabelState>(win, ev);
  if (!s) return 0;
  VariableDefinition& def = *s->def;
  switch (ev->type) {
    case E_CREATE:
      s->dialog = win;
      s->changed = s->pending = false;
      break;
    case E_SIZE: {
      // E_SIZE can come again, and the list already being there marks the dialog as filled.
      // Without this test a later one would discard the user's edits.
      if (s->list) break;
      ui::title(win, 1875, def.name);
      if (!s->flag) ui::set_text(win, 390, def.variable_label);
      s->list = std::make_unique<LabelList>(def.type);
      s->list->load(def);
      label_refill_list(*s);
      s->selected = -1;
      ui::set_text(win, 450, "");
      ui::set_text(win, 440, "");
      for (std::int16_t id : {410, 420, 430}) ui::enable(win, id, false);
      // Strings wider than 8 get no value labels: at width 9 these controls are disabled, at width
      // 8 they stay usable. The variable label in 390 can be edited either way.
      const bool long_string = def.type.type_class == kClassString && def.type.width > 8;
      for (std::int16_t id : {400, 450, 460, 440, 470, 480}) ui::enable(win, id, !long_string);
      break;
    }
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL: {
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      const std::int16_t id = ev->v.ctl.id;
      switch (id) {
        case 390:
          if (is_text_notice(ev)) limit_field(win, 390, 120);
          break;
        case 450: case 440:
          if (!is_text_notice(ev)) break;
          limit_field(win, id, id == 450 ? 40 : 60);
          (id == 450 ? s->value : s->label) = ui::text(win, id, id == 450 ? 40 : 60);
          label_buttons(*s);
          break;
        case 400: {
          const int chosen = ui::list_selection(win, 400);
          // The list has already moved to the new entry, so a refusal has to put the old selection
          // back; the unsaved texts in the fields then stay as they were.
          if (s->pending) {
            if (hub_yes_no(1118, 1, 1) != 0) {
              ui::list_select(win, 400, s->selected);
              break;
            }
          }
          s->selected = chosen;
          label_fill_fields(*s);
          break;
        }
        case 410: case 420: {
          if (!label_value_ok(*s)) break;
          if (id == 410) {
            // The callback lets the list ask the user in the middle of the add, and answer 0
            // counts as consent. A negative result means that nothing was added: the fields stay
            // filled, with the value rewritten in its standard form.
            const int at = s->list->add(s->value, s->label, [] { return hub_yes_no(1335, 1, 1) == 0; });
            if (at < 0) {
              double v = 0;
              if (s->list->to_value(s->value, v)) s->value = s->list->value_text(v);
              ui::set_text(win, 450, s->value);
              label_buttons(*s);
              break;
            }
            s->changed = true;
            label_refill_list(*s);
            if (const TK_WINDOW list = tk_control_by_id(win, 400)) tk_list_set_top(list, static_cast<std::int16_t>(at));
          } else {
            s->list->change(s->selected, s->value, s->label);
            s->changed = true;
            label_refill_list(*s);
          }
          s->selected = -1;
          label_fill_fields(*s);
          ui::caret(win, 450, 0);
          break;
        }
        case 430:
          s->list->remove(s->selected);
          s->changed = true;
          label_refill_list(*s);
          s->selected = -1;
          label_fill_fields(*s);
          ui::caret(win, 450, 0);
          break;
        case kOk: {
          // Text still in the fields is not part of the list and would be lost on closing, so any
          // answer but 0 keeps the dialog open.
          if (s->pending && hub_yes_no(1118, 1, 1) != 0) break;
          if (!s->flag) {
            const std::string label = ui::text(win, 390, 120);
            if (label != def.variable_label) {
              def.variable_label = label;
              s->changes->variable_label = 1;
            }
          }
          if (s->changed) {
            s->list->store(def);
            s->changes->value_labels = 1;
          }
          _CLOSE_WINDOW(win);
          break;
        }
        default: cancel_or_help(win, ev->v.ctl.id, *s); break;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// The radio buttons and lists update the working type and the visible controls; type_apply then
// joins them with the typed numbers on OK, and the dialog closes only if it succeeds.
extern "C" long _UICB_TYPE_MAIN(TK_WINDOW win, TK_EVENT* ev) {
  auto* s = ui::event_state<TypeState>(win, ev);
  if (!s) return 0;
  switch (ev->type) {
    case E_CREATE:
      s->dialog = win;
      s->working = s->def->type;
      s->initialised = false;
      break;
    case E_SIZE:
      // Fills the controls once only, as a second run would overwrite what the user has typed
      // since.
      if (!s->initialised) {
        s->initialised = true;
        type_init(*s);
      }
      break;
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL: {
      if (ev->v.ctl.notice == TK_NOTICE_FOCUS) break;  // focus moves only
      const std::int16_t id = ev->v.ctl.id;
      if (id >= 180 && id <= 188) {
        ui::radio(win, id, 180, 188);
        // Button ids follow the class numbers, so 187 gives class 7. The other working values
        // stay, and only the visible controls change.
        s->working.type_class = id - 180;
        type_visibility(*s);
      } else if (id == 230 && ev->v.ctl.notice == TK_NOTICE_SELECT) {
        s->working.subclass = std::max(0, ui::list_selection(win, 230));
        s->working.width = date_format(s->working.subclass).width;
        s->working.decimals = date_format(s->working.subclass).decimals;
      } else if (id == 240 && ev->v.ctl.notice == TK_NOTICE_SELECT) {
        const int preset = ui::list_selection(win, 240);
        // With no selection the fields are left alone. Otherwise the preset's numbers go into
        // every width and decimal field, so they carry over if the user then changes the class.
        if (preset >= 0) {
          s->working.subclass = preset;
          dollar_preset(preset, s->working.width, s->working.decimals);
          for (std::int16_t t : {460, 246, 272, 220}) ui::set_text(win, t, std::to_string(s->working.width));
          for (std::int16_t t : kDecimalTwins) ui::set_text(win, t, std::to_string(s->working.decimals));
        }
      } else if (id == 250 && ev->v.ctl.notice == TK_NOTICE_SELECT) {
        // Only the samples follow the selection at once; type_fields reads the currency itself
        // from the list on OK.
        currency_samples(*s);
      } else if (id == 220 || id == 246 || id == 249 || id == 272 || id == 279 || id == 460 || id == 470) {
        if (is_text_notice(ev)) type_field_changed(*s, id);
      } else if (id == kOk) {
        if (type_apply(*s)) _CLOSE_WINDOW(win);
      } else {
        cancel_or_help(win, id, *s, true);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}
