// The dialog library: item tables with live and stored records, the calls
// the time-series hooks make on them, named text slots, entry payloads and
// the engine's last notices as the dialogs see them. Dialogs are kept as
// data; a dialog shown on the screen points its items at toolkit windows.
#include "platform/zevoforms/zevoforms.h"

#include "platform/toolkit/toolkit_driver.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Kept outside State, so forms_reset_all leaves the character as it was last set.
char decimal = '.';

// One line of a list. The data word is a plain number that can key a node in State::nodes. 0 is
// the default and forms_new_data starts at 1, so 0 never collides with a word handed out before
// the counter wraps.
struct Entry {
  std::string text;
  int32_t data = 0;
  bool selected = false;
};

// The values an item can hold in two versions. Assigning a Record copies text, state, enabled flag
// and entries together, which forms_commit, forms_item_init and forms_item_reset rely on.
struct Record {
  bool enabled = true;
  int16_t state = 0;
  std::string text;
  std::vector<Entry> entries;
};

// Only what sits in Record exists twice. Limit, types, direction, choice, shown and window are
// single values, so commit and init do not touch them.
struct Item {
  int32_t id = 0;
  // Decides which record the calls without a live argument change and which one
  // forms_update_window draws. Only forms_set_item_live switches it after construction.
  bool live_in_force = true;
  Record live, stored;
  int16_t limit = 0;
  // The three low bits set, which is the "all variable types allowed" start that the header
  // promises.
  uint8_t types = 7;
  int32_t direction = 0;  // transfer buttons: 1 forward, 2 back
  int32_t choice = 0, choice_list = 0;
  bool shown = true;
  // 0 means the item has no control on the screen, and forms_update_window then skips it.
  TK_WINDOW window = 0;
  int16_t control_type = 0;  // the control's toolkit type while shown
  Record& in_force() { return live_in_force ? live : stored; }
  // A negative flag follows the record in force, 0 takes the stored record and any other value the
  // live one. With live_in_force false, pick(-1) gives stored while pick(1) still gives live.
  Record& pick(int32_t live_flag) { return live_flag < 0 ? in_force() : live_flag ? live : stored; }
};

struct Dialog {
  std::vector<Item> items;
  int16_t refusal = 0;
  int32_t owner = 0;
  int32_t focus = 0;
  TK_WINDOW window = 0;
  std::string title;
};

// Everything the library remembers between calls. The maps are keyed by the numbers callers pass
// in, and a std::map keeps its elements in place when others are added, so pointers to a node's
// payload or a slot's text last until that element is erased.
struct State {
  std::map<int32_t, Dialog> dialogs;
  std::map<int32_t, std::vector<char>> slots;
  // Slot handles and data words both count up from 1 and are not reused after a free; only
  // forms_reset_all starts them again.
  int32_t next_slot = 1;
  std::map<int32_t, FormsNode> nodes;
  int32_t next_data = 1;
  std::map<int32_t, std::vector<std::string>> choice_lists;
  std::map<int32_t, std::string> builtin_names;
  std::map<int32_t, int32_t> options;
  FormsDateTable dates{};
  FormsUseRange use{};
  int32_t periodicity = 0, limit = 0, range_variable = 0, confirm = 0;
  double sysmis = -DBL_MAX;
  uint32_t change_mask = 0;
  FORMS_HOOK hook = nullptr;
  FORMS_PROCEDURE procedure = nullptr;
  FORMS_CONTROL_OBSERVER observer = nullptr;
  FORMS_DIALOG_COMMAND dialog_command = nullptr;
};

// Built on first use, so a call made during another module's static initialisation still finds a
// constructed State. forms_reset_all assigns into the same object, so its address never changes.
State& state() {
  static State s;
  return s;
}

Dialog* dialog_of(int32_t number) {
  auto it = state().dialogs.find(number);
  return it == state().dialogs.end() ? nullptr : &it->second;
}

