// The new-variable list shared by the Create Time Series and Replace Missing
// Values dialogs: transfers, names, the Change button, the OK checks and the
// command text "/X_1=DIFF(X 1) /Y_1=CSUM(Y)".
#include "tsdialogs/new_variable_list.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "platform/zevoforms/zevoforms.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "tsdialogs/tide.h"

namespace zevo::tide {
namespace {

// The payload beside an entry's data word: the slots of its new name, its
// source variable and its argument, and the function's choice index.
struct Payload {
  // Zero stands for no slot; free_payload puts a record back to this state.
  std::int32_t name = 0, source = 0, argument = 0;
  std::int16_t function = 0;
};

// The packed form takes 14 bytes: name at 0, source at 4, function at 8, argument at 10. Its order
// differs from the struct's and the argument is not on a four-byte boundary, so the fields are
// copied one at a time instead of the struct as a whole.
Payload read_payload(const std::uint8_t* p) {
  Payload v;
  std::memcpy(&v.name, p, 4);
  std::memcpy(&v.source, p + 4, 4);
  std::memcpy(&v.function, p + 8, 2);
  std::memcpy(&v.argument, p + 10, 4);
  return v;
}

// The offsets must stay the same as in read_payload, and the total must stay 14, the length that
// values_of, change_entry and add_entries pass for the record.
void write_payload(std::uint8_t* p, const Payload& v) {
  std::memcpy(p, &v.name, 4);
  std::memcpy(p + 4, &v.source, 4);
  std::memcpy(p + 8, &v.function, 2);
  std::memcpy(p + 10, &v.argument, 4);
}

// The extra byte holds the terminating zero. An empty value therefore still gets a slot of one
// byte, and entries without an argument are built and freed like the others.
std::int32_t slot_of(const std::string& value, const char* name) {
  const std::int32_t slot = forms_slot_alloc(static_cast<std::int32_t>(value.size()) + 1, name);
  std::memcpy(forms_slot_text(slot), value.c_str(), value.size() + 1);
  return slot;
}

// A slot for which the toolkit gives no text reads as an empty string, so callers need no null
// test.
std::string slot_string(std::int32_t slot) {
  const char* t = forms_slot_text(slot);
  return t ? t : "";
}

// Handed to the toolkit in each entry's node by add_entries. The zeros written back at the end
// keep the freed slot numbers from staying in the record.
void free_payload(std::uint8_t* p) {
  Payload v = read_payload(p);
  forms_slot_free(v.name);
  forms_slot_free(v.source);
  forms_slot_free(v.argument);
  v = Payload{};
  write_payload(p, v);
}

// The copy gets slots of its own. If it shared the numbers, freeing one entry would take the texts
// away from the other.
void copy_payload(const std::uint8_t* from, std::uint8_t* to) {
  const Payload v = read_payload(from);
  Payload c;
  c.name = slot_of(slot_string(v.name), "CREANAME");
  c.source = slot_of(slot_string(v.source), "CREAVNM");
  c.argument = slot_of(slot_string(v.argument), "CREAENum");
  c.function = v.function;
  write_payload(to, c);
}

// Data without a 14-byte record gives empty strings and function 0, so a caller that must tell the
// two cases apart has to ask for the record itself, as change_entry does.
EntryValues values_of(std::int32_t data) {
  EntryValues e;
  if (const std::uint8_t* p = forms_entry_record(data, 14)) {
    const Payload v = read_payload(p);
    e.name = slot_string(v.name);
    e.source = slot_string(v.source);
    e.argument = slot_string(v.argument);
    e.function = v.function;
  }
  return e;
}

// The argument is left out when the function's row takes none, even if the caller still passes a
// text.
std::string expression(const FunctionRow& f, const std::string& source, const std::string& argument) {
  std::string out = std::string(f.keyword) + "(" + source;
  if (f.takes_argument()) out += " " + argument;
  return out + ")";
}

// A limit of 0 on the item means it has none of its own, and the general limit then applies.
std::int32_t list_limit(std::int32_t dialog, std::int32_t list) {
  const std::int32_t limit = forms_item_limit(dialog, list);
  return limit != 0 ? limit : forms_limit_word();
}

// The test is <= 0 and not == 0, so a list that already holds more than its limit counts as full
// too.
bool full(std::int32_t dialog, std::int32_t list) {
  return list_limit(dialog, list) - forms_slist_count(dialog, list, -1) <= 0;
}

std::int32_t choice(std::int32_t dialog, const NewVariableDialog& d) {
  return forms_choice_index(dialog, d.function_choice);
}

// A choice outside the table, such as a negative index when nothing is chosen, falls back to the
// first row. The reference is therefore valid as long as the dialog supplies at least one
// function.
const FunctionRow& current_function(std::int32_t dialog, const NewVariableDialog& d) {
  std::int32_t c = choice(dialog, d);
  if (c < 0 || c >= d.function_count) c = 0;
  return d.functions[c];
}

// The toolkit is asked twice: first without a buffer for the number of selected entries, then to
// fill a vector of just that size.
std::vector<std::int32_t> selection(std::int32_t dialog, std::int32_t list) {
  const std::int32_t n = forms_list_selection(dialog, list, nullptr, 0);
  std::vector<std::int32_t> out(static_cast<std::size_t>(n));
  if (n > 0) forms_list_selection(dialog, list, out.data(), n);
  return out;
}

// DATA receives the entry's data word and may be null when the text alone is wanted, as in the
// name searches.
std::string entry_text(std::int32_t dialog, std::int32_t list, std::int32_t index, std::int32_t* data) {
  char buffer[512] = "";
  forms_slist_element(dialog, list, -1, index, buffer, sizeof buffer, data);
  return buffer;
}

// The current function's argument must be a nonzero integer.
bool argument_check(std::int32_t dialog, const NewVariableDialog& d) {
  // Functions without an argument pass at once, and so does a dialog that reports field 0 because
  // its argument is not typed in.
  if (!current_function(dialog, d).takes_argument()) return true;
  const std::int32_t field = d.argument_field(dialog);
  if (field == 0) return true;
  const std::string value = text(dialog, field, 1);
  // "ALL" stands for every point and is no number to check.
  if (value == "ALL") return true;
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  // The number must be followed by the end of the text or a blank: "12" and "-2" pass, while an
  // empty field, "0", "1.5" and "3x" bring the message and the focus back to the field.
  if (!value.empty() && v != 0 && (*end == '\0' || *end == ' ')) return true;
  message(1010);
  focus(dialog, field);
  return false;
}

// Builds one entry for each selected source variable: a generated name, a payload with the values
// and the visible text made from the same values. Both must agree, since the checks on OK read the
// payload while the command is joined from the texts.
void add_entries(std::int32_t dialog, const NewVariableDialog& d) {
  const std::int32_t count = forms_slist_count(dialog, d.list, -1);
  const std::int32_t room = list_limit(dialog, d.list) - count;
  if (room <= 0) return;
  std::vector<std::int32_t> chosen = selection(dialog, d.source);
  // With a limit of 50 and 48 entries present there is room for 2. If 5 sources are selected, the
  // user is asked first; declining adds nothing, and going on keeps the first 2.
  if (static_cast<std::int32_t>(chosen.size()) > room) {
    if (declined(1073)) return;
    chosen.resize(static_cast<std::size_t>(room));
  }
  forms_list_reset(d.list, 0, 0, 0, 0, dialog);
  const FunctionRow& f = current_function(dialog, d);
  // A disabled holder means that the argument does not apply, so its leftover text is not taken.
  const std::string argument = enabled(dialog, d.holder) ? text(dialog, d.holder, 1) : std::string();
  for (std::int32_t index : chosen) {
    std::int32_t data = 0;
    std::string source = trimmed_right(entry_text(dialog, d.source, index, &data).substr(0, 20));
    // The name is made inside the loop, after the earlier entries are in the list, so INCOME1 and
    // INCOME2 chosen together become INCOME_1 and INCOME_2.
    const std::string name = new_name(dialog, d.list, source);
    const std::int32_t copy = forms_copy_data(data);
    // The node carries the functions that free and copy the payload, together with its length of
    // 14, so the toolkit can handle the entry without knowing what the bytes mean.
    FormsNode node{free_payload, copy_payload, {}, 14};
    Payload v;
    v.name = slot_of(name, "CREAname");
    v.source = slot_of(source, "CREAName");
    v.argument = slot_of(f.takes_argument() ? argument : std::string(), "CREAnum1");
    v.function = static_cast<std::int16_t>(choice(dialog, d));
    write_payload(node.payload, v);
    forms_link_data(copy, &node);
    forms_slist_add(dialog, d.list, -1, (name + "=" + expression(f, source, slot_string(v.argument))).c_str(), copy);
    forms_list_select(d.list, forms_slist_count(dialog, d.list, -1) - 1, 1, 0, 0, dialog);
  }
  // COUNT still holds the length from before the loop, which is the index of the first entry
  // added.
  forms_list_done(d.list, count, dialog);
}

// Takes the selected entries out of the new list and selects their source variables again in the
// source list, found by the name kept in the payload.
void move_back(std::int32_t dialog, const NewVariableDialog& d) {
  const std::vector<std::int32_t> chosen = selection(dialog, d.list);
  forms_list_reset(d.source, 0, 0, 0, 0, dialog);
  // Working from the last index down keeps the remaining ones valid. Going up with 2 and 3
  // selected, removing 2 would shift entry 3 to 2 and the next removal would hit the wrong entry.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    std::int32_t data = 0;
    entry_text(dialog, d.list, *it, &data);
    const EntryValues e = values_of(data);
    const std::int32_t at = forms_slist_find(dialog, d.source, -1, e.source.c_str());
    // A source that the list no longer holds is skipped here, but its entry is still removed
    // below.
    if (at >= 0 && forms_item_live(dialog, d.source)) forms_list_select(d.source, at, 1, 0, 0, dialog);
    forms_slist_remove(dialog, d.list, -1, *it);
  }
  // Passes 6 for exactly one selected source and 7 otherwise, the event numbers that route handles
  // for the source list.
  forms_exec_rules(d.source, dialog, selected_count(dialog, d.source) == 1 ? 6 : 7);
}

// Fills the name field and the holder from the payload. The function choice is enabled but not
// set; the dialog does that when route returns kOneSelected.
void show_entry(std::int32_t dialog, const NewVariableDialog& d) {
  EntryValues e;
  if (!selected_entry(dialog, d, e)) return;
  set_text(dialog, d.name_field, e.name, 1);
  set_text(dialog, d.holder, e.argument, 1);
  for (std::int32_t item : {d.name_label, d.name_field, d.function_label, d.function_choice}) enable(dialog, item);
}

// Gives -1 both for no selection and for several, so callers can treat the two alike.
std::int32_t selected_index(std::int32_t dialog, std::int32_t list) {
  const std::vector<std::int32_t> s = selection(dialog, list);
  return s.size() == 1 ? s[0] : -1;
}

// Cuts the name at its first blank, folds its case and writes the result back, so the field shows
// exactly what is compared and stored. Callers change the field by calling this, even when they
// just test it.
std::string folded_name_field(std::int32_t dialog, const NewVariableDialog& d) {
  std::string name = text(dialog, d.name_field, 1);
  const std::size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  for (char& c : name) c = static_cast<char>(hub_fold_char(static_cast<unsigned char>(c)));
  set_text(dialog, d.name_field, name, 1);
  return name;
}

// Rewrites the selected entry in place: the slots in its record are replaced first, then the
// visible text is rebuilt from the same values. The data word stays the same, so the entry keeps
// its record and its source variable.
void change_entry(std::int32_t dialog, const NewVariableDialog& d) {
  const std::int32_t index = selected_index(dialog, d.list);
  if (index < 0) return;
  std::int32_t data = 0;
  entry_text(dialog, d.list, index, &data);
  std::uint8_t* p = forms_entry_record(data, 14);
  if (!p) return;
  Payload v = read_payload(p);
  const std::string name = folded_name_field(dialog, d);
  forms_slot_free(v.name);
  v.name = slot_of(name, "CREAnam1");
  // With the holder disabled the old argument stays in the payload; the text below leaves it out
  // if the new function takes none.
  if (enabled(dialog, d.holder)) {
    forms_slot_free(v.argument);
    v.argument = slot_of(text(dialog, d.holder, 1), "CREAnum2");
  }
  v.function = static_cast<std::int16_t>(choice(dialog, d));
  write_payload(p, v);
  const FunctionRow& f = current_function(dialog, d);
  const std::string argument = f.takes_argument() ? slot_string(v.argument) : std::string();
  forms_slist_replace(dialog, d.list, -1, index, (name + "=" + expression(f, slot_string(v.source), argument)).c_str(), data);
  forms_list_select(d.list, index, 0, 0, 0, dialog);
  // The entry now agrees with the fields. Left enabled, the button would make ok_and_paste ask
  // about a change still pending.
  disable(dialog, d.change);
  forms_list_changed(dialog, d.list);
}

// Compares the part of each entry before "=". The selected entry is passed over, so changing just
// its function under the same name is no clash.
bool name_taken_by_other(std::int32_t dialog, const NewVariableDialog& d, const std::string& name) {
  const std::int32_t self = selected_index(dialog, d.list);
  for (std::int32_t k = 0; k < forms_slist_count(dialog, d.list, -1); ++k) {
    if (k == self) continue;
    const std::string t = entry_text(dialog, d.list, k, nullptr);
    if (t.substr(0, t.find('=')) == name) return true;
  }
  return false;
}

// NAMES holds one name per line, possibly padded with blanks, and null counts as an empty list.
// Both sides are folded, so case makes no difference.
bool in_name_list(const char* names, const std::string& name) {
  std::istringstream lines(names ? names : "");
  for (std::string line; std::getline(lines, line);) {
    line = trimmed_right(line);
    if (line.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < line.size() && same; ++k)
      same = hub_fold_char(static_cast<unsigned char>(line[k])) == hub_fold_char(static_cast<unsigned char>(name[k]));
    if (same) return true;
  }
  return false;
}

}  // namespace

