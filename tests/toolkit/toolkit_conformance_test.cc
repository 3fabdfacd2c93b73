// One suite for both back ends of the toolkit layer: ZEVO_TOOLKIT names the
// back end (headless, or gtk under Xvfb). Every case drives the layer through
// toolkit.h and toolkit_driver.h and reads back events, pixels of the
// backing surfaces and the state of controls, menus and boxes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevomem/zevomem.h"
#include "toolkithooks/toolkit_hooks.h"

namespace {

// Shared log of what the handlers saw, one line per event, such as "pane 3 200x100". Tests clear
// it after set-up steps so that exact counts and indexes cover only the action under test.
std::vector<std::string> events;  // "handler type detail"
// Counts calls of the abort hook that SetUp installs, so a fatal path can be followed to its end
// without ending the test process.
int endings = 0;
struct Box {
  std::string kind, caption, text;
};
std::vector<Box> boxes;

// The line starts with the numeric event type, so the expected strings in the tests depend on the
// values of the E_ constants. A type without a case below gives the number alone.
std::string describe(const TK_EVENT* ev) {
  std::string s = std::to_string(ev->type);
  switch (ev->type) {
    case E_SIZE: s += " " + std::to_string(ev->v.size.width) + "x" + std::to_string(ev->v.size.height); break;
    case E_UPDATE: s += " " + std::to_string(ev->v.update.rct.top) + "," + std::to_string(ev->v.update.rct.left) + "," +
                        std::to_string(ev->v.update.rct.bottom) + "," + std::to_string(ev->v.update.rct.right); break;
    case E_CHAR: s += " " + std::to_string(ev->v.chr.ch); break;
    case E_COMMAND: s += " " + std::to_string(ev->v.cmd.tag); break;
    case E_CONTROL: s += " " + std::to_string(ev->v.ctl.id) + "/" + std::to_string(ev->v.ctl.notice); break;
    // Points are written h before v, while the update rectangle above is written top before left.
    case E_MOUSE_DOWN: case E_MOUSE_UP: case E_MOUSE_MOVE: case E_MOUSE_DBL:
      s += " " + std::to_string(ev->v.mouse.where.h) + "," + std::to_string(ev->v.mouse.where.v); break;
    default: break;
  }
  return s;
}

long record(const char* who, TK_WINDOW, TK_EVENT* ev) {
  if (ev->type == E_FOCUS) return 0;  // focus follows the display's own order
  events.push_back(std::string(who) + " " + describe(ev));
  return 0;
}

// A close event only asks: the window goes because this handler calls _CLOSE_WINDOW. A handler
// without that call would leave it open.
long window_handler(TK_WINDOW w, TK_EVENT* ev) {
  record("win", w, ev);
  if (ev->type == E_CLOSE) _CLOSE_WINDOW(w);
  return 0;
}
long pane_handler(TK_WINDOW w, TK_EVENT* ev) { return record("pane", w, ev); }

// Paints on update what the test put in its app data: a colour to fill with.
long painting_pane(TK_WINDOW w, TK_EVENT* ev) {
  record("pane", w, ev);
  if (ev->type == E_UPDATE) {
    TK_DRAW_CTOOLS t;
    _GET_NORMAL_CTOOLS(&t);
    // Without a pen the fill has no frame, so a pixel at the very edge has the brush colour too.
    t.pen.pat = TK_PAT_HOLLOW;
    // Read at each update rather than once, so a test can change the colour with _SET_APP_DATA and
    // tell newly painted pixels from older ones.
    t.brush.color = static_cast<TK_COLOR>(_GET_APP_DATA(w));
    _WIN_SET_DRAW_CTOOLS(w, &t);
    TK_RCT all;
    _GET_CLIENT_RECT(w, &all);
    _WIN_DRAW_RECT(w, &all);
  }
  return 0;
}

// SetUp passes the number of entries as a literal 4, which has to change with this table.
const TK_MENU_RES kMenu[] = {
    {0, 0, "~File", 0}, {1001, 1, "~Open", 'O'}, {1002, 1, "~Grid Lines", 0}, {1003, 1, "E~xit", 0}};

// Rectangles are top, left, bottom, right: the list 106 has top 110 and right 150, which
// ControlsKeepTheirStateAndNotify reads back. The ids are what tests look controls up by and what
// appears in the log.
const TK_CONTROL_RES kModelessControls[] = {
    {TK_C_TEXT, 100, {10, 10, 30, 110}, "Name:", 0},
    {TK_C_EDIT, 101, {10, 120, 32, 300}, "", 0},
    {TK_C_BUTTON, 102, {50, 10, 76, 110}, "Details...", 0},
    {TK_C_CHECK, 103, {50, 120, 70, 300}, "Grid lines", 0},
    {TK_C_RADIO, 104, {80, 120, 100, 200}, "Left", 0},
    {TK_C_RADIO, 105, {80, 200, 100, 300}, "Right", 0},
    {TK_C_LIST, 106, {110, 10, 200, 150}, nullptr, 0},
    {TK_C_COMBO, 107, {110, 160, 136, 300}, nullptr, 0},
    {TK_C_BUTTON, 1, {210, 200, 236, 300}, "OK", TK_CF_DEFAULT},
};
// After the title come width, height and the number of controls; the 9 must match the array above.
const TK_DIALOG_RES kModeless{7051, "Search for Data", 320, 250, 9, kModelessControls};

const TK_CONTROL_RES kModalControls[] = {
    {TK_C_EDIT, 201, {10, 10, 32, 200}, "", 0},
    {TK_C_BUTTON, 1, {50, 10, 76, 100}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {50, 110, 76, 200}, "Cancel", 0},
};
// Its size of 220 by 90 comes back in the log as "modal 3 220x90".
const TK_DIALOG_RES kModal{7000, "Define Variable", 220, 90, 3, kModalControls};

class Conformance : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_EQ(tk_start(nullptr), 0) << "cannot open the display";
    events.clear();
    boxes.clear();
    endings = 0;
    // The hooks show one fatal box and then stay silent until reset, so a test that ended in one
    // would hide the boxes of the next.
    zevo::toolkithooks::reset_for_test();
    // A fatal error leaves the heap library in a mode where mem_alloc_block returns null; mode 0
    // undoes that for the next test.
    mem_set_mode(0);
    zevo::mem::set_abort_for_test([] { ++endings; });
    // The observer copies the three texts into strings, so a box can be checked after the call
    // that showed it has returned.
    tk_set_box_observer([](const char* kind, const char* caption, const char* text) {
      boxes.push_back({kind, caption, text});
    });
    tk_register_menubar(1, kMenu, 4);
    tk_register_dialog(&kModeless);
    tk_register_dialog(&kModal);
    // Registered for every test because FatalErrorsShowOneBoxCutAndNeverReformatted takes this
    // string away.
    tk_register_string(TK_STR_SYSTEM_ERROR, "ZEVO System Error");
  }
  // A queued answer that did not fit its dialog fails the test here, unless the test has already
  // taken the failures itself. The abort hook is removed only after tk_stop, so it still counts
  // during the stop.
  void TearDown() override {
    char failures[512];
    EXPECT_EQ(tk_take_queue_failures(failures, sizeof failures), 0) << failures;
    tk_stop();
    zevo::mem::set_abort_for_test(nullptr);
    mem_set_mode(0);
  }
  bool gtk() const { return std::string(tk_backend()) == "gtk"; }
  // Delivers everything queued, including what the display sends back.
  void settle() {
    // Handling one event may queue others, so one round is not enough; the fixed number of rounds
    // keeps a window that goes on repainting from hanging the test.
    for (int i = 0; i < 20; ++i) tk_pump(0);
  }
  // Turns a size into a rectangle at 50,50: the default 400 by 300 gives top 50, left 50, bottom
  // 350, right 450. The scroll bar flags are needed by ScrollBarsKeepRangeAndPosition.
  TK_WINDOW top(int16_t width = 400, int16_t height = 300) {
    TK_RCT r{50, 50, static_cast<int16_t>(50 + height), static_cast<int16_t>(50 + width)};
    return _CREATE_WINDOW(W_DOC, &r, "Conformance", 1, 0, TK_WF_HSCROLL | TK_WF_VSCROLL | TK_WF_SIZE,
                          TK_EM_ALL, window_handler, 0);
  }
  // R is relative to the parent, and DATA becomes the pane's app data, which painting_pane takes
  // as its first colour.
  TK_WINDOW pane(TK_WINDOW parent, TK_RCT r, TK_EVENT_HANDLER h = pane_handler, intptr_t data = 0) {
    return _CREATE_WINDOW(W_PLAIN, &r, "", 0, parent, 0, TK_EM_ALL, h, data);
  }
  // Compares whole lines, so "win 11" does not count a line with a detail after it.
  size_t count(const std::string& line) {
    size_t n = 0;
    for (auto& e : events) n += e == line;
    return n;
  }
};