// Searches in definition order, so with duplicate ids the first one wins. The pointer goes into
// the dialog's vector and holds only until the dialog is defined again, dropped or reset.
Item* item_of(int32_t dialog, int32_t id) {
  Dialog* d = dialog_of(dialog);
  if (!d) return nullptr;
  for (Item& i : d->items)
    if (i.id == id) return &i;
  return nullptr;
}

// Answers the full length of the text, not the number of bytes copied, so a caller can detect
// truncation. "Seasonal" into a buffer of 5 copies min(8, 4) = 4 bytes, leaves "Seas" and a
// terminator, and answers 8. A null buffer or a size of 0 just measures.
int32_t copy_out(const std::string& text, char* buffer, int32_t size) {
  if (buffer && size > 0) {
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(text.size());
}

// A string the resources do not have comes back empty, so setting an item's text from an unknown
// number clears it.
std::string string_of(int32_t number) {
  char buffer[512] = "";
  if (!_GET_RES_STR(number, buffer, sizeof buffer)) return {};
  return buffer;
}

}  // namespace

extern "C" {

// Silently does nothing when the dialog has no control with this id.
void forms_set_edit_selection(TK_WINDOW dialog, int16_t id, int16_t first, int16_t last) {
  const TK_WINDOW control = tk_control_by_id(dialog, id);
  if (control != 0) _WIN_SELECT_ITEM_TEXT(control, first, last);
}

void forms_get_edit_selection(TK_WINDOW, int16_t, int16_t* first, int16_t* last) {
  if (first) *first = 0;
  if (last) *last = 0;
}

char forms_decimal_char(void) { return decimal; }
// Only a comma selects the comma; any other character, such as ';', falls back to the period, so
// the value is always one of the two.
void forms_set_decimal_char(char c) { decimal = c == ',' ? ',' : '.'; }

void forms_set_control_observer(FORMS_CONTROL_OBSERVER observer) { state().observer = observer; }

// The toolkit calls this for each event of a window opened by forms_show. It changes no record
// itself: it turns the event into a dialog number, item and notice for the observer, which has to
// update the items.
long forms_window_events(TK_WINDOW win, TK_EVENT* ev) {
  if (ev->type != E_CONTROL && ev->type != E_CLOSE) return 0;
  // The dialog number was given to _CREATE_RES_DIALOG as the window's application data, so no
  // search from window to dialog is needed.
  const auto dialog = static_cast<int32_t>(_GET_APP_DATA(win));
  FORMS_CONTROL_OBSERVER observer = state().observer;
  // Focus notices are held back; the observer hears only of other control actions.
  if (ev->type == E_CONTROL && ev->v.ctl.notice != TK_NOTICE_FOCUS && observer)
    observer(dialog, ev->v.ctl.id, ev->v.ctl.notice);
  if (ev->type == E_CLOSE) {
    // With an observer set the window is not closed here. Whether it goes away is up to the
    // observer's handling of item 2.
    if (observer) observer(dialog, 2, TK_NOTICE_PRESSED);
    else _CLOSE_WINDOW(win);
  }
  return 0;
}

// The dialog must have been defined first. Controls are matched to items by id, then
// forms_update_window fills them, so values hooks set before the dialog was opened appear at once.
TK_WINDOW forms_show(int32_t dialog, const void* layout, int16_t left, int16_t top) {
  Dialog* d = dialog_of(dialog);
  const auto* res = static_cast<const TK_DIALOG_RES*>(layout);
  if (!d || !res) return 0;
  const TK_WINDOW w = _CREATE_RES_DIALOG(W_MODELESS, res->id, left, top, TK_EM_ALL, forms_window_events, dialog);
  // A failed creation leaves the dialog's window and its items' windows unchanged.
  if (w == 0) return 0;
  d->window = w;
  for (Item& i : d->items) {
    // Clears a handle from an earlier showing, so an item this layout has no control for is
    // skipped when drawing.
    i.window = 0;
    for (int16_t k = 0; k < res->count; ++k)
      if (res->controls[k].id == i.id) {
        i.window = tk_control_by_id(w, static_cast<int16_t>(i.id));
        i.control_type = res->controls[k].type;
        // A label item nothing has written yet shows its layout's text.
        const char* label = res->controls[k].text;
        // The label goes into both records so that it survives a later commit, init or change of
        // the record in force. If either record already has text, the layout's text is ignored.
        if (i.control_type == TK_C_TEXT && label && *label && i.live.text.empty() && i.stored.text.empty())
          i.live.text = i.stored.text = label;
      }
  }
  forms_update_window(dialog);
  return w;
}

// The one place where records reach the screen. The item calls change only data, so a hook's
// changes become visible when this runs afterwards; for a dialog that is not shown it does
// nothing.
void forms_update_window(int32_t dialog) {
  Dialog* d = dialog_of(dialog);
  if (!d || d->window == 0) return;
  if (!d->title.empty()) _SET_TITLE(d->window, d->title.c_str());
  for (Item& i : d->items) {
    if (i.window == 0) continue;
    const Record& r = i.in_force();
    // Lists are emptied and rebuilt. Entries go in by record order so that index k means the same
    // line in the record and the control; the selection is set in a second pass using those
    // indexes.
    if (i.control_type == TK_C_LIST) {
      while (tk_list_count(i.window) > 0) tk_list_delete(i.window, 0);
      for (const Entry& e : r.entries) tk_list_insert(i.window, -1, e.text.c_str());
      for (std::size_t k = 0; k < r.entries.size(); ++k)
        if (r.entries[k].selected) _WIN_LIST_SET_SEL(i.window, static_cast<int16_t>(k), 1);
    } else if (i.control_type == TK_C_CHECK || i.control_type == TK_C_RADIO) {
      tk_set_check(i.window, r.state != 0);
    } else if (i.control_type == TK_C_TEXT || i.control_type == TK_C_EDIT) {
      // An edit a person types into keeps its caret: the same text is not set again.
      char shown[512] = "";
      // A label is set every time without being read. For an edit the lengths are compared first,
      // then the characters, and only a difference causes a write.
      if (i.control_type == TK_C_TEXT || tk_get_text(i.window, shown, sizeof shown) != static_cast<int32_t>(r.text.size()) ||
          r.text != shown)
        tk_set_text(i.window, r.text.c_str());
    } else if (i.control_type == TK_C_COMBO) {
      // A choice shows its choice list (filled once) with the choice selected.
      const auto list = state().choice_lists.find(i.choice_list);
      const int16_t id = static_cast<int16_t>(i.id);
      char first[4];
      if (list != state().choice_lists.end() && tk_combo_text(d->window, id, 0, first, sizeof first) == 0)
        for (const std::string& t : list->second) tk_combo_add(d->window, id, t.c_str());
      tk_combo_select(d->window, id, static_cast<int16_t>(i.choice));
    }
    // Enabling comes from the record in force, while visibility comes from the item itself and is
    // the same for both records.
    tk_enable(i.window, r.enabled);
    _SHOW_WINDOW(i.window, i.shown);
  }
}

// The finished Dialog replaces the old one as a whole, so refusal, focus, window and title also
// start again at 0 or empty. A null id array gives a dialog without items.
void forms_dialog_define(int32_t dialog, const int32_t* ids, int32_t count, int32_t owner) {
  Dialog d;
  d.owner = owner;
  for (int32_t i = 0; ids && i < count; ++i) {
    Item item;
    item.id = ids[i];
    d.items.push_back(item);
  }
  state().dialogs[dialog] = std::move(d);
}

void forms_dialog_drop(int32_t dialog) { state().dialogs.erase(dialog); }

int16_t forms_refusal(int32_t dialog) {
  const Dialog* d = dialog_of(dialog);
  return d ? d->refusal : 0;
}
void forms_set_refusal(int32_t dialog, int16_t value) {
  if (Dialog* d = dialog_of(dialog)) d->refusal = value;
}

// Like the other item calls, this takes the item first and the dialog last, while the state calls
// further down take the dialog first. Swapping them compiles, because both are int32_t, but
// addresses another item.
void forms_item_enable(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) i->in_force().enabled = true;
}
void forms_item_disable(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) i->in_force().enabled = false;
}
// Records the focus as data and only for an item that exists, so a wrong id leaves the former
// focus in place.
void forms_item_focus(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Dialog* d = dialog_of(dialog); d && item_of(dialog, item)) d->focus = item;
}
// The range includes both ends. Checking item 12 with first 10 and last 13 sets 10, 11 and 13 to 0
// and 12 to 1. The last step also checks an item lying outside the range.
void forms_item_check(int32_t item, int32_t first, int32_t last, int32_t, int32_t, int32_t dialog) {
  Dialog* d = dialog_of(dialog);
  if (!d) return;
  for (Item& i : d->items)
    if (i.id >= first && i.id <= last) i.in_force().state = i.id == item ? 1 : 0;
  if (Item* i = item_of(dialog, item)) i->in_force().state = 1;
}
void forms_item_text_id(int32_t item, int32_t string, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) i->in_force().text = string == 0 ? std::string() : string_of(string);
}
// The reverse of forms_commit for one item: edits in the live record are replaced by what was last
// stored.
void forms_item_init(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) i->live = i->stored;
}
// Both records return to Record's defaults, so the item also becomes enabled again. Its limit,
// types, choice and record in force stay.
void forms_item_reset(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) {
    i->live = Record{};
    i->stored = Record{};
  }
}
void forms_item_refresh(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // The records are the items' only copy here: the live text is current.
}
void forms_list_select(int32_t item, int32_t index, int32_t add, int32_t, int32_t, int32_t dialog) {
  Item* i = item_of(dialog, item);
  if (!i) return;
  auto& entries = i->in_force().entries;
  if (!add)
    for (Entry& e : entries) e.selected = false;
  // An index outside the list selects nothing, but without add the old selection is already
  // cleared by then; index -1 with add 0 therefore deselects everything.
  if (index >= 0 && index < static_cast<int32_t>(entries.size())) entries[static_cast<std::size_t>(index)].selected = true;
}
void forms_list_reset(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item))
    for (Entry& e : i->in_force().entries) e.selected = false;
}
void forms_list_mode(int32_t item, int32_t, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) i->limit = 5;
}
void forms_choice_select(int32_t item, int32_t index, int32_t list, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, item)) {
    i->choice = index;
    i->choice_list = list;
  }
}
// The direction is stored at the button, the second operand, not at the item in the first one. The
// same holds for the two calls that follow.
void forms_transfer_forward(int32_t, int32_t button, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, button)) i->direction = 1;
}
void forms_transfer_back(int32_t, int32_t button, int32_t, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, button)) i->direction = 2;
}
void forms_transfer_state(int32_t, int32_t button, int32_t st, int32_t, int32_t, int32_t dialog) {
  if (Item* i = item_of(dialog, button)) i->direction = st;
}
int32_t forms_transfer_direction(int32_t dialog, int32_t button) {
  const Item* i = item_of(dialog, button);
  return i ? i->direction : 0;
}

