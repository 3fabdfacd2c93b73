// Saved blocks of a small working file: the cell block's layout and size,
// the two forms Copy puts on the clipboard, and a private record that is
// not this copy's.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/window_seams.h"
#include "dataeditor/window/window_test_fixture.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Runs the saved-block code against a live working file. The fixture opens an editor window,
// builds two numeric variables with three cases, and releases the kept copy before the window is
// torn down, so no test sees the copy of another. The tests take snapshots and check their bytes,
// or copy a selection and read back both clipboard forms. The last one watches the status pane
// through a sink.
class Blocks : public WindowTest {
 protected:
  // Numeric A and B (F8.2) holding 1 .. 6 in 3 cases, row by row.
  void SetUp() override {
    WindowTest::SetUp();
    send(INTRANEWDATA);
    ASSERT_NE(matrix::the_view(), nullptr);
    const char* names[] = {"A", "B"};
    for (std::int32_t v = 0; v < 2; ++v) {
      add_variable(names[v], v + 1, 0);
      ASSERT_EQ(manager::fdm_log_insert_variable(matrix::the_view(), v + 1, 0), 0);
    }
    for (std::int32_t n = 1; n <= 3; ++n) ASSERT_EQ(window_seam::insert_case(n), 0);
    double x = 1;
    // Counts up across each row, so row r, column c holds 2(r-1)+c; row 2, column 1 holds 3. A
    // block laid out column by column would show up as values out of order.
    for (std::int32_t r = 1; r <= 3; ++r)
      for (std::int32_t c = 1; c <= 2; ++c, ++x) ASSERT_TRUE(window_seam::put_cell(c, r, &x));
    sent();
  }
  void TearDown() override {
    clipboard::de_release_copy();
    WindowTest::TearDown();
  }
  static std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
};

TEST_F(Blocks, ThreeRowsOfTwoNumbersMakeA64ByteCellBlock) {
  clipboard::Selection s{1, 1, 2, 3, 0, 0};
  auto b = clipboard::de_snapshot(s);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rows, 3);
  EXPECT_EQ(b->columns, 2);
  EXPECT_EQ(b->whole_columns, 1);
  EXPECT_EQ(b->case_count, 3);
  EXPECT_EQ(b->variable_count, 2);
  ASSERT_EQ(b->cells.size(), 64u);  // 4 + 3 x (2 + 8 + 2 + 8)
  std::uint32_t total = 0;
  std::memcpy(&total, b->cells.data(), 4);
  EXPECT_EQ(total, 64u);
  const std::uint8_t* at = b->cells.data() + 4;
  // Each step of 10 bytes passes one 2-byte length and one 8-byte number, so the i-th entry in row
  // order must hold i.
  for (int i = 1; i <= 6; ++i, at += 10) {
    EXPECT_EQ(u16(at), 8);
    double v = 0;
    std::memcpy(&v, at + 2, 8);
    EXPECT_EQ(v, i);
  }
  ASSERT_EQ(b->descriptors.size(), 2u);
  EXPECT_STREQ(b->descriptors[1].record.name, "B");
  EXPECT_EQ(b->descriptors[1].record.label, nullptr) << "the label is the descriptor's own string";
}

TEST_F(Blocks, ASelectionBeyondTheDataSavesThePartWithin) {
  // Columns 2..5 and rows 3..9 shrink to column 2, row 3 of the 2 by 3 data, which leaves one
  // number: 4 + 2 + 8 = 14 bytes.
  auto b = clipboard::de_snapshot({2, 3, 5, 9, 0, 0});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rows, 1);
  EXPECT_EQ(b->columns, 1);
  EXPECT_EQ(b->cells.size(), 14u);
  // A first column past the last variable gives a block of no columns, not null; null is kept for
  // failure.
  EXPECT_EQ(clipboard::de_snapshot({4, 1, 5, 2, 0, 0})->columns, 0);
}

TEST_F(Blocks, CopyPutsTheTextAndARecordNamingTheKeptBlock) {
  ASSERT_EQ(clipboard::de_copy({1, 1, 2, 3, 0, 0}), 0);
  char text[100] = {};
  // Six texts of 4 characters, 3 tabs and 2 line feeds make 29; a final line end would make it 30.
  ASSERT_EQ(hub_clipboard_get_text(text, sizeof text), 29);
  EXPECT_STREQ(text, "1.00\t2.00\n3.00\t4.00\n5.00\t6.00");
  clipboard::PrivateRecord r;
  ASSERT_EQ(tk_clipboard_get(CB_APPL, clipboard::kPrivateFormat, &r, sizeof r),
            static_cast<std::int32_t>(sizeof r));
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(r.columns, 2);
  // The token's high half is the process id, the low half the counter.
  EXPECT_EQ(static_cast<std::uint32_t>(r.token >> 32), static_cast<std::uint32_t>(getpid()));
  EXPECT_TRUE(clipboard::clipboard_is_ours());
  const std::uint64_t first = r.token;
  ASSERT_EQ(clipboard::de_copy({1, 1, 1, 1, 0, 0}), 0);
  tk_clipboard_get(CB_APPL, clipboard::kPrivateFormat, &r, sizeof r);
  EXPECT_NE(r.token, first) << "two copies in one second keep apart";
  EXPECT_EQ(clipboard::kept_block()->rows, 1);
}

TEST_F(Blocks, ARecordOfAnotherEditorIsNotOurs) {
  ASSERT_EQ(clipboard::de_copy({1, 1, 2, 3, 0, 0}), 0);
  clipboard::PrivateRecord other;
  tk_clipboard_get(CB_APPL, clipboard::kPrivateFormat, &other, sizeof other);
  // Flips only bits of the process id half, so the match must fail even though the counter is
  // equal.
  other.token ^= 0xFFFFull << 32;  // the same counter in another process
  ASSERT_EQ(tk_clipboard_put(CB_APPL, clipboard::kPrivateFormat, &other, sizeof other), 1);
  EXPECT_FALSE(clipboard::clipboard_is_ours());
  EXPECT_TRUE(clipboard::clipboard_has_data()) << "its text is pasted";
}

// The status pane names every 20th row of a long copy (in the text "Case
// %ld" where the front end gives no text 1881), and is emptied at the end.
TEST_F(Blocks, TheProgressTextNamesEveryTwentiethRow) {
  std::vector<std::string> shown;
  link::set_status_sink([&](std::int32_t, const std::string& text) { shown.push_back(text); });
  // Rows 21 and 39 are no multiples of 20 and must leave "Case 20" standing; row 0 empties the
  // pane.
  for (std::int32_t row : {20, 21, 39, 40, 1234560, 0}) {
    clipboard::de_progress(row);
    link_status_update();
  }
  // The sink refers to the local list, so it is taken off before the list goes out of scope.
  link::set_status_sink(nullptr);
  const std::vector<std::string> want = {"Case 20", "Case 20", "Case 20", "Case 40", "Case 1234560", ""};
  EXPECT_EQ(shown, want);
}

}  // namespace
}  // namespace zevo::grid