TEST_F(Conformance, WindowsAndPanesGetCreateSizeAndDestroyInOrder) {
  TK_WINDOW w = top();
  ASSERT_NE(w, 0);
  TK_WINDOW p = pane(w, {10, 20, 110, 220});
  ASSERT_NE(p, 0);
  settle();
  // Has to be fatal, since the lines below index into the log.
  ASSERT_GE(events.size(), 4u);
  // The second line is already the pane's create event, so the window's size event arrives after
  // creation and not within it.
  EXPECT_EQ(events[0], "win 0");
  EXPECT_EQ(events[1], "pane 0");
  EXPECT_EQ(count("win 3 400x300"), 1u);
  EXPECT_EQ(count("pane 3 200x100"), 1u);
  TK_RCT r;
  // The client rectangle starts at zero: 110 - 10 gives bottom 100 and 220 - 20 gives right 200.
  _GET_CLIENT_RECT(p, &r);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(_GET_VALUE(0, ATTR_TASK_WINDOW), w);
  EXPECT_NE(_GET_VALUE(w, ATTR_NATIVE_WINDOW), 0);
  TK_SLIST list = _LIST_WINDOWS();
  // The list holds the top window alone; the pane is not in it. Each entry carries the window's
  // handle as its data.
  ASSERT_EQ(_SLIST_COUNT(list), 1);
  intptr_t data = 0;
  EXPECT_STREQ(_SLIST_GET(list, 0, &data), "Conformance");
  EXPECT_EQ(data, w);
  _SLIST_FREE(list);
  // The braced rectangle lives until the end of the full expression, long enough for the call but
  // not for a pointer kept after it. Other tests pass rectangles the same way.
  _MOVE_WINDOW(p, std::data({TK_RCT{0, 0, 50, 60}}));
  settle();
  EXPECT_EQ(count("pane 3 60x50"), 1u);
  events.clear();
  // The close request (5) reaches the handler first, then the destroy events (1) follow, parent
  // before pane.
  tk_post_close(w);
  settle();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "win 5");
  EXPECT_EQ(events[1], "win 1");
  EXPECT_EQ(events[2], "pane 1");
  EXPECT_EQ(_GET_VALUE(0, ATTR_TASK_WINDOW), 0);
}