int32_t forms_item_index(int32_t dialog, int32_t item) {
  Dialog* d = dialog_of(dialog);
  if (!d) return -1;
  for (std::size_t k = 0; k < d->items.size(); ++k)
    if (d->items[k].id == item) return static_cast<int32_t>(k);
  return -1;
}
TK_WINDOW forms_item_window(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i ? i->window : 0;
}
void forms_set_item_window(int32_t dialog, int32_t item, TK_WINDOW window) {
  if (Item* i = item_of(dialog, item)) i->window = window;
}
// An unknown item reads as empty text with length 0, the same as an item without text. Use
// forms_item_index to tell them apart.
int32_t forms_item_text(int32_t dialog, int32_t item, int32_t live, char* buffer, int32_t size) {
  Item* i = item_of(dialog, item);
  return copy_out(i ? i->pick(live).text : std::string(), buffer, size);
}
void forms_set_item_text(int32_t dialog, int32_t item, int32_t live, const char* text) {
  if (Item* i = item_of(dialog, item)) i->pick(live).text = text ? text : "";
}
int16_t forms_item_checked(int32_t dialog, int32_t item, int32_t live) {
  Item* i = item_of(dialog, item);
  return i ? i->pick(live).state : 0;
}
void forms_set_item_state(int32_t dialog, int32_t item, int32_t live, int16_t st) {
  if (Item* i = item_of(dialog, item)) i->pick(live).state = st;
}
int32_t forms_item_enabled(int32_t dialog, int32_t item, int32_t live) {
  Item* i = item_of(dialog, item);
  return i && i->pick(live).enabled ? 1 : 0;
}
int32_t forms_item_live(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i && i->live_in_force ? 1 : 0;
}
void forms_set_item_live(int32_t dialog, int32_t item, int32_t live) {
  if (Item* i = item_of(dialog, item)) i->live_in_force = live != 0;
}
// Copies whole records, so list entries with their selection and data words move to the stored
// side along with the text and state.
void forms_commit(int32_t dialog) {
  if (Dialog* d = dialog_of(dialog))
    for (Item& i : d->items) i.stored = i.live;
}
int16_t forms_item_limit(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i ? i->limit : 0;
}
void forms_set_item_limit(int32_t dialog, int32_t item, int16_t limit) {
  if (Item* i = item_of(dialog, item)) i->limit = limit;
}
uint8_t forms_allowed_types(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i ? i->types : 0;
}
void forms_set_allowed_types(int32_t dialog, int32_t item, uint8_t types) {
  if (Item* i = item_of(dialog, item)) i->types = types;
}
int32_t forms_item_shown(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i && i->shown ? 1 : 0;
}
void forms_item_show(int32_t dialog, int32_t item, int32_t shown) {
  if (Item* i = item_of(dialog, item)) i->shown = shown != 0;
}
int32_t forms_item_has_focus(int32_t dialog, int32_t item) {
  const Dialog* d = dialog_of(dialog);
  return d && d->focus == item ? 1 : 0;
}
int32_t forms_list_count(int32_t dialog, int32_t item) {
  Item* i = item_of(dialog, item);
  return i && i->live.state ? 1 : 0;
}
int32_t forms_dialog_owner(int32_t dialog) {
  const Dialog* d = dialog_of(dialog);
  return d ? d->owner : 0;
}
TK_WINDOW forms_dialog_state(int32_t dialog) {
  const Dialog* d = dialog_of(dialog);
  return d ? d->window : 0;
}
void forms_set_dialog_window(int32_t dialog, TK_WINDOW window) {
  if (Dialog* d = dialog_of(dialog)) d->window = window;
}
int32_t forms_dialog_title(int32_t dialog, char* buffer, int32_t size) {
  const Dialog* d = dialog_of(dialog);
  return copy_out(d ? d->title : std::string(), buffer, size);
}
void forms_set_dialog_title(int32_t dialog, const char* title) {
  if (Dialog* d = dialog_of(dialog)) d->title = title ? title : "";
}
int32_t forms_choice_index(int32_t dialog, int32_t item) {
  const Item* i = item_of(dialog, item);
  return i ? i->choice : 0;
}
// Choice indexes count from 0. An unknown list or an index outside it gives empty text and length
// 0.
int32_t forms_choice_text(int32_t dialog, int32_t item, char* buffer, int32_t size) {
  const Item* i = item_of(dialog, item);
  std::string text;
  if (i) {
    auto it = state().choice_lists.find(i->choice_list);
    if (it != state().choice_lists.end() && i->choice >= 0 &&
        i->choice < static_cast<int32_t>(it->second.size()))
      text = it->second[static_cast<std::size_t>(i->choice)];
  }
  return copy_out(text, buffer, size);
}
void forms_define_choice_list(int32_t list, const char* const* texts, int32_t count) {
  std::vector<std::string>& l = state().choice_lists[list];
  l.clear();
  // A null text becomes an empty entry instead of being left out, because skipping it would shift
  // the indexes of the choices after it.
  for (int32_t k = 0; texts && k < count; ++k) l.emplace_back(texts[k] ? texts[k] : "");
}
int32_t forms_option(int32_t option) {
  // Looked up with find, so asking for an option nobody set answers 0 without adding it to the
  // map.
  auto it = state().options.find(option);
  return it == state().options.end() ? 0 : it->second;
}
void forms_set_option(int32_t option, int32_t value) { state().options[option] = value; }
int32_t forms_item_width(int32_t, int32_t) { return 0; }
// For example "Sales" has 5 characters and gives 5 * 7 = 35 pixels; null gives 0.
int32_t forms_text_width(int32_t, const char* text) {
  // An average character of the dialog font is 7 pixels wide.
  return text ? static_cast<int32_t>(std::strlen(text)) * 7 : 0;
}

