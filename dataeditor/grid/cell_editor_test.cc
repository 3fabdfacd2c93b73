// The cell editor on the headless toolkit: loading selects the text, typing
// replaces it, overtype, Escape, the maximum length, the word steps and the
// keypad keys with Shift.
#include <gtest/gtest.h>

#include <string>

#include "dataeditor/grid/grid_entry.h"
#include "platform/toolkit/toolkit_driver.h"

namespace zevo::grid {
namespace {

// Drives the cell editor by handing it made-up E_CHAR events and reading back its text, selection,
// caret and result codes. The editor is reached through free functions and keeps its state between
// calls, so SetUp starts the headless toolkit, resets the editor and starts it in a new window
// before each test. The helpers key and type send input through uice_event; text and selection
// read the outcome. Tests load a text with uice_set_text before they send keys.
class CellEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    uice_reset();
    TK_RCT r{0, 0, 40, 400};
    win_ = _CREATE_WINDOW(W_DOC, &r, "", 0, 0, 0, TK_EM_ALL, [](TK_WINDOW, TK_EVENT*) -> long { return 0; }, 0);
    ASSERT_EQ(uice_start(win_, TK_RCT{2, 100, 38, 400}), 1);
  }
  void TearDown() override { tk_stop(); }

  int key(std::int16_t ch, bool shift = false, bool control = false, int mode = 1) {
    TK_EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = ch;
    ev.v.chr.shift = shift;
    ev.v.chr.control = control;
    return uice_event(ev, mode);
  }
  int type(const std::string& text, int mode = 1) {
    int last = 0;
    // The cast keeps bytes above 127 from turning negative where char is signed. Just the last
    // key's result is returned, so a refusal earlier in the string goes unseen.
    for (char c : text) last = key(static_cast<unsigned char>(c), false, false, mode);
    return last;
  }
  std::string text() {
    char buffer[kCellTextSize] = {};
    uice_get_text(buffer);
    return buffer;
  }
  std::pair<int, int> selection() {
    std::int16_t a = 0, c = 0;
    uice_get_selection(a, c);
    return {a, c};
  }

  TK_WINDOW win_ = 0;
};

TEST_F(CellEditorTest, LoadedTextIsSelectedAndTypingReplacesIt) {
  ASSERT_EQ(uice_set_text("123", true, 40), 1);
  EXPECT_EQ(selection(), std::make_pair(0, 3));
  // In mode 2 the first key that changes the loaded text answers 2 and the next one 1.
  EXPECT_EQ(key('4', false, false, 2), 2) << "the first change";
  EXPECT_EQ(text(), "4");
  EXPECT_EQ(key('5', false, false, 2), 1);
  EXPECT_EQ(text(), "45");
  EXPECT_EQ(key(27), 1);
  EXPECT_EQ(text(), "123") << "Escape restores the loaded text";
}

TEST_F(CellEditorTest, KeysOnATable) {
  struct Case {
    const char* loaded;
    std::vector<std::int16_t> keys;  // negative: with Shift
    const char* expected;
    // The caret is the moving end: Shift+keypad 4 twice from the end of "abc" leaves the anchor at
    // 3 and takes the caret to 1.
    int anchor, caret;
  } cases[] = {
      {"abc", {K_HOME, K_RIGHT, K_INS, 'x'}, "axc", 2, 2},          // overtype at position 1
      {"abc", {K_END, K_INS, 'x'}, "abcx", 4, 4},                   // overtype at the end appends
      {"abc", {K_END, 8}, "ab", 2, 2},                              // Backspace
      {"abc", {K_HOME, K_DEL}, "bc", 0, 0},                         // Delete
      {"abc", {K_END, -'4', -'4'}, "abc", 3, 1},                    // Shift+keypad 4 is Left
      {"one two", {K_HOME, K_WRIGHT}, "one two", 4, 4},             // next word start
      {"one two", {K_END, K_WLEFT}, "one two", 4, 4},               // word start before
      {"abc", {K_HOME, -K_END}, "abc", 0, 3},                       // Shift+End selects
      {"abc", {K_HOME, 'z'}, "zabc", 1, 1},                         // insert at the caret
  };
  for (const Case& c : cases) {
    // Each case needs a new start in insert mode: the last one expects 'z' to go in before "abc",
    // although earlier cases press K_INS.
    uice_reset();
    ASSERT_EQ(uice_start(win_, TK_RCT{2, 100, 38, 400}), 1);
    uice_set_text(c.loaded, true, 40);
    for (std::int16_t k : c.keys) key(static_cast<std::int16_t>(k < 0 ? -k : k), k < 0);
    EXPECT_EQ(text(), c.expected) << c.loaded;
    EXPECT_EQ(selection(), std::make_pair(c.anchor, c.caret)) << c.loaded << " -> " << c.expected;
  }
}

TEST_F(CellEditorTest, MaximumLengthBeepsAndRefuses) {
  uice_set_text("", true, 4);
  const int beeps = tk_beep_count();
  EXPECT_EQ(type("abcd"), 1);
  EXPECT_EQ(key('e'), 3);
  EXPECT_EQ(text(), "abcd");
  EXPECT_EQ(tk_beep_count(), beeps + 1);
  EXPECT_EQ(uice_insert_text("x"), 3);
  // An end past the four characters is answered with 7; 1 to 3 is accepted and covers "bc", the
  // end being exclusive.
  EXPECT_EQ(uice_select(0, 5), 7);
  EXPECT_EQ(uice_select(1, 3), 1);
  char selected[kCellTextSize];
  EXPECT_EQ(uice_get_selected_text(selected), 1);
  EXPECT_STREQ(selected, "bc");
  // The text is at its maximum of 4, yet this fits: two characters replace the two selected.
  EXPECT_EQ(uice_insert_text("XY"), 1);
  EXPECT_EQ(text(), "aXYd");
}

TEST_F(CellEditorTest, InactiveEditorAnswersZero) {
  uice_set_text("1", true, 40);
  EXPECT_EQ(uice_stop(), 1);
  EXPECT_EQ(key('2'), 0);
  // The editor is stopped and the buffer is null; the answer is 5, not the 0 a key gets.
  EXPECT_EQ(uice_get_text(nullptr), 5);
  EXPECT_EQ(uice_get_selected_text(nullptr), 5);
}

TEST_F(CellEditorTest, CaretFollowsTheTextWithoutASelection) {
  uice_set_text("12", true, 40);
  std::int16_t x = 0, y = 0;
  EXPECT_EQ(tk_caret(win_, &x, &y), 0) << "a selection hides the caret";
  key(K_END);
  EXPECT_EQ(tk_caret(win_, &x, &y), 1);
  // 100 is the left edge of the rectangle SetUp gave to uice_start.
  EXPECT_EQ(x, 100 + _WIN_GET_TEXT_WIDTH(win_, "12", 2));
}

}  // namespace
}  // namespace zevo::grid
