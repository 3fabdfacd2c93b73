// The showcase of the window tests: a top-level window with four panes laid
// out as the data editor lays out its own (column header, row header, edit
// line, cells), each painted, and a modeless resource dialog holding each
// kind of control. Writes snapshots of both to DIR and prints each pane's
// place in the window's client area as "pane N X Y WIDTH HEIGHT".
#include <cstdio>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"

namespace {

// Runs without a user: main registers the menu bar and dialog, creates the windows, fills the
// dialog's controls and pumps events itself for a bounded number of rounds. Each pane carries its
// index as application data, and the shared pane_handler reads it back to choose what to paint.
// The handler and main share a counter of updates, which tells the first pump loop when to stop.
// Frames and snapshots are read before tk_stop.
TK_WINDOW panes[4];
// Counts the update events handled by all panes together; main pumps until it reaches 4.
int updated = 0;

// Covers the whole client area with one colour; the hollow pen leaves the rectangle without an
// outline. The window keeps these drawing tools, so a caller that draws lines must set its own
// afterwards.
void fill(TK_WINDOW w, TK_COLOR colour) {
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush.color = colour;
  _WIN_SET_DRAW_CTOOLS(w, &t);
  TK_RCT all;
  _GET_CLIENT_RECT(w, &all);
  _WIN_DRAW_RECT(w, &all);
}

long pane_handler(TK_WINDOW w, TK_EVENT* ev) {
  if (ev->type != E_UPDATE) return 0;
  int index = static_cast<int>(_GET_APP_DATA(w));
  const TK_COLOR colours[] = {TK_COLOR_LIGHT_GRAY, TK_COLOR_LIGHT_GRAY, TK_COLOR_WHITE, TK_COLOR_WHITE};
  fill(w, colours[index]);
  TK_FONT_DESC font;
  _SELECT_FONT(8, index == 0 ? 1 : 0, 9, &font);
  _WIN_SET_FONT(w, &font);
  TK_DRAW_CTOOLS t;
  // The pen that fill left in the window is hollow, so the grid lines need a solid one.
  _GET_NORMAL_CTOOLS(&t);
  t.pen = {1, TK_PAT_SOLID, TK_COLOR_GRAY};
  _WIN_SET_DRAW_CTOOLS(w, &t);
  TK_RCT all;
  _GET_CLIENT_RECT(w, &all);
  if (index == 0) {  // column header: names between grid lines
    const char* names[] = {"id", "income", "region", "weight"};
    // Columns are 80 wide: for c = 1 the name starts at 86 and the line runs down at 159. Points
    // give the vertical coordinate first. The cells pane shares this left edge and step, so the
    // lines meet.
    for (int c = 0; c < 4; ++c) {
      int16_t x = static_cast<int16_t>(c * 80);
      _WIN_MOVE_TO(w, TK_PNT{0, static_cast<int16_t>(x + 79)});
      _WIN_DRAW_LINE(w, TK_PNT{all.bottom, static_cast<int16_t>(x + 79)});
      _WIN_DRAW_TEXT(w, static_cast<int16_t>(x + 6), 15, names[c], -1);
    }
  } else if (index == 1) {  // row header: case numbers
    // Rows are 20 high: r = 2 writes "3" on baseline 55 and rules a line at 59, level with the
    // same row of the cells pane.
    for (int r = 0; r < 10; ++r) {
      std::string n = std::to_string(r + 1);
      _WIN_DRAW_TEXT(w, 8, static_cast<int16_t>(r * 20 + 15), n.c_str(), -1);
      _WIN_MOVE_TO(w, TK_PNT{static_cast<int16_t>(r * 20 + 19), 0});
      _WIN_DRAW_LINE(w, TK_PNT{static_cast<int16_t>(r * 20 + 19), all.right});
    }
  } else if (index == 2) {  // edit line
    _WIN_DRAW_TEXT(w, 6, 16, "1:income   2500", -1);
    _CARET_ON(w, 96, 16);
  } else {  // cells: grid lines, values, a selection inverted in XOR
    for (int r = 0; r < 10; ++r) {
      _WIN_MOVE_TO(w, TK_PNT{static_cast<int16_t>(r * 20 + 19), 0});
      _WIN_DRAW_LINE(w, TK_PNT{static_cast<int16_t>(r * 20 + 19), all.right});
      for (int c = 0; c < 4; ++c) {
        // Values depend only on the position, so each run paints the same numbers: r = 9, c = 3
        // gives 10 * 6 * 37 = 2220, shown as 220. Subtracting the measured width makes the text
        // end at 314, five short of the line at 319.
        std::string v = std::to_string((r + 1) * (c + 3) * 37 % 1000);
        int16_t width = _WIN_GET_TEXT_WIDTH(w, v.c_str(), static_cast<int16_t>(v.size()));
        _WIN_DRAW_TEXT(w, static_cast<int16_t>(c * 80 + 74 - width), static_cast<int16_t>(r * 20 + 15), v.c_str(), -1);
      }
    }
    for (int c = 0; c < 4; ++c) {
      _WIN_MOVE_TO(w, TK_PNT{0, static_cast<int16_t>(c * 80 + 79)});
      _WIN_DRAW_LINE(w, TK_PNT{all.bottom, static_cast<int16_t>(c * 80 + 79)});
    }
    // The selection comes last because XOR works on the pixels already drawn. Its rectangle, given
    // as top, left, bottom, right, spans rows r = 2 and 3 of column c = 1.
    t.mode = TK_M_XOR;
    t.brush = {TK_PAT_SOLID, TK_COLOR_BLACK};
    t.pen.pat = TK_PAT_HOLLOW;
    _WIN_SET_DRAW_CTOOLS(w, &t);
    TK_RCT selection{40, 80, 79, 159};
    _WIN_DRAW_RECT(w, &selection);
  }
  ++updated;
  return 0;
}

const TK_MENU_RES kMenu[] = {{0, 0, "~File", 0}, {10005, 1, "~Save", 'S'}, {32265, 1, "~Close", 'W'},
                             {0, 0, "~Edit", 0}, {10022, 1, "~Copy", 'C'}};

const TK_CONTROL_RES kControls[] = {
    {TK_C_TEXT, 100, {12, 10, 30, 80}, "Variable:", 0},
    {TK_C_EDIT, 101, {10, 90, 34, 300}, "income", 0},
    {TK_C_CHECK, 102, {44, 10, 66, 150}, "Grid lines", 0},
    {TK_C_RADIO, 103, {44, 160, 66, 230}, "Left", 0},
    {TK_C_RADIO, 104, {44, 230, 66, 300}, "Right", 0},
    {TK_C_LIST, 105, {76, 10, 176, 150}, nullptr, 0},
    {TK_C_COMBO, 106, {76, 160, 106, 300}, nullptr, 0},
    {TK_C_BUTTON, 1, {190, 110, 220, 200}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {190, 210, 220, 300}, "Cancel", 0},
};
// The 9 is the length of kControls and must change with it.
const TK_DIALOG_RES kDialog{7051, "Showcase Dialog", 310, 230, 9, kControls};

long plain(TK_WINDOW, TK_EVENT*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: toolkit_showcase DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  int started = tk_start(nullptr);
  if (started) {
    std::fprintf(stderr, "toolkit_showcase: %s\n", started == 1 ? "cannot open the display" : "unknown back end");
    return 1;
  }
  tk_register_menubar(1, kMenu, 5);
  tk_register_dialog(&kDialog);
  TK_RCT r{30, 30, 290, 470};
  TK_WINDOW top = _CREATE_WINDOW(W_DOC, &r, "Showcase", 1, 0, TK_WF_HSCROLL | TK_WF_VSCROLL, TK_EM_ALL, plain, 0);
  // The editor's layout: column header over the cells, row header left of
  // them, the edit line above both.
  const TK_RCT places[] = {{28, 40, 50, 440}, {50, 0, 260, 40}, {0, 0, 28, 440}, {50, 40, 260, 440}};
  // The index passed last is what pane_handler reads back, so the order of places must match its
  // branches and its colours.
  for (int i = 0; i < 4; ++i) {
    TK_RCT p = places[i];
    panes[i] = _CREATE_WINDOW(W_PLAIN, &p, "", 0, top, 0, TK_EM_ALL, pane_handler, i);
  }
  _SET_SCROLL_RANGE(top, VSCROLL, 0, 100);
  _SET_SCROLL_RANGE(top, HSCROLL, 0, 10);
  TK_WINDOW dialog = _CREATE_RES_DIALOG(W_MODELESS, 7051, 500, 30, TK_EM_ALL, plain, 0);
  // The list and the combo have no content in the resource, so they are filled here. The string
  // list belongs to main, which frees it after adding it to the control.
  TK_SLIST labels = _SLIST_NEW();
  for (const char* s : {"North", "South", "East", "West"}) _SLIST_ADD(labels, -1, s, 0);
  _WIN_LIST_ADD(tk_control_by_id(dialog, 105), -1, labels);
  _SLIST_FREE(labels);
  _WIN_LIST_SET_SEL(tk_control_by_id(dialog, 105), 1, 1);
  for (const char* s : {"numeric", "string", "date"}) tk_combo_add(dialog, 106, s);
  tk_combo_select(dialog, 106, 0);
  tk_set_check(tk_control_by_id(dialog, 102), 1);
  TK_WINDOW group[] = {tk_control_by_id(dialog, 103), tk_control_by_id(dialog, 104)};
  _WIN_CHECK_RADIO_BUTTON(group[1], group, 2);
  _SET_FRONT_WINDOW(tk_control_by_id(dialog, 101));
  // Ends after four updates or 200 rounds, whichever comes first; the 50 rounds that follow let
  // remaining events be handled before the snapshots.
  for (int i = 0; i < 200 && updated < 4; ++i) tk_pump(i > 20);
  for (int i = 0; i < 50; ++i) tk_pump(0);
  TK_RCT client;
  tk_window_frame(top, &client);  // below the menu bar, where there is one
  for (int i = 0; i < 4; ++i) {
    TK_RCT f;
    tk_window_frame(panes[i], &f);
    std::printf("pane %d %d %d %d %d\n", i, f.left - client.left, f.top - client.top, f.right - f.left,
                f.bottom - f.top);
  }
  // A failed window snapshot skips the dialog's; either failure gives exit status 1, but only
  // after tk_stop has run.
  int ok = tk_snapshot_png(top, (dir + "/showcase_window.png").c_str()) &&
           tk_snapshot_png(dialog, (dir + "/showcase_dialog.png").c_str());
  tk_stop();
  return ok ? 0 : 1;
}
