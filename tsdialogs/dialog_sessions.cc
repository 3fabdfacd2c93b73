// The front end's definitions of the time-series dialogs for scripted
// sessions: each dialog's items, its command template and how its start,
// its OK and its changes reach the hooks.
#include "tsdialogs/dialog_sessions.h"

#include <cstring>
#include <map>

#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/dialog_layouts.h"
#include "tsdialogs/tide.h"
#include "tsdialogs/zevotide.h"

namespace zevo::tide {
namespace {

struct Definition {
  std::vector<std::int32_t> items;
  std::int32_t command_item;
  const char* prefix;  // the template is PREFIX, the command item's text, "."
  bool hooked;         // changes go to the item hook (else to the procedure)
  std::int32_t ok_event;
};

const std::map<std::int32_t, Definition>& definitions() {
  static const std::map<std::int32_t, Definition> d = [] {
    std::map<std::int32_t, Definition> m;
    m[15] = {{1, 6, 71, 72, 73, 74, 100, 110, 120, 140, 150, 160, 170, 185, 190, 200, 210, 220, 230, 9115},
             74, "CREATE ", true, 1};
    m[97] = {{1, 6, 78, 79, 100, 110, 120, 140, 150, 160, 170, 180, 190, 191, 200, 230}, 79, "RMV ", true, 1};
    m[184] = {{1, 6, 70, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 9284}, 70, "", true, 1};
    std::vector<std::int32_t> period = {1, 6, 22, 75, 113, 139, 170, 171};
    for (std::int32_t k = 0; k < 7; ++k)
      for (std::int32_t base : {210, 220, 225}) period.push_back(base + 20 * k);
    m[96] = {period, 75, "USE ", false, 22};
    return m;
  }();
  return d;
}

std::int32_t current = 0;

const Definition* definition() {
  auto it = definitions().find(current);
  return it == definitions().end() ? nullptr : &it->second;
}

// Each action starts with the refusal word clear.
void changed(std::int32_t item, std::int32_t event) {
  const Definition* d = definition();
  if (!d) return;
  forms_set_refusal(current, 0);
  if (d->hooked) _BTEMPRAHOOK(current, item, event);
  else _BTEMPRAPROCEDURE(event, item, 0, 0, 0, current, 0);
}

}  // namespace

bool open_dialog(std::int32_t dialog) {
  auto it = definitions().find(dialog);
  if (it == definitions().end()) return false;
  register_layouts();
  forms_set_hooks(_BTEMPRAHOOK, _BTEMPRAPROCEDURE);
  current = dialog;
  const Definition& d = it->second;
  forms_dialog_define(dialog, d.items.data(), static_cast<std::int32_t>(d.items.size()), 0);
  // The source lists of the new-variable dialogs hold the working file's variables.
  for (std::int32_t v = 1; (dialog == 15 || dialog == 97) && v <= link_dict_count(1, 0); ++v) {
    const std::uint8_t* r = link_variable_record(1, v);
    if (!r) continue;
    std::string name(reinterpret_cast<const char*>(r + LINK_REC_NAME), 8);
    name = trimmed_right(name.substr(0, name.find('\0')));
    forms_slist_add(dialog, 100, 0, name.c_str(), forms_new_data());
  }
  forms_set_item_state(dialog, 113, -1, 1);
  if (d.hooked) {
    _BTEMPRAHOOK(dialog, 0, -1);
    if (dialog == 15) _BTEMPRAHOOK(dialog, 9115, 0);
  } else {
    _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
  }
  return true;
}

bool dialog_open() { return definition() != nullptr; }

std::string item_text(std::int32_t item) { return text(current, item); }

void set_item(std::int32_t item, const std::string& value) {
  forms_set_item_text(current, item, 1, value.c_str());
  changed(item, 12);
}

void choose_item(std::int32_t item, const std::vector<std::int32_t>& indexes, bool double_click) {
  if (item == 170) {  // the function or method choice
    forms_choice_select(item, indexes.empty() ? 0 : indexes[0], current == 15 ? 115 : 197, 0, 0, current);
    changed(item, 4);
    return;
  }
  if (indexes.empty()) {  // a radio button or check box
    if (item == 190 || item == 191) forms_item_check(item, 190, 191, 0, 0, current);
    else forms_set_item_state(current, item, 1, forms_item_checked(current, item, 1) ? 0 : 1);
    changed(item, 4);
    return;
  }
  forms_list_reset(item, 0, 0, 0, 0, current);
  for (std::int32_t index : indexes) forms_list_select(item, index, 1, 0, 0, current);
  changed(item, double_click ? 9 : 6);
}

void press_item(std::int32_t item, std::string& command) {
  command.clear();
  const Definition* d = definition();
  if (!d) return;
  if (item != 1 && item != 6) {
    const std::int32_t direction = forms_transfer_direction(current, item);
    changed(item, direction == 2 ? 3 : direction == 1 ? 2 : 1);
    return;
  }
  if (!forms_item_enabled(current, item, -1)) return;
  forms_set_refusal(current, 0);
  if (d->hooked) _BTEMPRAHOOK(current, 1, 1);
  else _BTEMPRAPROCEDURE(d->ok_event, 0, 0, 0, 0, current, 0);
  if (forms_refusal(current)) return;
  command = d->prefix + text(current, d->command_item) + ".";
  forms_dialog_drop(current);
  current = 0;
}

}  // namespace zevo::tide
