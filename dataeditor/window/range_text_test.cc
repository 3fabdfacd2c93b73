// The cell-range items of data requests and the text blocks they give, over
// a small file of three variables A, B, C and six cases.
#include "dataeditor/window/range_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/toolkit/toolkit_driver.h"

namespace zevo::grid {
namespace {

// Checks the parser alone, then parser and builder together, then the request record, against a
// file that exists only as small functions. This one supplies the counts and the name lookup, and
// the fixture supplies widths, names and cell texts with switches that make a chosen one fail or
// grow too long. The fixture's text() runs an item through both steps and gives either the block's
// text or the result code as a string, so that success and failure are compared in the same way.
RangeFile small_file() {
  RangeFile f;
  f.case_count = 6;
  f.variable_count = 3;
  f.find_variable = [](const char* name) {
    static const std::map<std::string, std::int32_t> names = {{"A", 1}, {"B", 2}, {"C", 3}};
    auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
  };
  return f;
}

TEST(CellRangeItems, FieldsChecksAndSwaps) {
  // The four numbers are compared only for items that succeed; in the failing rows they merely
  // fill the table.
  struct Case {
    const char* item;
    int result;
    std::int32_t first_case, last_case, first_variable, last_variable;
  } cases[] = {
      {nullptr, kRangeOk, 0, 6, 1, 3},
      {"the whole file", kRangeOk, 0, 6, 1, 3},
      {"[A A 3 3]", kRangeOk, 3, 3, 1, 1},
      {"[A B 5 2]", kRangeOk, 2, 5, 1, 2},
      {"before [B C 2 99] after", kRangeOk, 2, 6, 2, 3},
      {"[A C]", kRangeOk, 0, 6, 1, 3},
      {"[A C 4]", kRangeOk, 4, 6, 1, 3},
      {"[C A 1 2]", kRangeOk, 1, 2, 1, 3},
      {"[A C 0 0]", kRangeOk, 0, 0, 1, 3},
      {"[A C 7 7]", kRangeBadCase, 7, 0, 0, 0},
      {"[A C -1 2]", kRangeBadCase, 0, 0, 0, 0},
      {"[A C 1 -2]", kRangeBadCase, 0, 0, 0, 0},
      {"[A C x 2]", kRangeBadCase, 0, 0, 0, 0},
      {"[A C 1 99999999999]", kRangeBadCase, 0, 0, 0, 0},
      {"[A]", kRangeBadItem, 0, 0, 0, 0},
      {"[]", kRangeBadItem, 0, 0, 0, 0},
      {"[A  C]", kRangeBadItem, 0, 0, 0, 0},
      {"[ABCDEFGHIJK C]", kRangeBadItem, 0, 0, 0, 0},
      {"[A C 1 2 3]", kRangeBadItem, 0, 0, 0, 0},
      {"[A D 1 2]", kRangeNoVariable, 0, 0, 0, 0},
      {"[ABCDEFGHIJ C 1 2]", kRangeNoVariable, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CellRange r;
    const int result = parse_cell_range(c.item, small_file(), r);
    EXPECT_EQ(result, c.result) << (c.item ? c.item : "(null)");
    // The range may be partly filled after an error, so it is not looked at.
    if (result != kRangeOk) continue;
    EXPECT_EQ(r.first_case, c.first_case) << c.item;
    EXPECT_EQ(r.last_case, c.last_case) << c.item;
    EXPECT_EQ(r.first_variable, c.first_variable) << c.item;
    EXPECT_EQ(r.last_variable, c.last_variable) << c.item;
  }
}

class CellRangeText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tk_start("headless"), 0);
    cells_.display_width = [this](std::int32_t v, std::int32_t& w) {
      // A and B are 4 characters wide and C is 1; these widths decide the block's size, not the
      // length of the texts.
      w = v == 3 ? 1 : 4;
      return v != failing_width_;
    };
    cells_.name = [](std::int32_t v, const char*& text) {
      static const char* names[] = {"", "A", "B", "C"};
      text = names[v];
      return true;
    };
    cells_.cell_text = [this](std::int32_t v, std::int32_t k, const char*& text) {
      // Variable 2 in case 3 reads "b3". All cells share this one string, so each call overwrites
      // the text before it, and the builder must have copied that one by then.
      texts_ = std::string(1, static_cast<char>('a' + v - 1)) + std::to_string(k);
      if (v == 3) texts_ = long_cell_ ? std::string(40, 'x') : "c";
      text = texts_.c_str();
      // The text is set even when the call reports failure, so the builder has to heed the result
      // and not just the pointer.
      return k != failing_case_;
    };
  }
  void TearDown() override { tk_stop(); }

