// Small operations several parts of the editor share: the value-label
// list control (created, measured, filled, its keys and its place beside the
// current cell), a header cell's frame, a text's offset in a cell, the
// scratch text, the focus, and the dialog-control calls the editor makes
// beside the toolkit's own.
#pragma once

#include <cstdint>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

// The list's measured metrics (entry height, frame height, inner width).
struct ListMetrics {
  std::int32_t entry_height = 15, frame_height = 25, inner_width = 218;
};
ListMetrics& list_metrics();

TK_WINDOW list_create(const TK_RCT& rct, TK_WINDOW parent, std::int16_t id);
int de_dropdown_add(TK_WINDOW list, TK_SLIST entries);
std::int16_t list_selected(TK_WINDOW list);
void list_select(TK_WINDOW list, std::int16_t index);
int list_key(TK_WINDOW list, std::int16_t key);
void list_show(TK_WINDOW list, bool shown);
// Moves LIST beside CELL of a pane whose client rectangle is PANE; the
// rectangle given (tests read it).
TK_RCT list_place(TK_WINDOW list, const TK_RCT& pane, const TK_RCT& cell);

// FLAGS bit 0 selected, bit 1 the case is left out by the case selection.
void header_frame(TK_WINDOW win, const TK_RCT& rct, int flags);
std::int32_t alignment_offset(std::int32_t width, std::int32_t text_width, std::int32_t alignment);
// The offset of the first LENGTH bytes of TEXT in a cell of WIDTH in WIN.
std::int32_t text_offset(TK_WINDOW win, std::int32_t width, const char* text, std::int16_t length,
                         std::int32_t alignment);
// MODE -1: the empty text (result 0); else the cleared 257-byte scratch
// block (result 1).
int scratch_text(std::int16_t mode, char** text);
void release_scratch_text();
void focus_window(TK_WINDOW win);
// Collation order of the first N bytes (at most 256) of A and B.
int compare_n(const char* a, const char* b, std::int16_t n);

int combo_add(TK_WINDOW dialog, std::int16_t id, const char* text);
int combo_select(TK_WINDOW dialog, std::int16_t id, std::int16_t index);
int combo_text(TK_WINDOW dialog, std::int16_t id, std::int16_t index, char* buffer, std::int32_t size);
std::int16_t combo_find(TK_WINDOW dialog, std::int16_t id, const char* text);
int combo_remove(TK_WINDOW dialog, std::int16_t id, const char* text);
std::int16_t combo_selection(TK_WINDOW dialog, std::int16_t id);
void list_top(TK_WINDOW dialog, std::int16_t id, std::int16_t index);
void client_size(TK_WINDOW win, std::int16_t width, std::int16_t height);
void repaint_now(TK_WINDOW win);
int control_rect(TK_WINDOW dialog, std::int16_t id, TK_RCT& rct);

}  // namespace zevo::grid
