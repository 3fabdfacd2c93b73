// The editor's shell on the headless toolkit: engine events and the counts
// and mode they move, the deferred redraw and pending work, the numbered
// messages and value parsing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/editor_test_events.h"
#include "dataeditor/editor_seams.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "zevo/conversion.h"

namespace zevo::grid {
namespace {

// Runs the editor's shell on the headless toolkit and checks what engine events do to it. Each
// test starts with a main window and a new instance; send() hands an event to that window, and the
// test then reads the instance, the matrix cells, the redraw record or the beep count. Tests that
// need cells first call numbers_with_cases, and tests of deferred work queue items made by typed()
// and release them with a request-done event. Message boxes arrive in boxes through observe, and
// the list is emptied before each test.
std::vector<std::string> boxes;

void observe(const char* kind, int32_t number, const char* text, int) {
  boxes.push_back(std::string(kind) + " " + std::to_string(number) + " " + text);
}

class EditorShell : public ::testing::Test {
 protected:
  // The toolkit must be running before strings are registered and the window is created. The old
  // instance is forgotten first, so the instance asserted at the end belongs to this window, once
  // creation, resizing and pumping are over.
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    tk_register_string(2512, "The value is out of range.");
    tk_register_string(243, "Untitled");
    hub_set_box_observer(observe);
    boxes.clear();
    link::reset();
    forget_instance();
    manager::set_conversions(OBOCV, OBICV);
    manager::set_dedata_queue([] {});
    TK_RCT r{0, 0, 480, 640};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, 0, TK_EM_ALL,
                           [](TK_WINDOW w, TK_EVENT* ev) { return _UIEVMAIN(w, ev, nullptr); }, 0);
    tk_set_client_size(main_, 640, 480);
    for (int i = 0; i < 5; ++i) tk_pump(0);
    ASSERT_NE(instance(), nullptr);
  }
  void TearDown() override {
    tk_stop();
    forget_instance();
    hub_set_box_observer(nullptr);
  }

  // Sends engine event NUMBER with DATA.
  void send(int number, std::vector<std::uint8_t> data = {}) { send_engine_event(main_, number, std::move(data)); }
  // N numeric variables (F8.2) at positions 1 to N and CASES empty cases.
  void numbers_with_cases(std::int32_t n, std::int32_t cases) {
    // The three machine values go out in the order -DBL_MAX, DBL_MAX and the next double above
    // -DBL_MAX. The last two are what HI and LO parse to further down.
    const double machine[3] = {-DBL_MAX, DBL_MAX, std::nextafter(-DBL_MAX, 0.0)};
    std::vector<std::uint8_t> values(24);
    std::memcpy(values.data(), machine, 24);
    send(INTRAPRINI, values);
    for (std::int32_t p = 1; p <= n; ++p) {
      // Byte 0 is 1, the name starts at offset 1 and the position at offset 12, so a name has at
      // most 11 bytes before the position overwrites it. The zero fill ends shorter names. The two
      // triples at 16 and 19 both hold F8.2.
      std::vector<std::uint8_t> d(57, 0);
      d[0] = 1;
      const std::string name = "N" + std::to_string(p);
      std::memcpy(&d[1], name.data(), name.size());
      std::memcpy(&d[12], &p, 4);
      d[16] = d[19] = 5;
      d[17] = d[20] = 8;
      d[18] = d[21] = 2;
      // The record is put into the link before the event that announces the variable, so it is
      // already there when the event is handled.
      link::dictionary_record(1, d.data(), d.size(), false);
      send(INTRADICADD, variable(p));
    }
    // INTRANEWDATA sets the window's case count to 0 but leaves the variable counts alone, so it
    // can follow the variables. The cases are inserted after it.
    send(INTRANEWDATA);
    for (std::int32_t k = 1; k <= cases; ++k) ASSERT_EQ(matrix::dmm_insert_case(matrix::the_matrix(), k), 0);
  }
  static std::string cell(std::int32_t v, std::int32_t k) {
    const char* text = nullptr;
    matrix::dmm_cell_text(matrix::the_matrix(), v, k, 0, 0, &text);
    return text;
  }
  // Copies the number in the machine's own byte order, which is how word32 reads it back.
  static std::vector<std::uint8_t> word(std::int32_t v) {
    std::vector<std::uint8_t> d(4);
    std::memcpy(d.data(), &v, 4);
    return d;
  }
  // Byte 0 has to be 1 or the add and replace handlers ignore the event. The index follows at
  // offset 1, which is unaligned, hence the memcpy.
  static std::vector<std::uint8_t> variable(std::int32_t index) {
    std::vector<std::uint8_t> d(5, 0);
    d[0] = 1;
    std::memcpy(d.data() + 1, &index, 4);
    return d;
  }
  static std::vector<std::uint8_t> range(std::int32_t first, std::int32_t last) {
    std::vector<std::uint8_t> d(9, 0);
    d[0] = 1;
    std::memcpy(d.data() + 1, &first, 4);
    std::memcpy(d.data() + 5, &last, 4);
    return d;
  }