TEST_F(Conformance, SnapshotsWriteTheWindowAsItShows) {
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {10, 10, 60, 110}, painting_pane, TK_COLOR_BLACK);
  settle();
  // The process id keeps test processes running side by side from writing the same picture.
  std::string path = ::testing::TempDir() + "/conformance_snapshot_" + std::to_string(::getpid()) + ".png";
  ASSERT_EQ(tk_snapshot_png(w, path.c_str()), 1);
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // Only a lower bound, since the picture may hold more than the client area; the pane's place is
  // therefore asked from tk_window_frame below instead of being computed.
  EXPECT_GE(cairo_image_surface_get_width(png), 400);
  EXPECT_GE(cairo_image_surface_get_height(png), 300);
  // The black pane shows at its place in the window.
  TK_RCT frame;
  ASSERT_EQ(tk_window_frame(p, &frame), 1);
  // Cairo requires a flush before the pixel data is read directly.
  cairo_surface_flush(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  int stride = cairo_image_surface_get_stride(png);
  uint32_t px;
  // Rows are stride bytes apart, which need not be the width times four. Row 20, column 50 lies
  // well inside the pane of 50 rows by 100 columns.
  std::memcpy(&px, data + (frame.top + 20) * stride + (frame.left + 50) * 4, 4);
  EXPECT_EQ(px & 0xFFFFFF, 0u);
  cairo_surface_destroy(png);
}

struct DrawCase {
  const char* name;
  TK_DRAW_CTOOLS tools;
  TK_RCT rect;
  std::vector<std::pair<TK_PNT, uint32_t>> expect;  // (v, h) -> 0xRRGGBB
};

TEST_F(Conformance, DrawingPaintsTheBackingSurfaceWithTheToolsInForce) {
  TK_DRAW_CTOOLS normal;
  _GET_NORMAL_CTOOLS(&normal);
  // Starts from the normal tools so that the fields not named here, such as the mode, keep their
  // usual values.
  auto tools = [&](int16_t pen_pat, int16_t pen_w, TK_COLOR pen, int16_t brush_pat, TK_COLOR brush) {
    TK_DRAW_CTOOLS t = normal;
    // The pen lists its width before its pattern, the reverse of the parameters; both are int16_t,
    // so a swap would compile silently.
    t.pen = {pen_w, pen_pat, pen};
    t.brush = {brush_pat, brush};
    return t;
  };
  // Bottom and right are exclusive: {10, 10, 30, 50} paints up to row 29 and column 49, and (30,
  // 50) stays white. A wide pen grows inwards: three pixels from row 70 cover rows 70 to 72, and
  // the fill starts at 73.
  const DrawCase cases[] = {
      {"black frame, hollow inside", tools(TK_PAT_SOLID, 1, TK_COLOR_BLACK, TK_PAT_HOLLOW, 0),
       {10, 10, 30, 50}, {{{10, 10}, 0}, {{20, 10}, 0}, {{29, 49}, 0}, {{20, 30}, 0xFFFFFF}, {{30, 50}, 0xFFFFFF}}},
      {"filled with a colour word", tools(TK_PAT_HOLLOW, 1, 0, TK_PAT_SOLID, 0x00336699),
       {40, 40, 60, 80}, {{{40, 40}, 0x336699}, {{59, 79}, 0x336699}, {{60, 80}, 0xFFFFFF}}},
      {"fixed grey with a wide pen", tools(TK_PAT_SOLID, 3, TK_COLOR_DARK_GRAY, TK_PAT_SOLID, TK_COLOR_GRAY),
       {70, 10, 90, 40}, {{{70, 10}, 0x404040}, {{72, 12}, 0x404040}, {{73, 13}, 0x808080}}},
  };
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {0, 0, 200, 200});
  settle();
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    _WIN_SET_DRAW_CTOOLS(p, &c.tools);
    _WIN_DRAW_RECT(p, &c.rect);
    // tk_pixel takes h first, while a TK_PNT starts with v.
    for (auto& [pt, colour] : c.expect) EXPECT_EQ(tk_pixel(p, pt.h, pt.v), colour) << pt.v << "," << pt.h;
  }
  // A line leaves its end point out; text paints in the foreground colour.
  _WIN_SET_DRAW_CTOOLS(p, &normal);
  // Both points have v 150, so the line runs along row 150 from column 10 towards column 60.
  _WIN_MOVE_TO(p, TK_PNT{150, 10});
  _WIN_DRAW_LINE(p, TK_PNT{150, 60});
  EXPECT_EQ(tk_pixel(p, 10, 150), 0u);
  EXPECT_EQ(tk_pixel(p, 59, 150), 0u);
  EXPECT_EQ(tk_pixel(p, 60, 150), 0xFFFFFFu);
  _WIN_SET_FORE_COLOR(p, 0x00FF0000);
  _WIN_DRAW_TEXT(p, 100, 120, "Probe", -1);
  int red = 0;
  for (int y = 100; y < 125; ++y)
    for (int x = 100; x < 150; ++x) {
      uint32_t px = tk_pixel(p, x, y);  // text is smoothed: red, fading to white
      // Full red with little blue picks the strokes: white has full blue and is left out, as are
      // the paler edges. The count asked for is low because glyph shapes differ between back ends.
      red += ((px >> 16) & 0xFF) == 0xFF && (px & 0xFF) < 0x80;
    }
  EXPECT_GT(red, 10);
  char log[4096];
  tk_drawing_log(p, log, sizeof log);
  EXPECT_NE(std::strstr(log, "rect 10 10 30 50 pen 1/1/07000000 brush 0/00000000 mode 0"), nullptr) << log;
  EXPECT_NE(std::strstr(log, "text 100,120 \"Probe\""), nullptr) << log;
}