int32_t forms_slist_count(int32_t dialog, int32_t item, int32_t live) {
  Item* i = item_of(dialog, item);
  return i ? static_cast<int32_t>(i->pick(live).entries.size()) : 0;
}
// Returns -1 for a missing item or index, which keeps it distinct from an entry whose text is
// empty and gives 0. The data word is written only when the entry exists.
int32_t forms_slist_element(int32_t dialog, int32_t item, int32_t live, int32_t index, char* buffer,
                            int32_t size, int32_t* data) {
  Item* i = item_of(dialog, item);
  if (!i) return -1;
  auto& entries = i->pick(live).entries;
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return -1;
  const Entry& e = entries[static_cast<std::size_t>(index)];
  if (data) *data = e.data;
  return copy_out(e.text, buffer, size);
}
int32_t forms_slist_find(int32_t dialog, int32_t item, int32_t live, const char* text) {
  Item* i = item_of(dialog, item);
  if (!i || !text) return -1;
  auto& entries = i->pick(live).entries;
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (entries[k].text == text) return static_cast<int32_t>(k);
  return -1;
}
// The entry goes to the end and unselected, so existing indexes stay valid.
void forms_slist_add(int32_t dialog, int32_t item, int32_t live, const char* text, int32_t data) {
  if (Item* i = item_of(dialog, item)) i->pick(live).entries.push_back({text ? text : "", data, false});
}
void forms_slist_replace(int32_t dialog, int32_t item, int32_t live, int32_t index, const char* text,
                         int32_t data) {
  Item* i = item_of(dialog, item);
  if (!i) return;
  auto& entries = i->pick(live).entries;
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
  entries[static_cast<std::size_t>(index)].text = text ? text : "";
  entries[static_cast<std::size_t>(index)].data = data;
}
void forms_slist_remove(int32_t dialog, int32_t item, int32_t live, int32_t index) {
  Item* i = item_of(dialog, item);
  if (!i) return;
  auto& entries = i->pick(live).entries;
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
  // Removing an entry also releases the node attached to its data word. It has to happen before
  // the erase, which destroys the entry holding the word; a word without a node is simply ignored.
  forms_free_data(entries[static_cast<std::size_t>(index)].data);
  entries.erase(entries.begin() + index);
}
void forms_slist_copy(int32_t dialog, int32_t from, int32_t to) {
  Item* f = item_of(dialog, from);
  Item* t = item_of(dialog, to);
  if (f && t) t->stored.entries = f->in_force().entries;
}
void forms_slist_dispose(int32_t dialog, int32_t item, int32_t live) {
  if (Item* i = item_of(dialog, item)) i->pick(live).entries.clear();
}
// Searches the record in force, the same one forms_list_select changes, so the index fits. A hit
// becomes the only selected entry; without a match the previous selection stays.
int32_t forms_slist_pick(int32_t dialog, int32_t item, const char* text) {
  const int32_t k = forms_slist_find(dialog, item, -1, text);
  if (k >= 0) forms_list_select(item, k, 0, 0, 0, dialog);
  return k;
}
// Counts every selected entry but writes no more than size of them. With entries 1, 4 and 6
// selected and size 2 it writes 1 and 4 and answers 3, so a null array can be used to ask for the
// count first.
int32_t forms_list_selection(int32_t dialog, int32_t item, int32_t* indexes, int32_t size) {
  Item* i = item_of(dialog, item);
  if (!i) return 0;
  int32_t n = 0;
  auto& entries = i->in_force().entries;
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (entries[k].selected) {
      if (indexes && n < size) indexes[n] = static_cast<int32_t>(k);
      ++n;
    }
  return n;
}
void forms_list_done(int32_t, int32_t, int32_t) {}
void forms_list_changed(int32_t, int32_t) {}