int selected_count(std::int32_t dialog, std::int32_t list) {
  return forms_list_selection(dialog, list, nullptr, 0);
}

// VALUES is left as it was when the result is false.
bool selected_entry(std::int32_t dialog, const NewVariableDialog& d, EntryValues& values) {
  const std::int32_t index = selected_index(dialog, d.list);
  if (index < 0) return false;
  std::int32_t data = 0;
  entry_text(dialog, d.list, index, &data);
  values = values_of(data);
  return true;
}

// Starts from at most six characters of the source plus "_1" and counts the number up until no
// entry begins with the candidate, keeping the name within eight characters.
std::string new_name(std::int32_t dialog, std::int32_t list, const std::string& source) {
  std::string candidate = (source.size() < 7 ? source : source.substr(0, 6)) + "_1";
  for (;;) {
    bool found = false;
    // This compares beginnings and not whole names, so an entry named X_10 also rules out X_1.
    for (std::int32_t k = 0; k < forms_slist_count(dialog, list, -1) && !found; ++k)
      found = entry_text(dialog, list, k, nullptr).compare(0, candidate.size(), candidate) == 0;
    if (!found) return candidate;
    const std::size_t bar = candidate.rfind('_');
    const int n = std::atoi(candidate.c_str() + bar + 1) + 1;
    const std::size_t digits = n < 10 ? 1 : n < 100 ? 2 : 3;
    if (n >= 1000) return candidate;  // no fourth digit fits in eight characters
    std::string base = candidate.substr(0, bar);
    // The base gives way as the number grows: from INCOME_9 the number 10 needs two digits, the
    // base of 6 is cut to 5, and the result is INCOM_10, again eight characters.
    if (base.size() >= 8 - digits) base.resize(7 - digits);
    candidate = base + "_" + std::to_string(n);
  }
}