TEST_F(Conformance, XorDrawnTwiceLeavesThePixelsAsTheyWere) {
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {0, 0, 100, 100});
  settle();
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.brush.color = 0x00123456;
  _WIN_SET_DRAW_CTOOLS(p, &t);
  // Colours the upper half only, so that the XOR rectangle, rows 20 to 79, crosses both this
  // colour and the white below it.
  _WIN_DRAW_RECT(p, std::data({TK_RCT{0, 0, 50, 100}}));
  std::vector<uint32_t> before;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) before.push_back(tk_pixel(p, x, y));
  t.mode = TK_M_XOR;
  t.brush.color = TK_COLOR_BLACK;  // XOR inverts whatever the brush
  _WIN_SET_DRAW_CTOOLS(p, &t);
  _WIN_DRAW_RECT(p, std::data({TK_RCT{20, 20, 80, 80}}));
  // Row 30 lies in the coloured half and becomes 0xEDCBA9; row 60 was white and becomes black.
  EXPECT_EQ(tk_pixel(p, 30, 30), 0xFFFFFFu ^ 0x123456u);
  EXPECT_EQ(tk_pixel(p, 30, 60), 0u);
  _WIN_DRAW_RECT(p, std::data({TK_RCT{20, 20, 80, 80}}));
  size_t i = 0, differ = 0;
  // Must walk the pixels in the order in which they were stored, rows outside and columns inside,
  // since i simply counts up.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) differ += tk_pixel(p, x, y) != before[i++];
  EXPECT_EQ(differ, 0u);
}

TEST_F(Conformance, InvalidationDeliversUpdateAndNeedsUpdateAnswersFromItsRegion) {
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {0, 0, 100, 100}, painting_pane, TK_COLOR_WHITE);
  settle();
  events.clear();
  static bool inside = false, outside = true;
  // Changing the app data paints nothing by itself; green appears only where an update reaches the
  // pane.
  _SET_APP_DATA(p, 0x0000FF00);
  tk_invalidate_rect(p, std::data({TK_RCT{10, 10, 20, 20}}));
  // Asked before settle, because delivering the update empties the region.
  EXPECT_EQ(_NEEDS_UPDATE(p, std::data({TK_RCT{15, 15, 16, 16}})), 1);
  EXPECT_EQ(_NEEDS_UPDATE(p, std::data({TK_RCT{50, 50, 60, 60}})), 0);
  (void)inside;
  (void)outside;
  settle();
  EXPECT_EQ(count("pane 4 10,10,20,20"), 1u);
  // The fill of the whole pane only reached the update region.
  EXPECT_EQ(tk_pixel(p, 15, 15), 0x00FF00u);
  EXPECT_EQ(tk_pixel(p, 50, 50), 0xFFFFFFu);
  events.clear();
  tk_invalidate_rect(p, nullptr);
  // Delivers the update at once, so the checks follow without settle. The null rectangle above
  // stands for the whole pane.
  _UPDATE_WINDOW(p);
  EXPECT_EQ(count("pane 4 0,0,100,100"), 1u);
  EXPECT_EQ(tk_pixel(p, 50, 50), 0x00FF00u);
}

TEST_F(Conformance, ScrollRectMovesPixelsAndInvalidatesTheUncoveredStrip) {
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {0, 0, 100, 100}, painting_pane, TK_COLOR_WHITE);
  settle();
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush.color = TK_COLOR_BLACK;
  _WIN_SET_DRAW_CTOOLS(p, &t);
  _WIN_DRAW_RECT(p, std::data({TK_RCT{30, 0, 40, 100}}));
  events.clear();
  // Moves the pixels down by 20: the black band of rows 30 to 39 lands on 50 to 59, and row 35 now
  // shows what was at row 15. Rows 0 to 19 have no source and become the update region.
  _WIN_SCROLL_RECT(p, std::data({TK_RCT{0, 0, 100, 100}}), 0, 20);
  EXPECT_EQ(tk_pixel(p, 5, 35), 0xFFFFFFu);
  EXPECT_EQ(tk_pixel(p, 5, 55), 0u);
  EXPECT_EQ(_NEEDS_UPDATE(p, std::data({TK_RCT{0, 0, 20, 100}})), 1);
  EXPECT_EQ(_NEEDS_UPDATE(p, std::data({TK_RCT{20, 0, 100, 100}})), 0);
  // A new colour shows how far the repaint goes: row 5 turns blue, while the moved band at row 55
  // stays black.
  _SET_APP_DATA(p, 0x000000FF);
  settle();
  EXPECT_EQ(count("pane 4 0,0,20,100"), 1u);
  EXPECT_EQ(tk_pixel(p, 5, 5), 0x0000FFu);
  EXPECT_EQ(tk_pixel(p, 5, 55), 0u);
}

struct ModalRun {
  bool modal_returned = false;
  bool modal_closed_before_return = false;
  TK_WINDOW modal = 0;
};
// Shared by both dialog handlers, so the test that reads it resets it first.
ModalRun run;