char* forms_builtin_value(int32_t which, int32_t) {
  const std::string& names = state().builtin_names[which];
  // One byte more than the names holds the terminator. The array form of new pairs with the
  // delete[] in forms_free_text, so these texts must not go to free().
  char* text = new char[names.size() + 1];
  std::memcpy(text, names.c_str(), names.size() + 1);
  return text;
}
void forms_free_text(char* text) { delete[] text; }
// The trailing parentheses zero the bytes, and a size of 0 or less still gives one byte, so the
// result is always a valid empty string.
char* forms_alloc_text(int32_t size) { return new char[static_cast<std::size_t>(size > 0 ? size : 1)](); }
void forms_set_builtin_names(int32_t which, const char* names) {
  state().builtin_names[which] = names ? names : "";
}

int32_t forms_new_data(void) { return state().next_data++; }
// The caller always gets a fresh data word, even when the source has no node; the copy then has
// none either.
int32_t forms_copy_data(int32_t data) {
  const int32_t copy = forms_new_data();
  auto it = state().nodes.find(data);
  if (it != state().nodes.end()) {
    // The struct copy already carries the payload bytes and both routines over. The copy routine
    // then runs on top of it, for payloads where equal bytes are not enough, such as ones that own
    // memory.
    FormsNode n = it->second;
    if (it->second.copy_payload) it->second.copy_payload(it->second.payload, n.payload);
    state().nodes[copy] = n;
  }
  return copy;
}
// The word's former node is freed before the new one is stored, so each word has at most one. The
// node is copied, and the caller's struct may go afterwards; null just detaches.
void forms_link_data(int32_t data, const FormsNode* node) {
  forms_free_data(data);
  if (node) state().nodes[data] = *node;
}
// The pointer leads into the stored node, so writes change the entry directly. It ends with
// forms_free_data or forms_link_data on the same word.
uint8_t* forms_entry_record(int32_t data, int32_t size) {
  auto it = state().nodes.find(data);
  if (it == state().nodes.end() || size != 14) return nullptr;
  return it->second.payload;
}
void forms_free_data(int32_t data) {
  auto it = state().nodes.find(data);
  if (it == state().nodes.end()) return;
  // The node is copied out and erased before its routine runs, so if that routine frees the same
  // word again, the lookup finds nothing and the payload is not released twice. The routine
  // therefore sees a local copy of the payload.
  FormsNode n = it->second;
  state().nodes.erase(it);
  if (n.free_payload) n.free_payload(n.payload);
}

