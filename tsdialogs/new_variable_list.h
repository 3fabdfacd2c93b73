// The list of new variables that the Create Time Series and Replace Missing
// Values dialogs share: entries "NAME=FUNC(SOURCE ARG)" moved in from a
// source list, renamed or changed, checked and joined into a command.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::tide {

struct FunctionRow {
  const char* keyword;
  bool order, span;
  bool takes_argument() const { return order || span; }
};

// An entry's values as its payload keeps them.
struct EntryValues {
  std::string name, source, argument;
  std::int32_t function = 0;
};

// What a dialog hands to the shared engine.
struct NewVariableDialog {
  // Source list, transfer button, new list, name label, name field,
  // function label, function choice, Change button, argument holder.
  std::int32_t source, transfer, list, name_label, name_field, function_label, function_choice,
      change, holder;
  const FunctionRow* functions;
  std::int32_t function_count;
  std::int32_t command_item;
  // The field the current function's argument is typed in; 0 for none.
  std::int32_t (*argument_field)(std::int32_t dialog);
  // Whether the argument fields agree with the selected entry's payload.
  bool (*argument_matches)(std::int32_t dialog, const EntryValues& entry);
  // The dialog's own check on OK (after the type test); false refuses.
  bool (*check)(std::int32_t dialog, const EntryValues& entry);
};

// Router results besides a function's choice index.
constexpr std::int32_t kSeveralSelected = -1, kFreshEntry = -2, kOneSelected = -3;

// Routes ITEM's EVENT; the result tells the dialog how to set its fields.
std::int32_t route(std::int32_t dialog, const NewVariableDialog& d, std::int32_t item, std::int32_t event);
// The selected entry's values (false unless exactly one is selected).
bool selected_entry(std::int32_t dialog, const NewVariableDialog& d, EntryValues& values);
int selected_count(std::int32_t dialog, std::int32_t list);
// The Change button's test, run on the selected entry.
void change_button_test(std::int32_t dialog, const NewVariableDialog& d);
// OK and Paste: the checks and, when they pass, the command text.
void ok_and_paste(std::int32_t dialog, const NewVariableDialog& d);
// A new name for SOURCE that no entry of LIST begins with.
std::string new_name(std::int32_t dialog, std::int32_t list, const std::string& source);

}  // namespace zevo::tide