// Only the press of button 1 closes the dialog. When the destroy event comes, modal_returned is
// still false if the creating call has not yet come back, and that is the order being recorded.
long modal_handler(TK_WINDOW d, TK_EVENT* ev) {
  record("modal", d, ev);
  if (ev->type == E_CONTROL && ev->v.ctl.notice == TK_NOTICE_PRESSED && ev->v.ctl.id == 1)
    _CLOSE_WINDOW(d);
  if (ev->type == E_DESTROY) run.modal_closed_before_return = !run.modal_returned;
  return 0;
}

long modeless_handler(TK_WINDOW d, TK_EVENT* ev) {
  record("modeless", d, ev);
  if (ev->type == E_CONTROL && ev->v.ctl.id == 102 && ev->v.ctl.notice == TK_NOTICE_PRESSED) {
    // Creating a W_DBOX dialog runs it to its end, so the two statements after this one execute
    // only once the modal is closed. Moving them above it would defeat the check.
    run.modal = _CREATE_RES_DIALOG(W_DBOX, 7000, -1, -1, TK_EM_ALL, modal_handler, 0);
    run.modal_returned = true;
    events.push_back("modeless returned");
  }
  return 0;
}

// Runs when the queued dialog opens. It only posts, so the dialog's own loop handles the typing
// and then the press that closes it.
void type_and_accept(TK_WINDOW dialog, void*) {
  tk_post_control_text(tk_control_by_id(dialog, 201), "ab");
  tk_post_control_press(tk_control_by_id(dialog, 1));
}

TEST_F(Conformance, ModalOpenedFromAModelessHandlerReturnsAfterItsClose) {
  run = ModalRun{};
  TK_WINDOW d = _CREATE_RES_DIALOG(W_MODELESS, 7051, -1, -1, TK_EM_ALL, modeless_handler, 0);
  ASSERT_NE(d, 0);
  settle();
  events.clear();
  // Must be queued before the press: once the dialog is open, control does not return to the test
  // until something closes it.
  tk_queue_modal(7000, type_and_accept, nullptr, "ModalOpenedFromAModelessHandler");
  tk_post_control_press(tk_control_by_id(d, 102));
  settle();
  std::vector<std::string> want = {"modeless 15 102/5", "modal 0",  "modal 3 220x90", "modal 15 201/1",
                                   "modal 15 201/1",     "modal 15 1/5", "modal 1",   "modeless returned"};
  std::vector<std::string> got;
  // The filter looks for "/2" anywhere in the line, so it would also drop a notice number that
  // merely begins with 2.
  for (auto& e : events)
    if (e.find("/2") == std::string::npos) got.push_back(e);  // focus-only notices vary
  EXPECT_EQ(got, want);
  EXPECT_TRUE(run.modal_closed_before_return);
  // The modeless dialog is still there and still answers.
  char text[16];
  tk_set_text(tk_control_by_id(d, 101), "still");
  tk_get_text(tk_control_by_id(d, 101), text, sizeof text);
  EXPECT_STREQ(text, "still");
}

