// The grid window on the headless toolkit's fixed metrics (characters 7
// pixels wide, lines 26 high, margins 6): the layout and row-header width,
// cell and header rectangles, scroll scaling, relative and absolute
// scrolling, the wheel, what the drawing log shows, and the list control.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/grid/list_control.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// A working file the test describes: widths by column (8 by default),
// texts by cell, and the calls the grid made.
class FakeSource final : public CellSource {
 public:
  std::map<std::int32_t, std::int32_t> widths;
  std::map<std::pair<std::int32_t, std::int32_t>, std::string> texts;
  std::int32_t alignment_of = 1;
  // Columns are numbered from 1, so the default of 0 makes no column fail.
  std::int32_t fail_text_at = 0;  // a column whose texts cannot be read
  std::vector<std::int32_t> filtered;
  int text_reads = 0;
  std::vector<std::string> views;

  bool name(std::int32_t column, std::string& name) override {
    // Reads the counts of the live instance, so the main window must exist before the grid asks
    // for a name. A column past the variables still succeeds, with the placeholder "var" that the
    // grey headers show.
    const EditorInstance* e = instance();
    name = column <= e->variable_count ? "V" + std::to_string(column) : "var";
    return true;
  }
  bool column_width(std::int32_t column, std::int32_t& characters) override {
    auto it = widths.find(column);
    characters = it == widths.end() ? 8 : it->second;
    return true;
  }
  bool alignment(std::int32_t, std::int32_t& alignment) override {
    alignment = alignment_of;
    return true;
  }
  bool cell_text(std::int32_t column, std::int32_t row, const char*& text) override {
    // Counted before the failure check, so a refused read counts too.
    ++text_reads;
    if (column == fail_text_at) return false;
    auto it = texts.find({column, row});
    // The caller gets a bare pointer, so the text is kept in a member; the pointer holds only
    // until the next call.
    held = it == texts.end() ? std::string() : it->second;
    text = held.c_str();
    return true;
  }
  void set_view(std::int32_t c1, std::int32_t c2, std::int32_t r1, std::int32_t r2) override {
    // Each range told by the grid is kept as one string, such as "1-9 1-17" for columns 1 to 9 and
    // rows 1 to 17, so that a test can compare the latest with back().
    views.push_back(std::to_string(c1) + "-" + std::to_string(c2) + " " + std::to_string(r1) + "-" +
                    std::to_string(r2));
  }
  bool filtered_out(std::int32_t row) override {
    for (std::int32_t r : filtered)
      if (r == row) return true;
    return false;
  }

 private:
  std::string held;
};

class GridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    tk_register_string(243, "Untitled");
    link::reset();
    // An instance left by an earlier test must be gone first, or the check below could pass on the
    // old one.
    forget_instance();
    // Set before the window is created, so that whatever the grid asks during creation and the
    // first paints is answered by the fake.
    set_cell_source(&source_);
    // The order is top, left, bottom, right: 480 high and 640 wide. tk_set_client_size below takes
    // the width first.
    TK_RCT r{0, 0, 480, 640};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, TK_WF_HSCROLL | TK_WF_VSCROLL, TK_EM_ALL,
                           [](TK_WINDOW w, TK_EVENT* ev) { return _UIEVMAIN(w, ev, nullptr); }, 0);
    tk_set_client_size(main_, 640, 480);
    settle();
    // The fixture does not make the instance itself: handling the window's events has to. Without
    // it e_ would be null and each test body would fail on it.
    ASSERT_NE(instance(), nullptr);
    e_ = instance();
  }
  void TearDown() override {
    // The source is a member of the fixture, so it is detached before the toolkit stops and before
    // the member is destroyed.
    set_cell_source(nullptr);
    tk_stop();
    forget_instance();
  }

  void settle() {
    // Handling one event can queue others, such as the paints after an invalidation, so the queue
    // is pumped a fixed number of times.
    for (int i = 0; i < 5; ++i) tk_pump(0);
  }
  // A working file of VARIABLES and CASES, laid out again.
  void file(std::int32_t variables, std::int32_t cases) {
    // Sets the counts straight on the instance. Nothing else tells the grid of them, so the layout
    // must be computed again before the panes are painted.
    e_->variable_count = e_->visible_variable_count = variables;
    e_->case_count = cases;
    lay_out(true);
    repaint_all();
  }
  void repaint_all() {
    // Each log is cleared before its pane is invalidated, so afterwards it holds the drawing of
    // this repaint and not that of earlier ones.
    for (TK_WINDOW w : {e_->edit_line.window, e_->column_header.window, e_->row_header.window, e_->cells.window}) {
      tk_clear_drawing_log(w);
      tk_invalidate_rect(w, nullptr);
    }
    settle();
  }
  static std::vector<std::string> log_of(TK_WINDOW w) {
    std::vector<char> buffer(1 << 20);
    const int n = tk_drawing_log(w, buffer.data(), static_cast<std::int32_t>(buffer.size()));
    std::vector<std::string> lines;
    // A negative result from the toolkit counts as an empty log.
    std::string text(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      // A last line without a newline is kept too: in "a\nb" the second search finds nothing, end
      // becomes 3 and "b" is taken; at is then 4, which ends the loop.
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  // Matches the start of a line only, so a test can leave out the font and colour that follow a
  // text.
  static bool has_line(const std::vector<std::string>& log, const std::string& start) {
    for (const std::string& l : log)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  // Gives an empty string when no line matches, so an equality check against it fails and shows
  // that nothing was found.
  static std::string first_line(const std::vector<std::string>& log, const std::string& start) {
    for (const std::string& l : log)
      if (l.rfind(start, 0) == 0) return l;
    return std::string();
  }
  // Hands the event straight to the main window's handler instead of queueing it; settle() then
  // lets the resulting paints run. POS matters to the thumb, and other kinds of scrolling leave it
  // at 0.
  void scroll(std::int16_t type, std::int16_t what, std::int16_t pos = 0) {
    TK_EVENT ev{};
    ev.type = type;
    ev.v.scroll.what = what;
    ev.v.scroll.pos = pos;
    _UIEVMAIN(main_, &ev, nullptr);
    settle();
  }

  FakeSource source_;
  TK_WINDOW main_ = 0;
  // Borrowed from instance() and never freed here; it is valid from the end of SetUp until
  // TearDown.
  EditorInstance* e_ = nullptr;
};

// Written as top, left, bottom, right, the order of the expected strings in these tests.
std::string rect(const TK_RCT& r) {
  return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
         std::to_string(r.right);
}

TEST_F(GridWindow, RowHeadersWidenWithTheDigitsOfTheCaseCount) {
  // The width is two margins of 6 and 7 pixels a digit, with room for at least three digits: 12 +
  // 21 = 33 up to 999, 12 + 28 = 40 for 1000, and 12 + 70 = 82 for the ten digits of 2147483647.
  struct Case {
    std::int32_t cases;
    int width;
  } cases[] = {{0, 33}, {999, 33}, {1000, 40}, {9999, 40}, {10000, 47}, {2147483647, 82}};
  for (const Case& c : cases) {
    file(3, c.cases);
    EXPECT_EQ(grid_row_header_width(), c.width) << c.cases;
    // The three panes must share this edge, or headers and cells would no longer line up.
    EXPECT_EQ(e_->cells.rct.left, c.width) << c.cases;
    EXPECT_EQ(e_->row_header.rct.right, c.width) << c.cases;
    EXPECT_EQ(e_->column_header.rct.left, c.width) << c.cases;
  }
}

TEST_F(GridWindow, PanesVisibleRangeAndRectangles) {
  file(3, 40);
  EXPECT_EQ(rect(e_->edit_line.rct), "0 0 26 639");
  EXPECT_EQ(rect(e_->column_header.rct), "26 33 52 639");
  EXPECT_EQ(rect(e_->cells.rct), "52 33 479 639");
  // 606 pixels of 68-pixel columns: the ninth reaches the edge; 427 / 26 rows.
  EXPECT_EQ(e_->grid->last_visible_column, 9);
  EXPECT_EQ(e_->grid->last_visible_row, 17);
  TK_RCT r{};
  // Rectangles are relative to their own pane: column 2 starts at 68 and row 3 at 2 * 26 = 52.
  EXPECT_EQ(grid_cell_rect(2, 3, r), 1);
  EXPECT_EQ(rect(r), "52 68 78 136");
  EXPECT_EQ(grid_header_rect(1, r), 1);
  EXPECT_EQ(rect(r), "0 0 26 68");
  // Three results are told apart: 1 for a cell in view, -1 for one outside the view, whose
  // rectangle is then put off the screen, and 0 for a column number that is refused.
  EXPECT_EQ(grid_cell_rect(10, 3, r), -1);
  EXPECT_EQ(rect(r), "-999 -999 -900 -900");
  EXPECT_EQ(grid_cell_rect(2, 18, r), -1);
  EXPECT_EQ(grid_cell_rect(100000, 1, r), 0);
  EXPECT_EQ(grid_header_rect(100000, r), 0);
  std::int32_t characters = 0, pixels = 0;
  EXPECT_EQ(grid_column_pixels(0, characters, pixels), 0);
  source_.widths[2] = 20;
  EXPECT_EQ(grid_column_pixels(2, characters, pixels), 1);
  EXPECT_EQ(characters, 20);
  // The pixels are those of the characters alone, 20 * 7, without the two margins that the
  // column's rectangle includes.
  EXPECT_EQ(pixels, 140);
  // Columns of 68 pixels: eight whole ones fit 606, so column 12 is the
  // rightmost whole one from 5; the page above row 20 starts at 4.
  source_.widths.clear();
  EXPECT_EQ(grid_left_for_right(12), 5);
  // Near the start there is less than a page before the given column or row, and the result stops
  // at 1.
  EXPECT_EQ(grid_left_for_right(3), 1);
  EXPECT_EQ(grid_top_for_bottom(20), 4);
  EXPECT_EQ(grid_top_for_bottom(5), 1);
  EXPECT_EQ(source_.views.back(), "1-9 1-17");
}

TEST_F(GridWindow, ScrollRangesAreHalvedIntoSixteenBits) {
  // The shift is the smallest that brings maximum - minimum down to 32767 or less. For 1 to 65537
  // the span is 65536; halved once it is 32768, still one too many, so the shift is 2 and the top
  // 16384.
  struct Case {
    std::int32_t minimum, maximum;
    std::int16_t shift, top;
  } cases[] = {{1, 1, 0, 0},         {1, 32768, 0, 32767},   {1, 65536, 1, 32767},
               {1, 65537, 2, 16384}, {0, 2147483647, 16, 32767}, {1, 70000, 2, 17499}};
  for (const Case& c : cases) {
    ScrollScale scale;
    scroll_set_range(main_, scale, VSCROLL, c.minimum, c.maximum);
    EXPECT_EQ(scale.shift, c.shift) << c.maximum;
    EXPECT_EQ(scale.origin, c.minimum);
    std::int16_t lo = -1, hi = -1, pos = -1;
    ASSERT_TRUE(tk_scroll_state(main_, VSCROLL, &lo, &hi, &pos));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, c.top) << c.maximum;
    // The maximum itself must land on the bar's last position, or the end of the data would seem
    // to be out of reach.
    scroll_set_position(main_, scale, VSCROLL, c.maximum);
    tk_scroll_state(main_, VSCROLL, &lo, &hi, &pos);
    EXPECT_EQ(pos, c.top);
  }
  ScrollScale scale{1, 2};
  // The way back from a thumb position: 16384 shifted left by 2 is 65536, and the origin 1 makes
  // it 65537.
  EXPECT_EQ(scroll_thumb_value(scale, VSCROLL, 16384), 65537);
}

TEST_F(GridWindow, ThumbAndPageDownThroughSeventyThousandCases) {
  file(3, 70000);
  EXPECT_EQ(e_->scroll_scale[1].shift, 2);
  scroll(E_VSCROLL, SC_THUMB, 16384);
  EXPECT_EQ(e_->grid->top_row, 65537);
  const std::int32_t last = e_->grid->last_visible_row;
  scroll(E_VSCROLL, SC_PAGE_DOWN);
  // Rows 65537 to 65553 show, the last only in part. The new top is the last whole row, 65552, so
  // one row stays in sight across the page.
  EXPECT_EQ(e_->grid->top_row, last - 1);
  // Page up: the page that ends at the first row (16 rows and a part show).
  scroll(E_VSCROLL, SC_PAGE_UP);
  EXPECT_EQ(e_->grid->top_row, last - 1 - 16);
  scroll(E_VSCROLL, SC_LINE_UP);
  EXPECT_EQ(e_->grid->top_row, last - 18);
  repaint_all();
  EXPECT_TRUE(has_line(log_of(e_->row_header.window), "text 6,17 \"" + std::to_string(last - 18) + "\""));
  std::int16_t lo, hi, pos;
  tk_scroll_state(main_, VSCROLL, &lo, &hi, &pos);
  EXPECT_EQ(hi, 17499);
  // Four rows share one thumb position at this shift: row 65535 gives 65534 >> 2 = 16383.
  EXPECT_EQ(pos, (last - 18 - 1) >> 2);
}

TEST_F(GridWindow, LineScrollsMoveThePixelsAndDrawOnlyTheUncoveredStrip) {
  file(20, 100);
  tk_clear_drawing_log(e_->cells.window);
  // The repaint in file() has read cells already, so the count starts again here.
  source_.text_reads = 0;
  scroll(E_VSCROLL, SC_LINE_DOWN);
  EXPECT_EQ(e_->grid->top_row, 2);
  const auto log = log_of(e_->cells.window);
  EXPECT_EQ(first_line(log, "scroll"), "scroll 0 0 427 606 by 0,-26");
  // The uncovered strip holds the rest of row 17 and row 18: only their
  // cells are read.
  EXPECT_EQ(source_.text_reads, 18);
  // On the horizontal bar the same code means one column to the right.
  scroll(E_HSCROLL, SC_LINE_DOWN);
  EXPECT_EQ(e_->grid->left_column, 2);
  EXPECT_TRUE(has_line(log_of(e_->column_header.window), "scroll 0 0 26 606 by -68,0"));
}

TEST_F(GridWindow, AWideLastColumnBecomesTheLeftColumn) {
  file(5, 10);
  // Column 3 is now 200 * 7 + 12 = 1412 pixels wide and starts at 136, so it runs past the pane's
  // edge and is the last visible one.
  source_.widths[3] = 200;
  lay_out(true);
  ASSERT_EQ(e_->grid->last_visible_column, 3);
  grid_scroll(kScrollRelative, 1, 0, false);
  // One step to the right skips column 2 and goes straight to the wide column, so that more of it
  // comes into view.
  EXPECT_EQ(e_->grid->left_column, 3);
  grid_scroll(kScrollAbsolute, 1, 1, false);
  // With the last argument true the selection counts too: its right column is 2, and the same step
  // stops there instead of at 3.
  e_->grid->selection[2] = 2;
  grid_scroll(kScrollRelative, 1, 0, true);
  EXPECT_EQ(e_->grid->left_column, 2);
}

TEST_F(GridWindow, TheWheelMovesThreeRowsAndShiftMovesThreeColumns) {
  file(20, 100);
  // The wheel arrives as a mouse-down event with a wheel button code. The cell pane and the row
  // headers both answer it, and the argument after the button is the shift key.
  tk_post_mouse(e_->cells.window, E_MOUSE_DOWN, 10, 10, TK_WHEEL_DOWN, 0, 0);
  settle();
  EXPECT_EQ(e_->grid->top_row, 4);
  tk_post_mouse(e_->row_header.window, E_MOUSE_DOWN, 10, 10, TK_WHEEL_UP, 0, 0);
  settle();
  EXPECT_EQ(e_->grid->top_row, 1);
  tk_post_mouse(e_->cells.window, E_MOUSE_DOWN, 10, 10, TK_WHEEL_DOWN, 1, 0);
  settle();
  EXPECT_EQ(e_->grid->left_column, 4);
  EXPECT_EQ(e_->grid->top_row, 1);
}

TEST_F(GridWindow, ColumnsAndRowsBeyondTheDataAreGrey) {
  file(2, 3);
  const auto headers = log_of(e_->column_header.window);

  // Names centred over the column, case numbers ending a margin short of
  // the row headers' edge.
  EXPECT_EQ(first_line(headers, "text 27,17"), "text 27,17 \"V1\" font DejaVu Sans/9/0 fore 07000000");
  EXPECT_EQ(first_line(headers, "text 159,17"), "text 159,17 \"var\" font DejaVu Sans/9/0 fore 09808080");
  const auto rows = log_of(e_->row_header.window);
  EXPECT_EQ(first_line(rows, "text 20,69"), "text 20,69 \"3\" font DejaVu Sans/9/0 fore 07000000");
  EXPECT_EQ(first_line(rows, "text 20,95"), "text 20,95 \"4\" font DejaVu Sans/9/0 fore 09808080");
}

TEST_F(GridWindow, CellTextsAreAlignedShortenedAndClipped) {
  file(3, 3);
  source_.texts[{1, 1}] = "12.5";     // right: 56 - 28
  source_.texts[{2, 1}] = "abcdefgh";  // exactly the column: drawn whole
  source_.texts[{3, 1}] = "abcdefghijk";
  source_.texts[{1, 2}] = "1234567890";
  repaint_all();
  const auto log = log_of(e_->cells.window);
  // The offset 28 is added to the margin of 6. The texts in columns 2 and 3 leave no room, so they
  // start at their column's margin: 68 + 6 = 74 and 136 + 6 = 142.
  EXPECT_TRUE(has_line(log, "text 34,17 \"12.5\""));
  EXPECT_TRUE(has_line(log, "text 74,17 \"abcdefgh\""));
  // As wide as the column at its character count: passed whole, the clip
  // cuts it at the column's margin.
  EXPECT_TRUE(has_line(log, "text 142,17 \"abcdefghijk\""));
  EXPECT_TRUE(has_line(log, "text 6,43 \"1234567890\""));
  EXPECT_EQ(grid_cell_shown(2, 1), "abcdefgh");
  EXPECT_EQ(grid_cell_shown(3, 1), "abcdefghijk");
  // Centred: half of the room left.
  source_.alignment_of = 2;
  repaint_all();
  // (56 - 28) / 2 = 14, and the margin makes it 20.
  EXPECT_TRUE(has_line(log_of(e_->cells.window), "text 20,17 \"12.5\""));
}

TEST_F(GridWindow, OnlyTheCurrentCellRedrawnShowsNoSelectionInversion) {
  file(3, 3);
  e_->grid->selection[2] = 2;  // columns 1-2 of row 1 selected
  repaint_all();
  auto log = log_of(e_->cells.window);
  EXPECT_TRUE(has_line(log, "rect 0 0 27 137"));
  // Mode 1 marks the inverting rectangle over the selection, which here covers columns 1 and 2 of
  // row 1.
  EXPECT_NE(first_line(log, "rect 0 0 27 137").find("mode 1"), std::string::npos);
  tk_clear_drawing_log(e_->cells.window);
  TK_RCT current{};
  grid_cell_rect(1, 1, current);
  tk_invalidate_rect(e_->cells.window, &current);
  settle();
  log = log_of(e_->cells.window);
  // An empty log would let the loop below pass without checking anything.
  EXPECT_FALSE(log.empty());
  for (const std::string& l : log) EXPECT_EQ(l.find("mode 1"), std::string::npos) << l;
}

TEST_F(GridWindow, AnUnreadableColumnEndsTheDrawingAndChangesNothing) {
  file(3, 3);
  source_.texts[{1, 1}] = "1";
  source_.texts[{3, 1}] = "3";
  source_.fail_text_at = 2;
  repaint_all();
  const auto log = log_of(e_->cells.window);
  EXPECT_TRUE(has_line(log, "text 55,17 \"1\""));
  // Column 3 can be read, but it comes after the failing column 2 and so must not be drawn.
  for (const std::string& l : log) EXPECT_EQ(l.find("\"3\""), std::string::npos) << l;
  EXPECT_EQ(e_->grid->left_column, 1);
  EXPECT_EQ(e_->grid->top_row, 1);
}

TEST_F(GridWindow, FilteredCasesAreCrossedInTheRowHeaders) {
  file(2, 3);
  source_.filtered = {2};
  repaint_all();
  const auto log = log_of(e_->row_header.window);
  // The diagonal of row 2's header, from lower left to upper right.
  EXPECT_TRUE(has_line(log, "line 1,51 32,27 pen 1/1/07000000"));
  EXPECT_FALSE(has_line(log, "line 1,25 32,1 pen 1/1/07000000"));
}

TEST_F(GridWindow, TheEditBarLabelNamesTheCurrentCell) {
  file(2, 3);
  e_->current_row = 3;
  e_->current_column = 2;
  repaint_all();
  // The label is the row, a colon and the variable's name padded with blanks to eight characters.
  EXPECT_TRUE(has_line(log_of(e_->edit_line.window), "text 6,17 \"3:V2      \""));
}

TEST(ListControl, AlignmentOffsets) {
  // An odd remainder is rounded down: (25 - 10) / 2 = 7. A text as wide as the cell or wider gets
  // 0, never a negative offset, and so does an unknown alignment such as 7.
  struct Case {
    std::int32_t width, text, alignment, want;
  } cases[] = {{25, 10, 2, 7}, {25, 10, 1, 15}, {25, 10, 0, 0}, {25, 30, 1, 0}, {25, 25, 2, 0}, {25, 10, 7, 0}};
  for (const Case& c : cases) EXPECT_EQ(alignment_offset(c.width, c.text, c.alignment), c.want);
}

// Needs the toolkit and a plain parent window but no editor instance, so only keys that leave the
// grid alone can be tried here.
class ListControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    TK_RCT r{0, 0, 300, 400};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, 0, TK_EM_ALL, [](TK_WINDOW, TK_EVENT*) { return 0L; }, 0);
    list_ = list_create(TK_RCT{0, 0, 40, 200}, main_, 900);
    ASSERT_NE(list_, 0);
  }
  void TearDown() override { tk_stop(); }
  void fill(int n) {
    const TK_SLIST entries = _SLIST_NEW();
    for (int i = 0; i < n; ++i) _SLIST_ADD(entries, -1, ("label " + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(de_dropdown_add(list_, entries), 1);
    // The string list stays the caller's after the call, so it is freed here while the control
    // keeps its entries.
    _SLIST_FREE(entries);
  }
  TK_WINDOW main_ = 0, list_ = 0;
};

TEST_F(ListControlTest, MeasuredOnCreationAndFilledAfresh) {
  EXPECT_EQ(list_metrics().entry_height, 15);
  EXPECT_EQ(list_metrics().frame_height, 25);
  EXPECT_EQ(list_metrics().inner_width, 200);
  // The two entries added for measuring are still in the list; the first fill clears them.
  EXPECT_EQ(tk_list_count(list_), 2);
  fill(3);
  EXPECT_EQ(tk_list_count(list_), 3);
}

TEST_F(ListControlTest, KeysMoveTheSelectionWithinTheEntries) {
  fill(3);
  list_select(list_, 1);
  EXPECT_EQ(list_key(list_, K_DOWN), 1);
  EXPECT_EQ(list_selected(list_), 2);
  // At the last entry the key still counts as handled, but the selection stays.
  EXPECT_EQ(list_key(list_, K_DOWN), 1);
  EXPECT_EQ(list_selected(list_), 2);
  EXPECT_EQ(list_key(list_, K_UP), 1);
  EXPECT_EQ(list_selected(list_), 1);
  EXPECT_EQ(list_key(list_, 'x'), 0);
}

TEST_F(ListControlTest, PlacedBesideTheCellAndCutToThePane) {
  fill(4);
  const TK_RCT pane{0, 0, 300, 400};
  struct Case {
    TK_RCT cell;
    const char* want;
  } cases[] = {
      {{26, 68, 52, 136}, "26 136 111 336"},   // room to the right
      {{26, 272, 52, 340}, "26 72 111 272"},   // near the right edge: on the left
      {{26, 0, 52, 390}, "52 0 137 200"},      // no room either side: below
      {{260, 68, 286, 136}, "215 136 300 336"},  // near the bottom: moved up
  };
  for (const Case& c : cases) EXPECT_EQ(rect(list_place(list_, pane, c.cell)), c.want);
  // A pane lower than the list: only the entries that fit, by the measured heights.
  fill(20);
  // Twenty entries would need 325 pixels. In 100 there is room for (100 - 25) / 15 = 5, and 5 * 15
  // + 25 fills the pane exactly.
  EXPECT_EQ(rect(list_place(list_, TK_RCT{0, 0, 100, 400}, TK_RCT{26, 68, 52, 136})), "0 136 100 336");
}

TEST_F(ListControlTest, TheListIsAsHighAsItsMeasuredEntries) {
  // A toolkit whose entries are 18 pixels high in a frame of 6: the list's
  // height follows the measures, not the first guesses of 15 and 25.
  const ListMetrics kept = list_metrics();
  list_metrics() = {18, 6, 200};
  fill(4);
  // 4 * 18 + 6 = 78, so the bottom is 104. In the pane of 50, (50 - 6) / 18 = 2 entries fit, which
  // gives 42.
  EXPECT_EQ(rect(list_place(list_, TK_RCT{0, 0, 300, 400}, TK_RCT{26, 68, 52, 136})), "26 136 104 336");
  EXPECT_EQ(rect(list_place(list_, TK_RCT{0, 0, 50, 400}, TK_RCT{26, 68, 52, 136})), "0 136 42 336");
  // The metrics are shared by the whole program and outlive the test, so they are put back for
  // those that follow.
  list_metrics() = kept;
}

TEST(ListHelpers, ScratchTextAndComparisons) {
  char* text = nullptr;
  EXPECT_EQ(scratch_text(-1, &text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(scratch_text(0, &text), 1);
  ASSERT_NE(text, nullptr);
  std::strcpy(text, "left over");
  char* again = nullptr;
  scratch_text(0, &again);
  // The block is reused and cleared, so a second request wipes what the first caller wrote.
  EXPECT_EQ(again, text);
  EXPECT_STREQ(again, "");
  release_scratch_text();
  // The texts differ in the fourth byte only, which counts at length 4 but not at 3.
  EXPECT_EQ(compare_n("abcX", "abcY", 3), 0);
  EXPECT_LT(compare_n("abcX", "abcY", 4), 0);
  EXPECT_GT(compare_n("b", "a", 1), 0);
}

}  // namespace
}  // namespace zevo::grid