  TK_WINDOW main_ = 0;
};

TEST_F(EditorShell, PanesAreLaidOutFromTheHeaderFont) {
  const EditorInstance& e = *instance();
  // The wanted numbers are top, left, bottom and right. In a client area 640 wide and 480 high the
  // panes end at 639 and 479, and neighbours share an edge: the edit line's bottom, 26, is the
  // column header's top.
  struct Case {
    const PaneRect& pane;
    TK_RCT want;
  } cases[] = {{e.edit_line, {0, 0, 26, 639}},
               {e.column_header, {26, 33, 52, 639}},
               {e.row_header, {52, 0, 479, 33}},
               {e.cells, {52, 33, 479, 639}}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.pane.rct.top, c.want.top);
    EXPECT_EQ(c.pane.rct.left, c.want.left);
    EXPECT_EQ(c.pane.rct.bottom, c.want.bottom);
    EXPECT_EQ(c.pane.rct.right, c.want.right);
    EXPECT_NE(c.pane.window, 0);
  }
  EXPECT_EQ(e.current_column, 1);
  EXPECT_EQ(e.current_row, 1);
  EXPECT_EQ(e.mode, 3);
}

TEST_F(EditorShell, AddedVariablesStayHiddenWhileTheDictionaryIsLocked) {
  // The lock alone sets data_changed to 1; adding variables does not touch it. Mode 2 follows
  // because neither a data lock nor the busy flag outranks the dictionary lock.
  send(INTRADLOCK, word(LOCK_DICT));
  EXPECT_EQ(instance()->mode, 2);
  send(INTRADICADD, variable(1));
  send(INTRADICADD, variable(2));
  EXPECT_EQ(instance()->variable_count, 2);
  EXPECT_EQ(instance()->visible_variable_count, 0);
  EXPECT_EQ(instance()->data_changed, 1);
  send(INTRADLOCK, word(UNLK_DICT));
  EXPECT_EQ(instance()->visible_variable_count, 2);
  EXPECT_EQ(instance()->mode, 3);
}

TEST_F(EditorShell, DeletedVariablesMoveTheLeftColumn) {
  // Columns 3 to 5 go, three in all. Left column 4 lies among them and falls back to 3, 8 lies
  // behind them and becomes 8 - 3 = 5, while 2 and 3 stay where they are.
  struct Case {
    std::int32_t left, want;
  } cases[] = {{4, 3}, {8, 5}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    // Voiding the dictionary sets both counts to 0, so each round starts afresh and ends with 10 -
    // 3 = 7 variables.
    send(INTRADICVOID, {1});
    for (int i = 1; i <= 10; ++i) send(INTRADICADD, variable(i));
    instance()->grid->left_column = c.left;
    send(INTRADICDEL, range(3, 5));
    EXPECT_EQ(instance()->grid->left_column, c.want) << "left column " << c.left;
    EXPECT_EQ(instance()->variable_count, 7);
  }
}