// Enables Change when the function, the name or the argument differs from the payload and a
// required argument has been typed. It does nothing unless one entry is selected, and it folds the
// name field on the way.
void change_button_test(std::int32_t dialog, const NewVariableDialog& d) {
  EntryValues e;
  if (!selected_entry(dialog, d, e)) return;
  const FunctionRow& f = current_function(dialog, d);
  const std::int32_t field = f.takes_argument() ? d.argument_field(dialog) : 0;
  const bool argument_ready = field == 0 || !text(dialog, field, 1).empty();
  const std::string name = folded_name_field(dialog, d);
  const bool differs = choice(dialog, d) != e.function || name != e.name || !d.argument_matches(dialog, e);
  enable_if(dialog, d.change, argument_ready && differs);
}

std::int32_t route(std::int32_t dialog, const NewVariableDialog& d, std::int32_t item, std::int32_t event) {
  // An event whose low half is zero asks for no action, and the dialog just gets its current
  // function back.
  if (!low_half(event)) return choice(dialog, d);
  if (item == d.source) {
    switch (event) {
      case 6:
        forms_list_reset(d.list, 0, 0, 0, 0, dialog);
        [[fallthrough]];
      case 7:
        forms_transfer_forward(d.source, d.transfer, d.list, 0, 0, dialog);
        // Must follow the transfer call, so that a full list leaves the button disabled whatever
        // that call did to it.
        if (full(dialog, d.list)) disable(dialog, d.transfer);
        return kFreshEntry;
      case 8: disable(dialog, d.transfer); return kFreshEntry;
      case 9: forms_transfer_state(d.transfer, d.transfer, 2, 0, 0, dialog); return choice(dialog, d);
      default: return choice(dialog, d);
    }
  }
  if ((item == d.transfer && event == 3) || (item == d.list && event == 9)) {
    move_back(dialog, d);
    // Without entries there is nothing to run or paste, so OK (1) and Paste (6) close until the
    // list is used again.
    if (forms_slist_count(dialog, d.list, -1) == 0) {
      disable(dialog, 1);
      disable(dialog, 6);
    }
    return choice(dialog, d);
  }
  if (item == d.transfer && event == 2) {
    if (!argument_check(dialog, d)) return choice(dialog, d);
    add_entries(dialog, d);
    const int n = selected_count(dialog, d.list);
    if (n > 0) forms_exec_rules(d.list, dialog, 6);
    // The result follows what is selected after the transfer, so a single new entry can be shown
    // and edited right away.
    return n == 1 ? kOneSelected : n > 1 ? kSeveralSelected : choice(dialog, d);
  }
  if (item == d.list && (event == 6 || event == 7 || event == 10)) {
    if (forms_slist_count(dialog, d.list, -1) > 0) {
      enable(dialog, 1);
      enable(dialog, 6);
    }
    forms_list_reset(d.source, 0, 0, 0, 0, dialog);
    forms_transfer_back(d.list, d.transfer, d.source, 0, 0, dialog);
    if (selected_count(dialog, d.list) == 1) {
      show_entry(dialog, d);
      return kOneSelected;
    }
    // Also reached when nothing is selected: the fields describe one entry, so both cases shut
    // them.
    return kSeveralSelected;
  }
  if (item == d.list && event == 8) {
    disable(dialog, d.transfer);
    return kFreshEntry;
  }
  if (item == d.change) {
    forms_item_refresh(d.name_field, 0, 0, 0, 0, dialog);
    // The name field is refreshed first, and a refusal standing after that stops the change before
    // the entry is touched.
    if (refused(dialog)) {
      focus(dialog, d.name_field);
      return choice(dialog, d);
    }
    if (!argument_check(dialog, d)) return choice(dialog, d);
    if (name_taken_by_other(dialog, d, folded_name_field(dialog, d))) {
      message(4865);
      refuse(dialog);
      focus(dialog, d.name_field);
    } else if (selected_count(dialog, d.list) == 1) {
      change_entry(dialog, d);
    }
    return choice(dialog, d);
  }
  // The choices of the function item are numbered directly after it, so up to eleven following
  // items count as a change of function.
  if ((item == d.name_field && event >= 12 && event <= 14) ||
      (item >= d.function_choice && item <= d.function_choice + 11 && event == 4)) {
    if (selected_count(dialog, d.list) == 1) change_button_test(dialog, d);
    return choice(dialog, d);
  }
  return choice(dialog, d);
}

