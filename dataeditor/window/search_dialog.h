// The two modeless dialogs that move the current cell: Search for Data
// (resource 7051, menu item 10102) looks for a text in the current column,
// forward or backward from the current cell; Go to Case (resource 7052,
// menu item 11711) makes a case given by number the current row. Both stay
// open while the user works in the grid.
#pragma once

#include <cstdint>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

inline constexpr std::int16_t kSearchDialog = 7051, kGotoDialog = 7052;
// Controls of both: the text field, the check boxes and buttons of the
// search, the go button, close and help.
inline constexpr std::int16_t kFieldText = 106, kCheckFoldCase = 111, kCheckSelectedOnly = 112,
                              kButtonBackward = 114, kButtonForward = 115, kButtonGo = 1,
                              kButtonClose = 2, kButtonDismiss = 9003, kButtonHelp = 900,
                              kButtonHelpKey = 5400;
// The dialogs' private notices: the current cell moved; columns changed.
inline constexpr std::int16_t kNoticeCellMoved = 1001, kNoticeColumnsChanged = 1002;

void open_search_dialog();
void open_goto_dialog();
// The open dialog of resource RES (7051 or 7052), 0 when it is not open.
TK_WINDOW modeless_dialog(std::int16_t res);
TK_WINDOW goto_dialog_window();
// The current cell moved; columns FIRST..LAST changed (the deferred redraw).
void search_cell_moved();
void search_columns_changed(std::int32_t first, std::int32_t last);
// The editor goes: both dialogs close, the search's state is freed.
void close_search_dialogs();

// Makes (COLUMN, ROW) the current cell and the selection, brings it into
// view and the editor forward (a pending entry is committed first).
void move_to_cell(std::int32_t column, std::int32_t row);

}  // namespace zevo::grid

extern "C" {
long _UISEARCH_CB(TK_WINDOW win, TK_EVENT* ev);
long _GOTO_CASE_CB(TK_WINDOW win, TK_EVENT* ev);
}
