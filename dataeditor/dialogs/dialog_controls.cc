// The variable dialogs' control services over the toolkit.
#include "dataeditor/dialogs/dialog_controls.h"

#include <vector>

#include "platform/zevoforms/zevoforms.h"

namespace zevo::grid::dialogs::ui {
namespace {

// Wraps the toolkit's control calls so the variable dialogs can address controls by dialog and id.
// Most functions look the control up here first and do nothing, or return an empty or negative
// result, when it does not exist. A second group builds texts: res reads a string resource, fill
// puts arguments into its placeholders, and the type, missing value and alignment descriptions
// combine the two.
TK_WINDOW control(TK_WINDOW dialog, std::int16_t id) { return tk_control_by_id(dialog, id); }

}  // namespace

// The buffer is two bytes larger than limit, so limit is not a strict cap; callers that need one
// cut the result again, as the name field does.
std::string text(TK_WINDOW dialog, std::int16_t id, std::size_t limit) {
  const TK_WINDOW c = control(dialog, id);
  if (!c) return {};
  std::vector<char> buffer(limit + 2, '\0');
  tk_get_text(c, buffer.data(), static_cast<std::int32_t>(buffer.size()));
  return buffer.data();
}

void set_text(TK_WINDOW dialog, std::int16_t id, const std::string& value) {
  if (const TK_WINDOW c = control(dialog, id)) tk_set_text(c, value.c_str());
}

void enable(TK_WINDOW dialog, std::int16_t id, bool on) {
  if (const TK_WINDOW c = control(dialog, id)) tk_enable(c, on ? 1 : 0);
}

void show(TK_WINDOW dialog, std::int16_t id, bool on) {
  if (const TK_WINDOW c = control(dialog, id)) _SHOW_WINDOW(c, on ? 1 : 0);
}

// A control that does not exist counts as unchecked.
bool checked(TK_WINDOW dialog, std::int16_t id) {
  const TK_WINDOW c = control(dialog, id);
  return c && tk_get_check(c) != 0;
}

void check(TK_WINDOW dialog, std::int16_t id, bool on) {
  if (const TK_WINDOW c = control(dialog, id)) tk_set_check(c, on ? 1 : 0);
}

// The ids of a group must be consecutive. Ids without a control are left out of the group, and if
// the chosen one has none, nothing changes.
void radio(TK_WINDOW dialog, std::int16_t chosen, std::int16_t first, std::int16_t last) {
  std::vector<TK_WINDOW> group;
  for (std::int16_t id = first; id <= last; ++id)
    if (const TK_WINDOW c = control(dialog, id)) group.push_back(c);
  if (const TK_WINDOW c = control(dialog, chosen))
    _WIN_CHECK_RADIO_BUTTON(c, group.data(), static_cast<std::int16_t>(group.size()));
}

void select_all(TK_WINDOW dialog, std::int16_t id) {
  if (const TK_WINDOW c = control(dialog, id)) {
    _WIN_SELECT_ITEM_TEXT(c, 0, 0x7fff);
    _SET_FRONT_WINDOW(c);
  }
}

void caret(TK_WINDOW dialog, std::int16_t id, std::int16_t at) { forms_set_edit_selection(dialog, id, at, at); }

void list_fill(TK_WINDOW dialog, std::int16_t id, const std::vector<std::string>& entries) {
  const TK_WINDOW c = control(dialog, id);
  if (!c) return;
  // Cleared first, so repeated calls replace the entries instead of adding to them.
  _WIN_LIST_CLEAR(c);
  for (const std::string& e : entries) tk_list_insert(c, -1, e.c_str());
}

void list_insert(TK_WINDOW dialog, std::int16_t id, int at, const std::string& entry) {
  if (const TK_WINDOW c = control(dialog, id)) tk_list_insert(c, static_cast<std::int16_t>(at), entry.c_str());
}

void list_delete(TK_WINDOW dialog, std::int16_t id, int at) {
  if (const TK_WINDOW c = control(dialog, id)) tk_list_delete(c, static_cast<std::int16_t>(at));
}

int list_selection(TK_WINDOW dialog, std::int16_t id) {
  const TK_WINDOW c = control(dialog, id);
  return c ? _WIN_LIST_GET_SEL_INDEX(c) : -1;
}

void list_select(TK_WINDOW dialog, std::int16_t id, int index) {
  const TK_WINDOW c = control(dialog, id);
  if (!c) return;
  // A negative index means no selection: the current entry, if there is one, is deselected. This
  // lets a result of list_selection be passed back as it is.
  if (index < 0) {
    const int now = _WIN_LIST_GET_SEL_INDEX(c);
    if (now >= 0) _WIN_LIST_SET_SEL(c, static_cast<std::int16_t>(now), 0);
    return;
  }
  _WIN_LIST_SET_SEL(c, static_cast<std::int16_t>(index), 1);
}

// Returns an empty string both for a missing control and when the toolkit reports an error with a
// negative result, so neither can be told from an empty entry.
std::string list_entry(TK_WINDOW dialog, std::int16_t id, int index) {
  const TK_WINDOW c = control(dialog, id);
  char buffer[300] = {};
  if (!c || tk_list_text(c, static_cast<std::int16_t>(index), buffer, sizeof buffer) < 0) return {};
  return buffer;
}

// The extra byte keeps room for a terminating zero after limit characters; a resource that cannot
// be read gives an empty string.
std::string res(std::int32_t number, std::size_t limit) {
  std::vector<char> buffer(limit + 1, '\0');
  if (!_GET_RES_STR(number, buffer.data(), static_cast<std::int32_t>(buffer.size()))) return {};
  return buffer.data();
}

// Replaces %d, %i and %s, with or without an l, by the arguments in order, whatever the letter:
// "%ld of %s" with "3" and "x" gives "3 of x". Arguments are already text, so no type can
// mismatch.
std::string fill(const std::string& format, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has nothing after it to examine and is copied as it is.
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == 'l') ++j;
    if (j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == 's')) {
      // Placeholders left over once the arguments run out are removed, and surplus arguments are
      // ignored.
      if (next != args.end()) out += *next++;
      i = j;
      continue;
    }
    // An unknown sequence is kept literally: only the percent sign is copied here, and the loop
    // goes on with the next character.
    out += format[i];
  }
  return out;
}

