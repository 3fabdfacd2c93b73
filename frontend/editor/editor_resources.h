// The front end's resources for the data editor: its menu bar, the texts the
// editor shows by number, and the dialog resource tables.
#pragma once

#include <cstdint>

namespace zevo::editor {

inline constexpr std::int16_t kEditorMenuBar = 1;
inline constexpr std::int16_t kCloseItem = 32265;
// The time-series dialog the Time Series menu's item TAG opens, 0 none.
std::int32_t time_series_dialog(std::int16_t tag);
// Registers the menu bar, the strings and the dialogs with the toolkit.
void register_resources();
// The variable dialogs' resources and strings (variable_dialog_resources.cc).
void register_variable_dialogs();
// Those of searching, going to a case, printing and pending transformations.
void register_search_print_resources();

}  // namespace zevo::editor