  // The block's text, or "(none)" with the result.
  std::string text(const char* item) {
    CellRange r;
    int result = parse_cell_range(item, small_file(), r);
    TK_GHANDLE block = 0;
    if (result == kRangeOk)
      result = build_range_text(r.first_case, r.first_variable, r.last_case, r.last_variable, cells_, &block);
    if (result != kRangeOk) return "(none " + std::to_string(result) + ")";
    std::string out(static_cast<const char*>(_GLOCK(block)));
    _GUNLOCK(block);
    // On success the block belongs to the caller, who frees it once the text is copied out.
    _GFREE(block);
    return out;
  }

  RangeCells cells_;
  std::string texts_;
  // The starting values match no variable and no row, so nothing fails until a test sets them.
  std::int32_t failing_width_ = 0, failing_case_ = -1;
  bool long_cell_ = false;
};

TEST_F(CellRangeText, BlocksOfTabsAndLines) {
  EXPECT_EQ(text("[A A 3 3]"), "a3") << "one cell, no line of names";
  EXPECT_EQ(text("[A B 5 2]"), "a2\tb2\r\na3\tb3\r\na4\tb4\r\na5\tb5");
  EXPECT_EQ(text(nullptr), "A\tB\tC\r\na1\tb1\tc\r\na2\tb2\tc\r\na3\tb3\tc\r\na4\tb4\tc\r\na5\tb5\tc\r\n"
                           "a6\tb6\tc");
  EXPECT_EQ(text("[B C 0 1]"), "B\tC\r\nb1\tc");
  // The 4 is kRangeBadCase from the parser; the builder is not reached.
  EXPECT_EQ(text("[A A 7 7]"), "(none 4)") << "a first case above the case count";
}

TEST_F(CellRangeText, FailuresGiveNoBlock) {
  long_cell_ = true;
  // The block has (9 + 3 + 1) * 6 + 33 = 111 bytes. Each row takes 48 with its 40 x's, so two rows
  // fit, and the third stops at its long cell: 102 + 42 + 1 is more than 111.
  EXPECT_EQ(text("[A C 1 6]"), "(none 2)") << "texts longer than their widths do not fit the block";
  long_cell_ = false;
  failing_case_ = 2;
  // Case 1 is already written when case 2 fails, so this takes the way out that gives back a
  // locked block.
  EXPECT_EQ(text("[A C 1 3]"), "(none 1)");
  failing_case_ = -1;
  failing_width_ = 2;
  // A missing width ends the builder before any block is allocated.
  EXPECT_EQ(text("[A C 1 3]"), "(none 1)");
  TK_GHANDLE block = 0;
  // The last variable lies before the first; the builder does not swap them as the parser does.
  EXPECT_EQ(build_range_text(1, 3, 1, 2, cells_, &block), kRangeTextFailed);
  EXPECT_EQ(block, 0u);
}

TEST_F(CellRangeText, ARequestIsAnsweredThroughItsProcedure) {
  // Without a data matrix there is no text: the request stays unanswered.
  static int calls = 0;
  std::uint8_t data[kDataRequestSize + 16] = {};
  const std::int32_t offset = kDataRequestSize;
  std::memcpy(data + 4, &offset, 4);
  const std::int16_t format = 1;
  std::memcpy(data + 8, &format, 2);
  // Ten bytes are the nine characters and the NUL that the request must find inside its data.
  std::memcpy(data + offset, "[A A 1 1]", 10);
  DataRequestAnswer answer = [](std::int16_t, TK_GHANDLE) { ++calls; };
  std::memcpy(data + 16, &answer, sizeof answer);
  // A value other than 0 shows that the flag is really written and not just left as it was.
  data[10] = 7;
  IntraEvent ev;
  ev.number = INTRADDEREQUEST;
  ev.data = data;
  ev.data_size = sizeof data;
  answer_data_request(ev);
  EXPECT_EQ(data[10], 0);
  EXPECT_EQ(calls, 0);
  // An item that does not end inside the data, a short record: nothing read.
  std::memset(data + offset, 'x', 16);
  // The 16 x's fill the data to its end, so the search for the NUL fails and the item is not used.
  answer_data_request(ev);
  // 12 bytes are fewer than the 24 of a request, so the function returns before it touches the
  // record.
  ev.data_size = 12;
  answer_data_request(ev);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zevo::grid
