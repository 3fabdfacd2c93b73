// Small services the variable dialogs share over the toolkit: a control's
// text, state and visibility by id, front-end strings by number, and texts
// made from a front-end string with "%d", "%ld" and "%s" filled in order
// (the strings are data: nothing else of them is read as a format).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dataeditor/dialogs/variable_definition.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::grid::dialogs::ui {

// The state a dialog was created with (its application data) for event EV;
// none once the window is being destroyed, as its data goes with it.
template <typename State>
State* event_state(TK_WINDOW dialog, const TK_EVENT* ev) {
  if (ev->type == E_DESTROY) return nullptr;
  return reinterpret_cast<State*>(_GET_APP_DATA(dialog));
}

std::string text(TK_WINDOW dialog, std::int16_t id, std::size_t limit = 255);
void set_text(TK_WINDOW dialog, std::int16_t id, const std::string& text);
void enable(TK_WINDOW dialog, std::int16_t id, bool on);
void show(TK_WINDOW dialog, std::int16_t id, bool on);
bool checked(TK_WINDOW dialog, std::int16_t id);
void check(TK_WINDOW dialog, std::int16_t id, bool on);
// Marks CHOSEN among the radio buttons FIRST to LAST.
void radio(TK_WINDOW dialog, std::int16_t chosen, std::int16_t first, std::int16_t last);
// Selects the whole text of a field and gives it the focus.
void select_all(TK_WINDOW dialog, std::int16_t id);
// Puts the caret after character AT of a field.
void caret(TK_WINDOW dialog, std::int16_t id, std::int16_t at);
// Lists: entries, the selection (-1 none).
void list_fill(TK_WINDOW dialog, std::int16_t id, const std::vector<std::string>& entries);
void list_insert(TK_WINDOW dialog, std::int16_t id, int at, const std::string& entry);
void list_delete(TK_WINDOW dialog, std::int16_t id, int at);
int list_selection(TK_WINDOW dialog, std::int16_t id);
void list_select(TK_WINDOW dialog, std::int16_t id, int index);
std::string list_entry(TK_WINDOW dialog, std::int16_t id, int index);

// Front-end string NUMBER (at most LIMIT characters), empty when none.
std::string res(std::int32_t number, std::size_t limit = 255);
// FORMAT with its %d, %ld, %i and %s filled by ARGS in order, "%%" a percent.
std::string fill(const std::string& format, std::initializer_list<std::string> args);
// The dialog's title: front-end string NUMBER filled with the name.
void title(TK_WINDOW dialog, std::int32_t number, const std::string& name);

// The texts the Define Variable summary and the Templates dialog show.
std::string type_text(const TypeSpec& type);
std::string missing_text(const VariableDefinition& def);
std::string alignment_text(std::int32_t alignment);

}  // namespace zevo::grid::dialogs::ui
