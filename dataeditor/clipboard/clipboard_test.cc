// The clipboard's text form: its counts of rows and columns, the reading of
// fields over LF and CR LF line ends, the cut of long fields, the tokens.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dataeditor/clipboard/clipboard.h"

namespace zevo::grid::clipboard {
namespace {

// Checks the parts of the clipboard code that need no window or data: counting and reading text,
// making tokens and walking a hand-made cell block. Each counting case pairs a text with the rows
// and columns expected of it. The reading tests go through a helper that collects the fields line
// by line, in the order the reader asks for: fields until none is left, then on to the next line.
struct Shape {
  const char* text;
  std::int32_t rows, columns;
};

TEST(ClipboardText, CountsEveryLineOverLfAndCrLf) {
  // Empty lines count as rows but add no columns, hence 2 and 0 for two bare line feeds.
  const Shape cases[] = {
      {"1.00\t2.00\n3.00\t4.00\n5.00\t6.00", 3, 2},
      {"1\t2\r\n3\t4\r\n5\t6\r\n7\t8\r\n", 4, 2},
      {"7\t8\n", 1, 2},
      {"5\n", 1, 1},
      {"5", 1, 1},
      {"a\tb\tc\nd", 2, 3},
      {"", 0, 0},
      {"\n\n", 2, 0},
  };
  for (const Shape& c : cases) {
    const TextShape s = count_text(c.text);
    EXPECT_EQ(s.rows, c.rows) << c.text;
    EXPECT_EQ(s.columns, c.columns) << c.text;
  }
}

std::vector<std::vector<std::string>> read_all(const std::string& text, std::int32_t rows) {
  TextReader r(text);
  std::vector<std::vector<std::string>> out;
  for (std::int32_t i = 0; i < rows; ++i) {
    std::vector<std::string> line;
    std::string f;
    while (r.next(f)) line.push_back(f);
    out.push_back(line);
    // Without this call the reader would go on answering false, as it stays at the end of the line
    // it finished.
    r.end_row();
  }
  return out;
}

TEST(ClipboardText, LineFeedsEndLinesAsCarriageReturnsDo) {
  const std::vector<std::vector<std::string>> want = {{"1", "2"}, {"3", "4"}};
  EXPECT_EQ(read_all("1\t2\n3\t4", 2), want);
  EXPECT_EQ(read_all("1\t2\r\n3\t4\r\n", 2), want);
}

TEST(ClipboardText, AShortLineLeavesTheRestEmpty) {
  const std::vector<std::vector<std::string>> want = {{"1"}, {"3", "4", "5"}};
  EXPECT_EQ(read_all("1\n3\t4\t5", 2), want);
}

TEST(ClipboardText, AFieldLongerThan255IsCutAndNoted) {
  // The 45 characters past the limit are dropped, not handed out as a further field, so the next
  // read gives "y".
  TextReader r(std::string(300, 'x') + "\ty");
  std::string f;
  ASSERT_TRUE(r.next(f));
  EXPECT_EQ(f, std::string(255, 'x'));
  EXPECT_TRUE(r.cut());
  ASSERT_TRUE(r.next(f));
  EXPECT_EQ(f, "y");
  TextReader short_one("abc");
  ASSERT_TRUE(short_one.next(f));
  EXPECT_FALSE(short_one.cut());
}

TEST(ClipboardText, RewindStartsAgain) {
  TextReader r("7\t8\n");
  std::string f;
  ASSERT_TRUE(r.next(f));
  r.rewind();
  ASSERT_TRUE(r.next(f));
  EXPECT_EQ(f, "7");
}

TEST(ClipboardTokens, EachCopyHasItsOwnTokenWithTheProcessId) {
  const std::uint64_t a = next_token(), b = next_token();
  EXPECT_NE(a, b);
  EXPECT_EQ(a >> 32, b >> 32);
  EXPECT_EQ(static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(getpid()));
}

TEST(ClipboardBlocks, ReadsValuesRowByRow) {
  SavedBlock b;
  b.rows = 1;
  b.columns = 2;
  // 4 bytes of total, then 2 + 3 for "abc" and 2 + 1 for "z" make 12, stored low byte first.
  b.cells = {12, 0, 0, 0, 3, 0, 'a', 'b', 'c', 1, 0, 'z'};
  BlockReader r(b);
  const std::uint8_t* v = nullptr;
  std::int32_t n = 0, column = 0;
  ASSERT_TRUE(r.next(v, n, column));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(column, 0);
  ASSERT_TRUE(r.next(v, n, column));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(*v, 'z');
  // The position is now 12, the size of the block, so no further length fits.
  EXPECT_FALSE(r.next(v, n, column));
}

}  // namespace
}  // namespace zevo::grid::clipboard