TEST_F(EditorShell, NothingChangesAfterExitNow) {
  send(INTRADICADD, variable(1));
  // The exit event sets the closed flag, and the later events return before they reach any counter
  // or lock.
  send(INTRAEXITNOW);
  EXPECT_EQ(instance()->mode, -1);
  send(INTRADICADD, variable(2));
  send(INTRABUSY);
  send(INTRADLOCK, word(LOCK_DICT));
  EXPECT_EQ(instance()->variable_count, 1);
  EXPECT_EQ(instance()->busy, 0);
  EXPECT_EQ(instance()->dictionary_lock, 0);
  EXPECT_EQ(instance()->mode, -1);
}

TEST_F(EditorShell, AMarkedColumnRedrawsToTheRightEdge) {
  for (int i = 1; i <= 20; ++i) send(INTRADICADD, variable(i));
  // This first redraw uses up the marks left by adding the variables, so the record cleared next
  // shows only the two marks made below.
  deferred_redraw();
  last_redraw() = {};
  // The two marks merge into one range that starts at the smaller column, 3. It runs to the last
  // visible column because whatever lies right of a changed column may have moved.
  mark_columns(5, 5);
  mark_columns(3, 3);
  deferred_redraw();
  EXPECT_EQ(last_redraw().redraws, 1);
  EXPECT_EQ(last_redraw().first_column, 3);
  EXPECT_EQ(last_redraw().last_column, instance()->grid->last_visible_column);
  EXPECT_EQ(last_redraw().first_row, 1);
  EXPECT_EQ(last_redraw().last_row, instance()->grid->last_visible_row);
  // The bounds are empty again.
  EXPECT_EQ(instance()->bounds[0], kEmptyFirst);
  EXPECT_EQ(instance()->bounds[1], 0);
}

TEST_F(EditorShell, ARepaintDuringADataPassHappensOnceWhenIdle) {
  send(INTRADLOCK, word(LOCK_DATA));
  EXPECT_EQ(instance()->mode, 0);
  last_redraw() = {};
  // Both the pane and the main window are invalidated, yet the data lock holds the painting back
  // and only one repaint is left pending.
  tk_invalidate_rect(instance()->cells.window, nullptr);
  tk_invalidate_rect(main_, nullptr);
  for (int i = 0; i < 5; ++i) tk_pump(0);
  EXPECT_TRUE(library_words().repaint_pending);
  EXPECT_EQ(last_redraw().full_repaints, 0);
  // With no work or request outstanding, idle runs the deferred redraw and then clears the data
  // lock, which brings the mode from 0 back to 3.
  send(INTRAIDLE);
  EXPECT_EQ(last_redraw().full_repaints, 1);
  EXPECT_FALSE(library_words().repaint_pending);
  EXPECT_EQ(instance()->mode, 3);
  send(INTRAIDLE);
  EXPECT_EQ(last_redraw().full_repaints, 1);
}

// Builds one typed value for a cell. The item and its range come from deui_alloc, but data is the
// caller's own pointer and not a copy, so the text must live until the work has run; the tests
// pass literals.
PendingWork* typed(std::int32_t column, std::int32_t row, const char* text) {
  auto* w = static_cast<PendingWork*>(deui_alloc(sizeof(PendingWork)));
  w->event = INTRAREQDONE;
  w->range = static_cast<std::int32_t*>(deui_alloc(2 * sizeof(std::int32_t)));
  w->range[0] = column;
  w->range[1] = row;
  w->kind = 0;
  w->data = const_cast<char*>(text);
  return w;
}