TEST_F(Conformance, ControlsKeepTheirStateAndNotify) {
  TK_WINDOW d = _CREATE_RES_DIALOG(W_MODELESS, 7051, -1, -1, TK_EM_ALL, modeless_handler, 0);
  settle();
  events.clear();
  TK_WINDOW edit = tk_control_by_id(d, 101), check = tk_control_by_id(d, 103);
  TK_WINDOW left = tk_control_by_id(d, 104), right = tk_control_by_id(d, 105);
  tk_set_text(edit, "Income");
  char buf[32];
  EXPECT_EQ(tk_get_text(edit, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "Income");
  // The result is the full length even when the buffer is too small: of "Income", four bytes hold
  // "Inc" and the terminator, yet 6 comes back.
  EXPECT_EQ(tk_get_text(edit, buf, 4), 6);
  EXPECT_STREQ(buf, "Inc");
  _WIN_SELECT_ITEM_TEXT(edit, 0, 0x7fff);
  tk_post_control_press(check);
  settle();
  EXPECT_EQ(tk_get_check(check), 1);
  EXPECT_EQ(count("modeless 15 103/5"), 1u);
  TK_WINDOW group[] = {left, right};
  // Checking one button clears the others of the group passed in, so the caller decides which
  // buttons belong together.
  _WIN_CHECK_RADIO_BUTTON(right, group, 2);
  EXPECT_EQ(tk_get_check(left), 0);
  EXPECT_EQ(tk_get_check(right), 1);
  tk_enable(check, 0);
  EXPECT_EQ(tk_is_enabled(check), 0);
  TK_RCT r;
  ASSERT_EQ(tk_control_rect(d, 106, &r), 1);
  EXPECT_EQ(r.top, 110);
  EXPECT_EQ(r.right, 150);
  EXPECT_EQ(tk_control_rect(d, 999, &r), 0);
}

TEST_F(Conformance, ListsAndComboListsTakeTheirOperations) {
  TK_WINDOW d = _CREATE_RES_DIALOG(W_MODELESS, 7051, -1, -1, TK_EM_ALL, modeless_handler, 0);
  settle();
  TK_WINDOW list = tk_control_by_id(d, 106);
  TK_SLIST entries = _SLIST_NEW();
  // Index -1 appends, which keeps the entries in the order written.
  for (const char* s : {"Male", "Female", "Unknown"}) _SLIST_ADD(entries, -1, s, 0);
  EXPECT_EQ(_WIN_LIST_CLEAR(list), 1);
  EXPECT_EQ(_WIN_LIST_ADD(list, -1, entries), 1);
  _SLIST_FREE(entries);
  EXPECT_EQ(tk_list_count(list), 3);
  EXPECT_EQ(_WIN_LIST_GET_SEL_INDEX(list), -1);
  _WIN_LIST_SET_SEL(list, 1, 1);
  EXPECT_EQ(_WIN_LIST_GET_SEL_INDEX(list), 1);
  tk_list_insert(list, 0, "Any");
  // The selection follows its entry: inserting "Any" at 0 moves "Female" from 1 to 2. Deleting
  // that entry then leaves nothing selected, which is -1.
  EXPECT_EQ(_WIN_LIST_GET_SEL_INDEX(list), 2);
  tk_list_delete(list, 2);
  EXPECT_EQ(_WIN_LIST_GET_SEL_INDEX(list), -1);
  char buf[32];
  // After the insertion and the deletion the list is "Any", "Male", "Unknown".
  tk_list_text(list, 2, buf, sizeof buf);
  EXPECT_STREQ(buf, "Unknown");
  tk_list_set_top(list, 1);
  EXPECT_EQ(tk_list_top(list), 1);
  events.clear();
  tk_post_control_select(list, 0, 1);
  settle();
  EXPECT_EQ(count("modeless 15 106/4"), 1u);

  for (const char* s : {"numeric", "date", "string"}) EXPECT_EQ(tk_combo_add(d, 107, s), 1);
  // The search takes a prefix and ignores case, so "DA" finds "date" at 1, and it selects what it
  // finds.
  EXPECT_EQ(tk_combo_find(d, 107, "DA"), 1);
  EXPECT_EQ(tk_combo_selection(d, 107), 1);
  EXPECT_EQ(tk_combo_text(d, 107, 2, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "string");
  EXPECT_EQ(tk_combo_remove(d, 107, "date"), 1);
  EXPECT_EQ(tk_combo_remove(d, 107, "date"), 0);
  // With "date" gone, index 1 is "string".
  EXPECT_EQ(tk_combo_select(d, 107, 1), 1);
  EXPECT_EQ(tk_combo_selection(d, 107), 1);
  EXPECT_EQ(tk_combo_find(d, 107, "none"), -1);
}

TEST_F(Conformance, MenusFollowTheirStateAndSendCommands) {
  TK_WINDOW w = top();
  settle();
  char text[32];
  // The state adds 1 for enabled and 2 for checked: 1 at first, 3 once checked, and 0 for the
  // entry that is disabled and unchecked.
  EXPECT_EQ(tk_menu_state(w, 1002, text, sizeof text), 1);
  _WIN_MENU_CHECK(w, 1002, 1);
  _WIN_MENU_ENABLE(w, 1001, 0);
  _WIN_SET_MENU_TEXT(w, 1003, "~Quit");
  EXPECT_EQ(tk_menu_state(w, 1002, text, sizeof text), 3);
  EXPECT_EQ(tk_menu_state(w, 1001, text, sizeof text), 0);
  EXPECT_EQ(tk_menu_state(w, 1003, text, sizeof text), 1);
  EXPECT_STREQ(text, "~Quit");
  events.clear();
  tk_post_menu(w, 1001);  // disabled: nothing
  tk_post_menu(w, 1002);
  settle();
  EXPECT_EQ(count("win 13 1001"), 0u);
  EXPECT_EQ(count("win 13 1002"), 1u);
}

TEST_F(Conformance, FontsAndMetrics) {
  // The whole description is compared byte by byte at the end of this test.
  static_assert(sizeof(TK_FONT_DESC) == 41, "the font description is 41 bytes");
  TK_FONT_DESC f;
  _SELECT_FONT(8, 0, 9, &f);
  EXPECT_EQ(f.size, 9);
  EXPECT_EQ(f.family, 8);
  EXPECT_STREQ(f.face, "DejaVu Sans");
  TK_WINDOW w = top();
  TK_WINDOW p = pane(w, {0, 0, 100, 100});
  settle();
  // The figures are exact for the headless back end only: at size 9 ten letters measure 10 * 7 =
  // 70. Under gtk the installed fonts decide, so only growth is checked, and the sizes must stay
  // in ascending order.
  struct { int16_t size; int width, ascent, descent, leading; } sizes[] = {
      {9, 7, 11, 3, 2}, {12, 9, 15, 4, 3}, {18, 14, 22, 6, 4}};
  int last_ascent = 0, last_width = 0;
  for (auto& s : sizes) {
    _SELECT_FONT(8, 0, s.size, &f);
    _WIN_SET_FONT(p, &f);
    int32_t leading, ascent, descent;
    _WIN_GET_FONT_METRICS(p, &leading, &ascent, &descent);
    int width = _WIN_GET_TEXT_WIDTH(p, "AAAAAAAAAA", 10);
    if (!gtk()) {
      EXPECT_EQ(width, 10 * s.width);
      EXPECT_EQ(ascent, s.ascent);
      EXPECT_EQ(descent, s.descent);
      EXPECT_EQ(leading, s.leading);
    } else {
      EXPECT_GT(ascent, last_ascent);
      EXPECT_GT(width, last_width);
      EXPECT_GT(descent, 0);
      EXPECT_GE(leading, 0);
    }
    last_ascent = ascent;
    last_width = width;
  }
  EXPECT_EQ(tk_pixels_per_inch(), 96);
  TK_FONT_DESC chosen;
  _SELECT_FONT(1, 1, 11, &chosen);
  tk_queue_font(&chosen);
  // Starts as a different font, so that the comparison holds only if the dialog really stored the
  // queued choice.
  TK_FONT_DESC got = f;
  EXPECT_EQ(tk_font_dialog(w, &got), 1);
  EXPECT_EQ(std::memcmp(&got, &chosen, sizeof got), 0);
}

TEST_F(Conformance, CaretCursorsAndMouseTrap) {
  TK_WINDOW w = top();
  TK_WINDOW a = pane(w, {0, 0, 100, 100});
  TK_WINDOW b = pane(w, {0, 100, 100, 200});
  settle();
  _CARET_ON(a, 12, 20);
  int16_t x, y;
  EXPECT_EQ(tk_caret(a, &x, &y), 1);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 20);
  _CARET_OFF(a);
  EXPECT_EQ(tk_caret(a, &x, &y), 0);
  _SET_CURSOR(a, CURSOR_PLUS);
  EXPECT_EQ(tk_window_cursor(a), CURSOR_PLUS);
  events.clear();
  _TRAP_MOUSE(a);
  EXPECT_EQ(tk_mouse_trap(), a);
  tk_post_mouse(b, E_MOUSE_MOVE, 10, 10, 0, 0, 0);  // over b, reported to a in a's coordinates
  settle();
  // Pane b starts at column 100 and a at 0, so column 10 in b is 110 in a; the row stays 10.
  EXPECT_EQ(count("pane 8 110,10"), 1u);
  _RELEASE_MOUSE();
  EXPECT_EQ(tk_mouse_trap(), 0);
}

TEST_F(Conformance, ClipboardCarriesTextAndPrivateFormats) {
  const char text[] = "a\tb\nc\td\n";
  // The length leaves out the terminating null; the zeroed buffer below makes the text read back a
  // proper string in any case.
  ASSERT_EQ(tk_clipboard_put(CB_TEXT, nullptr, text, sizeof text - 1), 1);
  settle();
  EXPECT_EQ(_CB_FORMAT_AVAIL(CB_TEXT, nullptr), 1);
  char back[64] = {};
  ASSERT_EQ(tk_clipboard_get(CB_TEXT, nullptr, back, sizeof back), static_cast<int32_t>(sizeof text - 1));
  EXPECT_STREQ(back, text);
  EXPECT_EQ(_CB_FORMAT_AVAIL(CB_APPL, "DETB"), 0);
  const unsigned char block[] = {1, 0, 2, 0};
  tk_clipboard_put(CB_APPL, "DETB", block, 4);
  EXPECT_EQ(_CB_FORMAT_AVAIL(CB_APPL, "DETB"), 1);
  EXPECT_EQ(tk_clipboard_get(CB_APPL, "DETB", back, sizeof back), 4);
  // A private format is found by its name: one that was never put gives -1, which cannot be
  // mistaken for an empty block.
  EXPECT_EQ(tk_clipboard_get(CB_APPL, "OTHER", back, sizeof back), -1);

  // Each case gives the place of the first line end and its length: "\r\n" counts as one end of
  // length 2. Without one the result is the text's length, here 4 for "abcd", and the length is 0.
  struct { const char* text; int32_t at, eol; } eols[] = {
      {"ab\r\ncd", 2, 2}, {"ab\ncd", 2, 1}, {"ab\rcd", 2, 1}, {"abcd", 4, 0}, {"", 0, 0}};
  for (auto& e : eols) {
    int32_t len = -1;
    EXPECT_EQ(_FIND_EOL(e.text, static_cast<int32_t>(std::strlen(e.text)), &len), e.at) << e.text;
    EXPECT_EQ(len, e.eol) << e.text;
  }
}

TEST_F(Conformance, AlertsTakeQueuedAnswers) {
  // Every box takes one queued answer, the note and the error included, so nothing waits for a
  // user.
  tk_queue_ask(2);
  EXPECT_EQ(_XVT_ASK("Retry", "Interrupt", "Fail", "Cmgetcase failed"), 2);
  tk_queue_ask(0);
  _XVT_NOTE("<fdbedata> Supply data to backend");
  tk_queue_ask(0);
  _XVT_ERROR("Cannot get lock to read");
  int beeps = tk_beep_count();
  _XVT_BEEP();
  EXPECT_EQ(tk_beep_count(), beeps + 1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].kind, "ask");
  EXPECT_EQ(boxes[1].kind, "note");
  EXPECT_EQ(boxes[2].kind, "error");
  EXPECT_EQ(boxes[2].text, "Cannot get lock to read");
  char s[64];
  // On success the caller's own buffer is returned, so this compares pointers; an unknown id gives
  // null.
  EXPECT_EQ(_GET_RES_STR(TK_STR_SYSTEM_ERROR, s, sizeof s), s);
  EXPECT_STREQ(s, "ZEVO System Error");
  EXPECT_EQ(_GET_RES_STR(31999, s, sizeof s), nullptr);
}