void forms_set_hooks(FORMS_HOOK hook, FORMS_PROCEDURE procedure) {
  state().hook = hook;
  state().procedure = procedure;
}
void forms_set_dialog_command(FORMS_DIALOG_COMMAND handler) { state().dialog_command = handler; }
void forms_dialog_command(int32_t item, int32_t a, int32_t b, int32_t c, int32_t d, int32_t dialog) {
  if (state().dialog_command) state().dialog_command(item, a, b, c, d, dialog);
}
// The hook takes the dialog before the item, the opposite of this call's own order. Without a hook
// the answer is 0.
int32_t forms_exec_rules(int32_t item, int32_t dialog, int32_t event) {
  return state().hook ? state().hook(dialog, item, event) : 0;
}
int32_t forms_default_proc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int32_t forms_default_proc_dated(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

int32_t forms_slot_alloc(int32_t size, const char*) {
  // At least one zero byte is kept, so forms_slot_text points to a terminated string for a new
  // slot of whatever size.
  if (size <= 0) size = 1;
  const int32_t handle = state().next_slot++;
  state().slots[handle] = std::vector<char>(static_cast<std::size_t>(size), '\0');
  return handle;
}
// The buffer is not resized after allocation, so the pointer stays good until the slot is freed.
// Writers must stay within forms_slot_size, terminator included.
char* forms_slot_text(int32_t slot) {
  auto it = state().slots.find(slot);
  return it == state().slots.end() ? nullptr : it->second.data();
}
int32_t forms_slot_size(int32_t slot) {
  auto it = state().slots.find(slot);
  return it == state().slots.end() ? 0 : static_cast<int32_t>(it->second.size());
}
void forms_slot_free(int32_t slot) { state().slots.erase(slot); }
int32_t forms_slot_count(void) { return static_cast<int32_t>(state().slots.size()); }

// The address stays the same over later notices and only the contents change, so a caller that
// needs the old values must copy them.
const FormsDateTable* forms_date_table(void) { return &state().dates; }
void forms_set_date_table(const FormsDateTable* table) {
  state().dates = table ? *table : FormsDateTable{};
  // Every bit is raised even when the table is null or equal to the old one. Each dialog kind can
  // then see the change and clear its own bit through forms_set_date_change_mask.
  state().change_mask = 0xFFFFFFFFu;
}
const FormsUseRange* forms_use_range(void) { return &state().use; }
void forms_set_use_range(const FormsUseRange* range) { state().use = range ? *range : FormsUseRange{}; }
int32_t forms_periodicity(void) { return state().periodicity; }
void forms_set_periodicity(int32_t periodicity) { state().periodicity = periodicity; }
int32_t forms_limit_word(void) { return state().limit; }
void forms_set_limit_word(int32_t limit) { state().limit = limit; }
double forms_sysmis(void) { return state().sysmis; }
void forms_set_sysmis(double value) { state().sysmis = value; }
int32_t forms_range_variable(void) { return state().range_variable; }
void forms_set_range_variable(int32_t id) { state().range_variable = id; }
int32_t forms_confirm_switch(void) { return state().confirm; }
void forms_set_confirm_switch(int32_t on) { state().confirm = on; }
uint32_t forms_date_change_mask(void) { return state().change_mask; }
void forms_set_date_change_mask(uint32_t mask) { state().change_mask = mask; }

// The hook, procedure and observer are set aside and put back, so the callbacks stay connected
// while the data goes.
void forms_reset_all(void) {
  FORMS_HOOK hook = state().hook;
  FORMS_PROCEDURE procedure = state().procedure;
  FORMS_CONTROL_OBSERVER observer = state().observer;
  // Payload routines run before the state is replaced, since assigning a new State drops the nodes
  // without calling them.
  for (auto& [data, node] : state().nodes)
    if (node.free_payload) node.free_payload(node.payload);
  state() = State{};
  state().hook = hook;
  state().procedure = procedure;
  state().observer = observer;
}

}  // extern "C"