// Runs the checks from the source variables through the dialog's own test and a pending change to
// the new names. Each failure refuses the dialog, and the command item is written at the very end,
// so a refused OK leaves it as it was.
void ok_and_paste(std::int32_t dialog, const NewVariableDialog& d) {
  const std::int32_t count = forms_slist_count(dialog, d.list, -1);
  std::vector<EntryValues> entries;
  std::vector<std::string> texts;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t data = 0;
    texts.push_back(entry_text(dialog, d.list, k, &data));
    entries.push_back(values_of(data));
  }
  const std::uint8_t allowed = forms_allowed_types(dialog, d.list);
  for (const EntryValues& e : entries) {
    const std::int32_t number = link_find_variable(1, e.source.c_str());
    const std::uint8_t* record = number ? link_variable_record(1, number) : nullptr;
    if (!record) {
      message(3398);
      refuse(dialog);
      return;
    }
    const int type = record[LINK_REC_TYPE];
    // Types 1 to 3 match bits 0 to 2 of the mask: type 2 tests the value 2, so a mask of 1 refuses
    // it. Other types are not tested here.
    if (type >= 1 && type <= 3 && (allowed & (1 << (type - 1))) == 0) {
      message(3399);
      refuse(dialog);
      return;
    }
  }
  // The check is optional; Replace Missing Values passes null.
  if (d.check)
    for (const EntryValues& e : entries)
      if (!d.check(dialog, e)) {
        refuse(dialog);
        return;
      }
  // An enabled Change button means that the fields hold an edit not yet in the list, which the
  // command would leave out, so the user has to confirm.
  if (enabled(dialog, d.change) && declined(4867)) {
    refuse(dialog);
    return;
  }
  char* reserved = forms_builtin_value(6, 0);
  char* existing = forms_builtin_value(7, 0);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::string name = texts[static_cast<std::size_t>(k)].substr(0, texts[static_cast<std::size_t>(k)].find('='));
    if (in_name_list(reserved, name)) {
      message(4914);
      refuse(dialog);
      forms_list_select(d.list, k, 0, 0, 0, dialog);
      // Leaves the loop instead of the function, so that both name lists are freed below before
      // the refusal is looked at.
      break;
    }
    if (in_name_list(existing, name)) {
      if (declined(4866)) refuse(dialog);
      break;
    }
  }
  forms_free_text(reserved);
  forms_free_text(existing);
  if (refused(dialog)) return;
  std::string command;
  // Each text gets a slash before it and a blank after it, and the last blank is trimmed: two
  // entries give "/X_1=SMEAN(X) /Y_1=LINT(Y)".
  for (const std::string& t : texts) command += "/" + t + " ";
  set_text(dialog, d.command_item, trimmed_right(command), 1);
}

}  // namespace zevo::tide