TEST_F(Conformance, GlobalMemoryAndStringLists) {
  TK_GHANDLE h = _GALLOC(16);
  ASSERT_NE(h, 0u);
  auto* p = static_cast<unsigned char*>(_GLOCK(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  _GMEMCPY(p, "0123456789abcdef", 16);
  _GUNLOCK(h);
  // The handle and the address may both change, so the new handle is locked again before the
  // contents are compared.
  TK_GHANDLE bigger = _GREALLOC(h, 32000);
  ASSERT_NE(bigger, 0u);
  p = static_cast<unsigned char*>(_GLOCK(bigger));
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  EXPECT_EQ(_GFREE(bigger), 0u);
  void* own = _XVT_MALLOC(100);
  ASSERT_NE(own, nullptr);
  _XVT_FREE(own);

  TK_SLIST list = _SLIST_NEW();
  _SLIST_ADD(list, -1, "second", 2);
  _SLIST_ADD(list, 0, "first", 1);
  ASSERT_EQ(_SLIST_COUNT(list), 2);
  intptr_t data;
  EXPECT_STREQ(_SLIST_GET(list, 0, &data), "first");
  EXPECT_EQ(data, 1);
  EXPECT_EQ(_SLIST_GET(list, 2, &data), nullptr);
  _SLIST_FREE(list);
  // None of the calls above, the read past the end of the list included, counts as an internal
  // error.
  EXPECT_EQ(boxes.size(), 0u);
}

struct BadCall {
  const char* name;
  void (*call)();
  unsigned code;
};

TEST_F(Conformance, BadHandlesAndResourcesAreInternalErrorsThroughTheHooks) {
  // Static because the calls are plain function pointers, and a lambda converts to one only if it
  // captures nothing.
  static TK_WINDOW pane_window;
  TK_WINDOW w = top();
  pane_window = pane(w, {0, 0, 10, 10});
  const BadCall calls[] = {
      {"drawing on no window", [] { _WIN_DRAW_RECT(0x7777, std::data({TK_RCT{0, 0, 1, 1}})); }, 12},
      {"a pane as a list", [] { _WIN_LIST_CLEAR(pane_window); }, 13},
      {"an unknown dialog", [] { _CREATE_RES_DIALOG(W_DBOX, 4242, -1, -1, TK_EM_ALL, nullptr, 0); }, 14},
      {"an unknown string list", [] { _SLIST_COUNT(987654); }, 15},
      {"an unknown block", [] { _GLOCK(123456789); }, 16},
  };
  // Each round needs a fresh start: without the reset only the first bad call would show its box.
  // The code in the table appears as the first number of the message.
  for (const BadCall& c : calls) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    endings = 0;
    zevo::toolkithooks::reset_for_test();
    tk_queue_ask(0);
    c.call();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "stop");
    EXPECT_EQ(boxes[0].caption, "ZEVO System Error");
    EXPECT_EQ(boxes[0].text, "Internal ZEVO Error: " + std::to_string(c.code) +
                                 "-2013670. Please contact ZEVO technical support.");
    EXPECT_EQ(endings, 1);
  }
}

