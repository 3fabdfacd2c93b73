// Moving the current cell and the selection with the keys, on the headless
// toolkit over a file of 4 variables and 10 cases with no data matrix: a
// table of start, key and the current cell and selection after it.
#include <gtest/gtest.h>

#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Drives the grid's keyboard handling on a real editor window under the headless toolkit and
// compares the resulting current cell and selection as one string. The fixture builds a fresh
// editor for each test, fakes the file's size through the instance's counts and lays out the
// panes. The table test calls grid_move_key directly, while the other two send character events
// through grid_key and also look at its return value, the pending flag and the beep count.
class Navigation : public ::testing::Test {
 protected:
  // The resets come before the window is made because the last drawn selection and similar state
  // are kept per process and would carry over from the test before. The counts must be set before
  // lay_out, which works on the instance that the pumped events have brought into being.
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    link::reset();
    forget_instance();
    grid_selection_reset();
    uice_reset();
    TK_RCT r{0, 0, 480, 640};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, TK_WF_HSCROLL | TK_WF_VSCROLL, TK_EM_ALL,
                           [](TK_WINDOW w, TK_EVENT* ev) { return _UIEVMAIN(w, ev, nullptr); }, 0);
    tk_set_client_size(main_, 640, 480);
    for (int i = 0; i < 5; ++i) tk_pump(0);
    ASSERT_NE(instance(), nullptr);
    e_ = instance();
    e_->variable_count = e_->visible_variable_count = 4;
    // Without a matrix grid_case_count falls back on this field, so row 10 is the last one that
    // Ctrl+Down or a whole column reaches.
    e_->case_count = 10;
    lay_out(true);
    // grid_set_current returns 0 and moves nothing while the list control is missing, so every
    // later expectation depends on it.
    ASSERT_NE(e_->grid->value_list, 0) << "the value-label list control is made with the window";
  }
  void TearDown() override {
    tk_stop();
    forget_instance();
  }
  // Gives "column,row left,top-right,bottom" and then the whole-column or whole-row flag, so "2,1
  // 2,1-2,10 columns" is current cell 2,1 with all ten rows of column 2 selected.
  std::string state() const {
    const std::int32_t* s = e_->grid->selection;
    return std::to_string(e_->current_column) + "," + std::to_string(e_->current_row) + " " + std::to_string(s[0]) +
           "," + std::to_string(s[1]) + "-" + std::to_string(s[2]) + "," + std::to_string(s[3]) +
           (e_->grid->whole_columns ? " columns" : "") + (e_->grid->whole_rows ? " rows" : "");
  }

  TK_WINDOW main_ = 0;
  EditorInstance* e_ = nullptr;
};

TEST_F(Navigation, KeysOnATable) {
  // Column 99999 is kLastGridColumn, so the first two rows check that Right and Tab stay put at
  // the edge of the grid, far beyond the 4 variables.
  struct Case {
    std::int32_t column, row;       // the current cell
    std::int32_t select[4];         // the selection set first (0: the current cell)
    std::int16_t key;
    bool shift, control;
    const char* expected;
  } cases[] = {
      {99999, 1, {0}, K_RIGHT, false, false, "99999,1 99999,1-99999,1"},
      {99999, 1, {0}, '\t', false, false, "99999,1 99999,1-99999,1"},
      {2, 3, {0}, K_RIGHT, false, false, "3,3 3,3-3,3"},
      {1, 3, {0}, K_LEFT, false, false, "1,3 1,3-1,3"},
      {2, 1, {0}, K_UP, false, false, "2,1 2,1-2,1"},
      {2, 3, {0}, K_DOWN, true, false, "2,3 2,3-2,4"},         // a one-row selection grows downwards
      {2, 4, {2, 3, 2, 4}, K_DOWN, true, false, "2,4 2,4-2,4"},  // last row current: the first row moves
      {2, 3, {0}, K_DOWN, false, true, "2,10 2,10-2,10"},
      {3, 3, {0}, K_HOME, false, false, "1,3 1,3-1,3"},
      {1, 3, {0}, K_END, false, false, "4,3 4,3-4,3"},
      {2, 3, {0}, K_LEND, false, false, "4,10 4,10-4,10"},
      {2, 3, {0}, K_LHOME, false, false, "1,1 1,1-1,1"},
      {2, 3, {0}, K_WRIGHT, false, false, "4,3 4,3-4,3"},
      {2, 3, {0}, ' ', true, false, "1,3 1,3-4,3 rows"},
      {2, 3, {0}, ' ', false, true, "2,1 2,1-2,10 columns"},
      {1, 3, {0}, K_BTAB, false, false, "1,3 1,3-1,3"},
      {3, 3, {0}, K_BTAB, false, false, "2,3 2,3-2,3"},
      {2, 3, {0}, K_NEXT, false, false, "2,3 2,3-2,3"},          // the view pages, the current cell stays
      {3, 7, {3, 7, 4, 8}, '\t', false, false, "4,7 3,7-4,8"},   // within the selection rightwards
      {4, 8, {3, 7, 4, 8}, '\t', false, false, "3,7 3,7-4,8"},   // from its last cell to its first
  };
  for (const Case& c : cases) {
    grid_set_current(c.column, c.row);
    // Columns count from 1, so a zero here can only mean that no selection was given.
    if (c.select[0])
      grid_select(1, c.select[0], c.select[1], c.select[2], c.select[3], 0);
    else
      grid_select(1, c.column, c.row, c.column, c.row, 0);
    e_->grid->entry_pending = 0;
    grid_move_key(c.key, c.shift, c.control);
    EXPECT_EQ(state(), c.expected) << "key " << c.key << " at " << c.column << "," << c.row;
  }
}

// Character 28 with Control shrinks the block 2,2-3,4 to the current cell 3,4. Character 31
// selects all 4 columns and 10 rows, leaves the current cell alone and sets neither whole-column
// nor whole-row flag, hence no suffix.
TEST_F(Navigation, ControlCharactersReduceOrSelectAll) {
  grid_set_current(3, 4);
  grid_select(1, 2, 2, 3, 4, 0);
  TK_EVENT ev{};
  ev.type = E_CHAR;
  ev.v.chr.ch = 28;
  ev.v.chr.control = 1;
  EXPECT_EQ(grid_key(e_->cells.window, ev), 0);
  EXPECT_EQ(state(), "3,4 3,4-3,4");
  ev.v.chr.ch = 31;
  EXPECT_EQ(grid_key(e_->cells.window, ev), 0);
  EXPECT_EQ(state(), "3,4 1,1-4,10");
}

// The type class in grid_key_allowed starts at 0, which is handled as a number: 'x' is refused
// with one beep and no pending entry, while 'e' is accepted because it can belong to an exponent.
TEST_F(Navigation, AKeyRefusedForANumberBeeps) {
  grid_set_current(1, 1);
  TK_EVENT ev{};
  ev.type = E_CHAR;
  ev.v.chr.ch = 'x';
  const int beeps = tk_beep_count();
  EXPECT_EQ(grid_key(e_->cells.window, ev), 0);
  EXPECT_EQ(tk_beep_count(), beeps + 1);
  EXPECT_EQ(e_->grid->entry_pending, 0);
  ev.v.chr.ch = 'e';
  EXPECT_EQ(grid_key(e_->cells.window, ev), 1);
  EXPECT_EQ(e_->grid->entry_pending, 1);
}

}  // namespace
}  // namespace zevo::grid
