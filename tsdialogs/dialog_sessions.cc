// The front end's definitions of the time-series dialogs: each dialog's
// items, its command template, and how its start, its OK and its changes
// reach the hooks; transfers between plain variable lists are the dialog
// library's own. A dialog opens as its menu item opens it, on the screen
// when it has a layout.
#include "tsdialogs/dialog_sessions.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevoforms/zevoforms.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/dialog_layouts.h"
#include "tsdialogs/tide.h"
#include "tsdialogs/zevotide.h"

namespace zevo::tide {
namespace {

// A transfer button the library serves: it moves the chosen entries of
// SOURCE to TARGET (a TARGET of one entry takes the first chosen and gives
// its old entry back).
struct Mover {
  std::int32_t button, source, target;
  bool single;
};

struct Definition {
  std::vector<std::int32_t> items;
  std::int32_t command_item = 0;
  const char* prefix = "";  // the template is PREFIX, the command item's text, "."
  bool hooked = false;      // changes go to the item hook (else to the procedure)
  std::int32_t ok_event = 1;
  std::map<std::int32_t, std::int32_t> choices;                 // choice item, its list
  std::vector<std::pair<std::int32_t, std::int32_t>> groups;    // radio groups, first and last
  std::vector<Mover> movers;
  std::map<std::int32_t, std::vector<std::int32_t>> rules;      // procedure events an item's change runs
  std::vector<std::int32_t> checks;  // events (hooked: items with event 0) run before OK
  std::string (*build)(std::int32_t dialog) = nullptr;  // the template, when not PREFIX + item
};

std::vector<std::int32_t> with_range(std::vector<std::int32_t> items, std::int32_t first, std::int32_t last,
                                     std::int32_t step) {
  for (std::int32_t i = first; i <= last; i += step) items.push_back(i);
  return items;
}

std::string list_text(std::int32_t dialog, std::int32_t item, std::int32_t live) {
  std::string out;
  for (std::int32_t k = 0; k < forms_slist_count(dialog, item, live); ++k) {
    char buffer[256] = "";
    forms_slist_element(dialog, item, live, k, buffer, sizeof buffer, nullptr);
    out += (out.empty() ? "" : " ") + trimmed_right(buffer);
  }
  return out;
}

// A forecast through a date goes before the command as its PREDICT.
std::string forecast_line(std::int32_t dialog, std::int32_t through, std::int32_t date_item) {
  const std::string date = trimmed_right(text(dialog, date_item));
  if (!on(dialog, through) || date.empty()) return {};
  return "PREDICT THRU " + date + ".\n";
}

// Sequence charts: the dialog builds its whole text.
std::string sequence_template(std::int32_t) {
  char* t = _SZTEMPRACUSTOMSYNTAX(30);
  if (!t) return {};
  std::string out = t;
  forms_free_text(t);
  return out;
}

// Curve estimation: CURVEFIT with the dependents, the models chosen, the
// upper bound and the series saved.
std::string curve_template(std::int32_t dialog) {
  static const char* const kModels[11] = {"LINEAR", "LOGARITHMIC", "INVERSE", "QUADRATIC",   "CUBIC", "COMPOUND",
                                          "POWER",  "S",           "GROWTH",  "EXPONENTIAL", "LOGISTIC"};
  std::string models;
  for (int k = 0; k < 11; ++k)
    if (on(dialog, 170 + 10 * k)) models += std::string(models.empty() ? "" : " ") + kModels[k];
  std::string out = forecast_line(dialog, 651, 82) + "CURVEFIT /VARIABLES=" + list_text(dialog, 110, -1);
  if (!models.empty()) out += " /MODEL=" + models;
  const std::string bound = trimmed_right(text(dialog, 290));
  if (on(dialog, 290) && !bound.empty()) out += " /UPPERBOUND=" + bound;
  std::string saves;
  for (const auto& [item, word] : {std::pair{600, "PRED"}, {605, "RESID"}, {610, "CIN"}})
    if (on(dialog, item)) saves += std::string(saves.empty() ? "" : " ") + word;
  if (!saves.empty()) out += " /SAVE=" + saves;
  return out + ".";
}

// Exponential smoothing: one EXSMOOTH of the series chosen; new variables
// that replace the last ones or none at all are said in /SAVE.
std::string smoothing_template(std::int32_t dialog) {
  const char* save = on(dialog, 717) ? " /SAVE=REPLACE" : on(dialog, 718) ? " /SAVE=NONE" : "";
  return forecast_line(dialog, 751, 90) + "EXSMOOTH " + list_text(dialog, 120, -1) + save + ".";
}

// Periodicity: the TSET that sets it, when one is typed.
std::string periodicity_template(std::int32_t dialog) {
  if (!on(dialog, 250)) return {};
  return "TSET PERIODICITY=" + trimmed_right(text(dialog, 230)) + ".";
}

const std::map<std::int32_t, Definition>& definitions() {
  static const std::map<std::int32_t, Definition> d = [] {
    std::map<std::int32_t, Definition> m;
    auto define = [&m](std::int32_t dialog, std::vector<std::int32_t> items, std::int32_t command_item,
                       const char* prefix, bool hooked, std::int32_t ok_event) -> Definition& {
      Definition& entry = m[dialog];
      entry.items = std::move(items);
      entry.command_item = command_item;
      entry.prefix = prefix;
      entry.hooked = hooked;
      entry.ok_event = ok_event;
      return entry;
    };
    define(15, {1, 6, 71, 72, 73, 74, 100, 110, 120, 140, 150, 160, 170, 185, 190, 200, 210, 220, 230, 9115},
           74, "CREATE ", true, 1).choices = {{170, 115}};
    Definition& missing = define(97, {1, 6, 78, 79, 100, 110, 120, 140, 150, 160, 170, 180, 190, 191, 200, 230},
                                 79, "RMV ", true, 1);
    missing.choices = {{170, 197}};
    missing.groups = {{190, 191}};
    define(184, {1, 6, 70, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 9284}, 70, "", true, 1);
    std::vector<std::int32_t> period = {1, 6, 22, 75, 113, 139, 170, 171};
    for (std::int32_t k = 0; k < 7; ++k)
      for (std::int32_t base : {210, 220, 225}) period.push_back(base + 20 * k);
    define(96, period, 75, "USE ", false, 22);
    define(39, {1, 6, 220, 230, 250}, 0, "", false, 1).build = periodicity_template;

    Definition& sequence =
        define(86,
               with_range({1, 6, 73, 80, 81, 89, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 210, 240, 250,
                           252, 260, 280, 281, 282, 290, 320},
                          330, 460, 10),
               0, "", false, 1);
    sequence.groups = {{280, 282}};
    sequence.movers = {{110, 100, 120, false}, {130, 100, 140, true}};
    sequence.rules = {{280, {282}}, {281, {281, 282}}, {282, {282}}};
    sequence.checks = {21};
    sequence.build = sequence_template;

    Definition& curve = define(70,
                               with_range(with_range({1, 6, 20, 77, 78, 81, 82, 100, 105, 110, 131, 290, 600, 605,
                                                      610, 620, 640, 650, 651, 730, 740},
                                                     170, 270, 10),
                                          660, 725, 5),
                               0, "", false, 1);
    curve.choices = {{620, 5555}};
    curve.groups = {{650, 651}};
    curve.movers = {{105, 100, 110, false}};
    curve.rules = {{131, {600}}, {600, {600}}, {605, {600}}, {610, {600}}, {650, {600}}, {651, {600}}};
    curve.checks = {20};
    curve.build = curve_template;

    Definition& smoothing =
        define(68, with_range({1, 6, 29, 90, 91, 100, 110, 120, 716, 717, 718, 720, 730, 740, 750, 751}, 760, 825, 5),
               0, "", true, 1);
    smoothing.groups = {{716, 718}, {750, 751}};
    smoothing.movers = {{110, 100, 120, false}};
    smoothing.checks = {29};
    smoothing.build = smoothing_template;
    return m;
  }();
  return d;
}

// The engine cuts a command line at its 80th character: a longer line of
// a dialog's command is broken where it fits, and goes on in a line that
// starts with blanks (a continuation of the same command).
constexpr std::size_t kLineWidth = 80;

std::string wrapped(const std::string& command) {
  std::string out;
  for (std::size_t at = 0; at < command.size();) {
    std::size_t end = command.find('\n', at);
    if (end == std::string::npos) end = command.size();
    std::string line = command.substr(at, end - at);
    at = end + 1;
    while (line.size() > kLineWidth) {
      // Before a subcommand's slash where one fits, else at any blank.
      std::size_t blank = line.rfind(" /", kLineWidth - 1);
      if (blank == std::string::npos || line.find_first_not_of(' ') >= blank) blank = line.rfind(' ', kLineWidth - 1);
      if (blank == std::string::npos || line.find_first_not_of(' ') >= blank) break;
      out += trimmed_right(line.substr(0, blank)) + "\n";
      line = "  " + line.substr(line.find_first_not_of(' ', blank));
    }
    out += line + (at <= command.size() ? "\n" : "");
  }
  return out;
}

std::int32_t current = 0;
TK_WINDOW window = 0;

const Definition* definition() {
  auto it = definitions().find(current);
  return it == definitions().end() ? nullptr : &it->second;
}

// The library's own rules: the sequence dialog's counter and marker block
// is written only for a time line at a date; the curve dialog's upper
// bound is in force while its field holds text.
void follow_rules() {
  if (current == 86) enable_if(current, 73, on(current, 282));
  if (current == 70) forms_set_item_state(current, 290, -1, trimmed_right(text(current, 290)).empty() ? 0 : 1);
}

// Each action starts with the refusal word clear; the window then shows
// what the hooks made of the items.
void changed(std::int32_t item, std::int32_t event) {
  const Definition* d = definition();
  if (!d) return;
  forms_set_refusal(current, 0);
  if (d->hooked) {
    _BTEMPRAHOOK(current, item, event);
  } else if (auto rule = d->rules.find(item); rule != d->rules.end()) {
    for (std::int32_t e : rule->second) _BTEMPRAPROCEDURE(e, item, 0, 0, 0, current, 0);
  } else if (d->rules.empty()) {
    _BTEMPRAPROCEDURE(event, item, 0, 0, 0, current, 0);
  }
  follow_rules();
  forms_update_window(current);
}

// The library's transfer: the chosen source entries go to the target;
// with none chosen there, the chosen target entries leave it.
void transfer(const Mover& m) {
  std::int32_t chosen[256];
  const std::int32_t n = std::min(forms_list_selection(current, m.source, chosen, 256), 256);
  if (n == 0) {
    const std::int32_t back = std::min(forms_list_selection(current, m.target, chosen, 256), 256);
    for (std::int32_t k = back - 1; k >= 0; --k) forms_slist_remove(current, m.target, -1, chosen[k]);
    forms_update_window(current);
    return;
  }
  if (m.single) forms_slist_dispose(current, m.target, -1);
  for (std::int32_t k = 0; k < (m.single ? 1 : n); ++k) {
    char name[256] = "";
    forms_slist_element(current, m.source, -1, chosen[k], name, sizeof name, nullptr);
    if (forms_slist_find(current, m.target, -1, name) < 0) forms_slist_add(current, m.target, -1, name, 0);
  }
  forms_list_reset(m.source, 0, 0, 0, 0, current);
  forms_update_window(current);
}

void close_window() {
  const TK_WINDOW w = window;
  window = 0;
  if (w != 0) _CLOSE_WINDOW(w);
}

CommandSink command_sink = nullptr;

std::int16_t control_type(std::int32_t item) {
  const TK_DIALOG_RES* layout = layout_of(current);
  for (std::int16_t k = 0; layout && k < layout->count; ++k)
    if (layout->controls[k].id == item) return layout->controls[k].type;
  return 0;
}

// A person's work on the shown dialog, as the script steps do it.
void observe(std::int32_t dialog, std::int32_t item, std::int16_t notice) {
  if (dialog != current || window == 0) return;
  const TK_WINDOW control = tk_control_by_id(window, static_cast<std::int16_t>(item));
  const std::int16_t type = control_type(item);
  if (notice == TK_NOTICE_TEXT && type == TK_C_EDIT) {
    char typed[256] = "";
    tk_get_text(control, typed, sizeof typed);
    set_item(item, typed);
  } else if (notice == TK_NOTICE_SELECT && type == TK_C_COMBO) {
    choose_item(item, {tk_combo_selection(window, static_cast<std::int16_t>(item))}, false);
  } else if ((notice == TK_NOTICE_SELECT || notice == TK_NOTICE_DOUBLE) && type == TK_C_LIST) {
    const std::int16_t index = _WIN_LIST_GET_SEL_INDEX(control);
    if (index >= 0) choose_item(item, {index}, notice == TK_NOTICE_DOUBLE);
  } else if (notice == TK_NOTICE_PRESSED && (type == TK_C_CHECK || type == TK_C_RADIO)) {
    choose_item(item, {}, false);
  } else if (notice == TK_NOTICE_PRESSED) {
    std::string command;
    press_item(item, command);
    if (!command.empty() && command_sink) command_sink(command, item == 1);
  }
}

}  // namespace

bool open_dialog(std::int32_t dialog, bool shown, std::int16_t left, std::int16_t top) {
  auto it = definitions().find(dialog);
  if (it == definitions().end()) return false;
  close_window();
  if (current != 0) forms_dialog_drop(current);
  register_layouts();
  forms_set_hooks(_BTEMPRAHOOK, _BTEMPRAPROCEDURE);
  forms_set_control_observer(observe);
  current = dialog;
  const Definition& d = it->second;
  forms_dialog_define(dialog, d.items.data(), static_cast<std::int32_t>(d.items.size()), 0);
  // The source lists hold the working file's variables.
  const bool sources = dialog == 15 || dialog == 97 || dialog == 86 || dialog == 70 || dialog == 68;
  for (std::int32_t v = 1; sources && v <= link_dict_count(1, 0); ++v) {
    const std::uint8_t* r = link_variable_record(1, v);
    if (!r) continue;
    std::string name(reinterpret_cast<const char*>(r + LINK_REC_NAME), 8);
    name = trimmed_right(name.substr(0, name.find('\0')));
    forms_slist_add(dialog, 100, 0, name.c_str(), forms_new_data());
  }
  if (sources && dialog != 15 && dialog != 97) forms_item_init(100, 0, 0, 0, 0, dialog);
  forms_set_item_state(dialog, 113, -1, 1);
  for (const auto& [item, list] : d.choices) forms_choice_select(item, 0, list, 0, 0, dialog);
  // The first button of each radio group is on; the models start with a line.
  for (const auto& [first, last] : d.groups) forms_item_check(first, first, last, 0, 0, dialog);
  if (dialog == 70) forms_set_item_state(dialog, 170, -1, 1);
  if (d.hooked) {
    _BTEMPRAHOOK(dialog, 0, -1);
    if (dialog == 15) _BTEMPRAHOOK(dialog, 9115, 0);
  }
  switch (dialog) {
    case 39: _BTEMPRAPROCEDURE(0, 220, 0, 0, 0, dialog, 0); break;
    case 68:
      _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
      _BREADDATEIDS(dialog, _EXSMINEFFECTDATEID, _EXSMDATEFIELDS);
      _BTEMPRAHOOK(dialog, 9167, 0);
      break;
    case 70:
      _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
      _BTEMPRAPROCEDURE(310, 0, 0, 0, 0, dialog, 0);
      break;
    case 96:
      // The current period's texts and the used rows of date fields.
      _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
      _BTEMPRAPROCEDURE(70, 0, 0, 0, 0, dialog, 0);
      _BTEMPRAPROCEDURE(137, 1, 0, 0, 0, dialog, 0);
      break;
    case 86:
      // The date specification or marker name is a committed value: the
      // options text reads it back from the stored record.
      forms_set_item_live(dialog, 89, 0);
      _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
      _BTEMPRAPROCEDURE(220, 0, 0, 0, 0, dialog, 0);
      follow_rules();
      break;
    default:
      if (!d.hooked) _BTEMPRAPROCEDURE(0, 0, 0, 0, 0, dialog, 0);
  }
  if (const TK_DIALOG_RES* layout = layout_of(dialog); layout && shown) window = forms_show(dialog, layout, left, top);
  return true;
}

bool dialog_open() { return definition() != nullptr; }

std::vector<std::string> command_lines(const std::string& command) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < command.size();) {
    std::size_t end = command.find('\n', at);
    if (end == std::string::npos) end = command.size();
    lines.push_back(command.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
void set_command_sink(CommandSink sink) { command_sink = sink; }
TK_WINDOW dialog_window() { return window; }

std::string dialog_title() {
  char title[200] = "";
  if (forms_dialog_title(current, title, sizeof title) > 0) return title;
  const TK_DIALOG_RES* layout = layout_of(current);
  return layout ? layout->title : "";
}

std::string item_text(std::int32_t item) { return text(current, item); }

std::string item_state(std::int32_t item) {
  return std::string(on(current, item) ? "on" : "off") + (enabled(current, item) ? " enabled" : " disabled");
}

void set_item(std::int32_t item, const std::string& value) {
  forms_set_item_text(current, item, 1, value.c_str());
  changed(item, 12);
}

void choose_item(std::int32_t item, const std::vector<std::int32_t>& indexes, bool double_click) {
  const Definition* d = definition();
  if (!d) return;
  if (auto c = d->choices.find(item); c != d->choices.end()) {
    forms_choice_select(item, indexes.empty() ? 0 : indexes[0], c->second, 0, 0, current);
    changed(item, 4);
    return;
  }
  if (indexes.empty()) {  // a radio button or check box
    bool radio = false;
    for (const auto& [first, last] : d->groups)
      if (item >= first && item <= last) {
        forms_item_check(item, first, last, 0, 0, current);
        radio = true;
      }
    if (!radio) forms_set_item_state(current, item, 1, forms_item_checked(current, item, 1) ? 0 : 1);
    changed(item, 4);
    return;
  }
  // Choosing in one list of a library transfer clears the other's choice.
  for (const Mover& m : d->movers) {
    if (item == m.source) forms_list_reset(m.target, 0, 0, 0, 0, current);
    if (item == m.target) forms_list_reset(m.source, 0, 0, 0, 0, current);
  }
  forms_list_reset(item, 0, 0, 0, 0, current);
  for (std::int32_t index : indexes) forms_list_select(item, index, 1, 0, 0, current);
  changed(item, double_click ? 9 : 6);
}

void press_item(std::int32_t item, std::string& command) {
  command.clear();
  const Definition* d = definition();
  if (!d) return;
  if (item == 2) {  // Cancel
    close_window();
    forms_dialog_drop(current);
    current = 0;
    return;
  }
  if (item != 1 && item != 6) {
    for (const Mover& m : d->movers)
      if (m.button == item) return transfer(m);
    const std::int32_t direction = forms_transfer_direction(current, item);
    changed(item, direction == 2 ? 3 : direction == 1 ? 2 : 1);
    return;
  }
  if (!forms_item_enabled(current, item, -1)) return;
  // The library commits the live records before the checks of a dialog
  // whose command reads the stored ones.
  if (d->build) forms_commit(current);
  follow_rules();
  forms_set_refusal(current, 0);
  for (std::int32_t check : d->checks) {
    if (d->hooked) _BTEMPRAHOOK(current, check, 0);
    else _BTEMPRAPROCEDURE(check, 0, 0, 0, 0, current, 0);
    if (forms_refusal(current)) break;
  }
  if (!forms_refusal(current)) {
    if (d->hooked) _BTEMPRAHOOK(current, 1, 1);
    else _BTEMPRAPROCEDURE(d->ok_event, 0, 0, 0, 0, current, 0);
  }
  forms_update_window(current);
  if (forms_refusal(current)) return;
  command = d->build ? d->build(current) : d->prefix + text(current, d->command_item) + ".";
  if (command.empty()) return;
  command = wrapped(command);
  close_window();
  forms_dialog_drop(current);
  current = 0;
}

}  // namespace zevo::tide