TEST_F(EditorShell, PendingWorkRunsInOrderOnItsOwnRequestDone) {
  numbers_with_cases(2, 3);
  ASSERT_EQ(cq_begin(instance()->queue), 0);
  ASSERT_EQ(cq_add(instance()->queue, "X."), 0);
  ASSERT_EQ(cq_send(instance()->queue, &instance()->request_id), 0);
  const std::int32_t id = instance()->request_id;
  add_pending_work(typed(1, 2, "1.5"));
  add_pending_work(typed(1, 2, "2.5"));
  add_pending_work(typed(2, 3, "4"));
  // A request-done event with another id must leave the list, the cells and the open request as
  // they were.
  send(INTRAREQDONE, word(id + 1));
  EXPECT_EQ(cell(1, 2), ".");
  EXPECT_EQ(instance()->pending_count, 3);
  EXPECT_NE(instance()->queue.request, 0);
  const int beeps = tk_beep_count();
  send(INTRAREQDONE, word(id));
  EXPECT_EQ(cell(1, 2), "2.50") << "the later store wins";
  EXPECT_EQ(cell(2, 3), "4.00");
  EXPECT_EQ(tk_beep_count(), beeps);
  EXPECT_EQ(instance()->pending_count, 0);
  EXPECT_EQ(instance()->request_id, 0);
  EXPECT_EQ(instance()->queue.request, 0);
  EXPECT_FALSE(link::held());
}

TEST_F(EditorShell, ThePendingListGrowsPastItsFirstCapacity) {
  numbers_with_cases(1, 1);
  // The id is set by hand, without a queue request; a matching request-done event is enough to run
  // the list.
  instance()->request_id = 3;
  static const char* values[25] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                   "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};
  for (int i = 0; i < 25; ++i) add_pending_work(typed(1, 1, values[i]));
  EXPECT_EQ(instance()->pending_count, 25);
  EXPECT_EQ(instance()->pending_capacity, 30);
  send(INTRAREQDONE, word(3));
  EXPECT_EQ(instance()->pending_count, 0);
  EXPECT_EQ(cell(1, 1), "24.00");
}

TEST_F(EditorShell, ATypedValueThatDoesNotConvertBeepsAndLeavesTheCell) {
  numbers_with_cases(1, 1);
  instance()->request_id = 4;
  add_pending_work(typed(1, 1, "12"));
  add_pending_work(typed(1, 1, "abc"));
  // Cell 5, 9 lies outside the one variable and one case made above, so this item fails as the
  // text "abc" does. The 12 stored first survives both failures.
  add_pending_work(typed(5, 9, "1"));
  const int beeps = tk_beep_count();
  send(INTRAREQDONE, word(4));
  EXPECT_EQ(cell(1, 1), "12.00");
  EXPECT_EQ(tk_beep_count(), beeps + 2) << "the text that does not convert, the cell that does not exist";
}