TEST_F(Conformance, FatalErrorsShowOneBoxCutAndNeverReformatted) {
  // Without the registered string the caption falls back to "System Error".
  tk_register_string(TK_STR_SYSTEM_ERROR, nullptr);
  tk_queue_ask(0);
  std::string longer(150, 'x');
  _XVT_FATAL("%s %%n %s", longer.c_str(), "%s%n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(mem_alloc_block(8), nullptr);  // the heap library is in mode 4
  EXPECT_EQ(boxes[0].caption, "System Error");
  // The formatted text has more than 150 characters and is cut to 99.
  EXPECT_EQ(boxes[0].text.size(), 99u);
  EXPECT_EQ(endings, 1);
  _XVT_INTERR(12);  // while (or after) the box: no second box
  _XVTVI_ASSERT_FUNC2(0, "uicb_miss_activate: text_window is null", "uicbmiss", 10);
  EXPECT_EQ(boxes.size(), 1u);
  zevo::toolkithooks::reset_for_test();
  tk_queue_ask(0);
  _XVTVI_ASSERT_FUNC2(1, "holds", "x", 1);
  EXPECT_EQ(boxes.size(), 1u);
  // The message is shown as it stands: its percent signs are text, not a format, and the file and
  // line are appended.
  _XVTVI_ASSERT_FUNC2(0, "%s%s%n", "uicbmiss", 10);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "%s%s%n (uicbmiss, line 10)");
}

void script_for_another_dialog(TK_WINDOW, void*) { ADD_FAILURE() << "ran for the wrong dialog"; }

// The dialog opens without running the other dialog's script, and the call still returns although
// nothing here closes it. Taking the failures in the test keeps TearDown from reporting them
// again.
TEST_F(Conformance, AQueuedAnswerThatDoesNotFitFailsByName) {
  tk_queue_modal(7051, script_for_another_dialog, nullptr, "the test that queued it");
  TK_WINDOW d = _CREATE_RES_DIALOG(W_DBOX, 7000, -1, -1, TK_EM_ALL, modal_handler, 0);
  EXPECT_NE(d, 0);
  char failures[256];
  ASSERT_GT(tk_take_queue_failures(failures, sizeof failures), 0);
  EXPECT_NE(std::strstr(failures, "the test that queued it: queued for dialog 7051, dialog 7000 opened"),
            nullptr);
}

TEST_F(Conformance, ScrollBarsKeepRangeAndPosition) {
  TK_WINDOW w = top();
  settle();
  _SET_SCROLL_RANGE(w, VSCROLL, 0, 500);
  // A position past the range is held at its end: 600 becomes 500.
  _SET_SCROLL_POS(w, VSCROLL, 600);
  int16_t min, max, pos;
  ASSERT_EQ(tk_scroll_state(w, VSCROLL, &min, &max, &pos), 1);
  EXPECT_EQ(max, 500);
  EXPECT_EQ(pos, 500);
  TK_EVENT ev{};
  ev.type = E_VSCROLL;
  ev.v.scroll.what = SC_THUMB;
  ev.v.scroll.pos = 120;
  events.clear();
  tk_post_event(w, &ev);
  settle();
  // describe has no case for scroll events, so the line is the bare type and the position 120 is
  // not checked.
  EXPECT_EQ(count("win 11"), 1u);
}

}  // namespace