void title(TK_WINDOW dialog, std::int32_t number, const std::string& name) {
  _SET_TITLE(dialog, fill(res(number), {name}).c_str());
}

// Picks a resource number from class and subclass: a date of subclass 3 reads 1953. A date with a
// negative subclass has no text, and a dollar type with one falls back to a general text filled
// with width and decimals.
std::string type_text(const TypeSpec& t) {
  const std::string w = std::to_string(t.width), d = std::to_string(t.decimals);
  switch (t.type_class) {
    case kClassDate:
      return t.subclass < 0 ? std::string() : res(1950 + t.subclass, 63);
    case kClassDollar:
      return t.subclass >= 0 ? res(1980 + t.subclass, 63) : fill(res(1945, 63), {w, d});
    case kClassCurrency:
      // Width and decimals are appended directly, so 8 and 2 add "8.2" to the resource's text.
      return res(1992 + t.subclass, 63) + w + "." + d;
    case kClassOther:
      return fill(res(1800 + t.subclass, 16), {w, d});
    default:
      return fill(res(1940 + t.type_class, 63), {w, d});
  }
}

std::string missing_text(const VariableDefinition& def) {
  const auto& m = def.missing;
  // Code 1 shows the bare value. Codes 2 and -2 take two texts, 3 and -3 take three, with a
  // separate wording for the negative ones; any other code shows the text 1871.
  switch (def.missing_code) {
    case 1: return m[0];
    case 2: return fill(res(1867), {m[0], m[1]});
    case 3: return fill(res(1868), {m[0], m[1], m[2]});
    case -2: return fill(res(1869), {m[0], m[1]});
    case -3: return fill(res(1870), {m[0], m[1], m[2]});
    default: return res(1871);
  }
}

// The three alignments sit in consecutive resources from 1997, so the numbers 0 to 2 read 1997 to
// 1999.
std::string alignment_text(std::int32_t alignment) { return res(1997 + alignment, 31); }

}  // namespace zevo::grid::dialogs::ui