TEST_F(EditorShell, MessagesShowTheirFrontEndString) {
  const int beeps = tk_beep_count();
  // Number 0 beeps without opening a box, while 12 beeps and shows string 2512.
  EXPECT_EQ(de_message(0), 0);
  EXPECT_EQ(tk_beep_count(), beeps + 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(de_message(12), 0);
  EXPECT_EQ(tk_beep_count(), beeps + 2);
  EXPECT_EQ(boxes, (std::vector<std::string>{"message 2512 The value is out of range."}));
}

TEST_F(EditorShell, ParsingTakesTheRangeKeywords) {
  TypeBlock number;
  // The parser trims and upper-cases the buffer in place, so the text is written again before each
  // call.
  char text[64] = " lo ";
  double v = 0;
  EXPECT_EQ(de_parse_value(1, number, text, sizeof text, &v), 1);
  EXPECT_EQ(v, std::nextafter(-DBL_MAX, 0.0));
  EXPECT_STREQ(text, "LO");
  std::strcpy(text, " lo ");
  // With 0 as the first argument the keyword is not accepted, and "lo" fails as a number.
  EXPECT_EQ(de_parse_value(0, number, text, sizeof text, &v), 0);
  std::strcpy(text, " hi ");
  EXPECT_EQ(de_parse_value(1, number, text, sizeof text, &v), 1);
  EXPECT_EQ(v, DBL_MAX);
  TypeBlock string{7, 4, 0, 1};
  std::strcpy(text, "abcd");
  EXPECT_EQ(de_parse_value(0, string, text, sizeof text, &v), 1);
  std::strcpy(text, "abcde");
  EXPECT_EQ(de_parse_value(0, string, text, sizeof text, &v), 0);
}

TEST_F(EditorShell, TheFileNameTakesNoMoreThanTheMessageHolds) {
  // A length that claims more than the message has.
  std::vector<std::uint8_t> d = word(200);
  d.push_back(3);
  for (char c : std::string("/tmp/t.sav")) d.push_back(static_cast<std::uint8_t>(c));
  send(INTRADEWRK, d);
  EXPECT_STREQ(instance()->file_name, "/tmp/t.sav");
  send(INTRANEWDATA);
  EXPECT_STREQ(instance()->file_name, "");
}

// The count takes in the main window too, so callers compare it with an earlier count. The list
// belongs to the caller and is freed here.
std::int32_t open_windows() {
  TK_SLIST list = _LIST_WINDOWS();
  const std::int32_t n = _SLIST_COUNT(list);
  _SLIST_FREE(list);
  return n;
}

TEST_F(EditorShell, ADialogOpensOnceAndFieldsAreCutToTheirLength) {
  static const TK_CONTROL_RES controls[] = {{TK_C_EDIT, 101, {10, 10, 30, 200}, "", 0}};
  static const TK_DIALOG_RES dialog{7101, "Probe", 220, 60, 1, controls};
  tk_register_dialog(&dialog);
  const std::int32_t before = open_windows();
  ASSERT_EQ(de_open_dialog(W_MODELESS, 7101, [](TK_WINDOW, TK_EVENT*) -> long { return 0; }, 0), 1);
  EXPECT_EQ(open_windows(), before + 1);
  TK_SLIST list = _LIST_WINDOWS();
  intptr_t opened = 0;
  // The dialog is found as the open window that is not the main one, since de_open_dialog returns
  // a status and not a handle.
  for (std::int32_t i = 0; i < _SLIST_COUNT(list); ++i) {
    intptr_t w = 0;
    _SLIST_GET(list, i, &w);
    if (w != main_) opened = w;
  }
  _SLIST_FREE(list);
  ASSERT_NE(opened, 0);
  const auto d = static_cast<TK_WINDOW>(opened);
  EXPECT_EQ(de_open_dialog(W_MODELESS, 7101, nullptr, d), 1);
  EXPECT_EQ(open_windows(), before + 1) << "an open dialog is not opened again";
  tk_set_text(tk_control_by_id(d, 101), "abcdefghij");
  char buffer[16];
  // The result is 0 when the text had to be cut, and the shortened text is written back to the
  // control. The second call therefore finds eight characters and returns 1.
  EXPECT_EQ(de_limit_text(d, 101, buffer, 8), 0);
  EXPECT_STREQ(buffer, "abcdefgh");
  char shown[16];
  tk_get_text(tk_control_by_id(d, 101), shown, sizeof shown);
  EXPECT_STREQ(shown, "abcdefgh");
  EXPECT_EQ(de_limit_text(d, 101, buffer, 8), 1);
}

TEST_F(EditorShell, TheErrorBoxFormatsItsNumber) {
  tk_register_string(1880, "Editor error %ld.");
  std::vector<std::string> seen;
  // The observer is a lambda without captures, so it reaches the local vector through this static
  // pointer. It is removed again before the vector goes out of scope.
  static std::vector<std::string>* into = nullptr;
  into = &seen;
  tk_set_box_observer([](const char* kind, const char*, const char* text) {
    into->push_back(std::string(kind) + " " + text);
  });
  const int beeps = tk_beep_count();
  de_error_box(5100);
  tk_set_box_observer(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"error Editor error 5100."}));
  EXPECT_EQ(tk_beep_count(), beeps + 1);
}

TEST_F(EditorShell, ExportsAnswerNothingForNothing) {
  EXPECT_EQ(_DEVFIND(""), 0);
  EXPECT_EQ(_DEVFIND(nullptr), 0);
  EXPECT_EQ(_DEIDOBS(0), 0);
  EXPECT_EQ(_DEIDOBS(-3), 0);
  char buffer[8];
  EXPECT_EQ(_DEGETVAL(1, 1, 8, buffer), 1);
  EXPECT_EQ(_RETURNDEMAINWINDOW(), main_);
}

}  // namespace
}  // namespace zevo::grid
