// Stored token streams through the exported routines, on a workspace of
// their own: growth of the position table, reading past the end, stepping
// back, replacement, the replacement indirection, stacking a command, and
// failure for lack of memory leaving nothing allocated.
#include <vector>

#include "engine/command/command_test_support.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

// The vector owns the cells and INMEM formats them in the constructor, so a test gets its own
// workspace. free_cells reads the free count from cell 1; a count taken before a stream is built
// and compared after it is deleted shows whether all its memory came back.
struct Space {
  std::vector<std::int32_t> cells;
  explicit Space(std::int32_t n) : cells(static_cast<std::size_t>(n)) { INMEM(&n, w()); }
  std::int32_t* w() { return cells.data(); }
  std::int32_t free_cells() const { return cells[1]; }
};

// Fills the current-token record by hand, in place of a scan, because SSPUTS takes the token to
// store from that record and not from its arguments.
void set_token(std::int32_t type, std::int32_t code, std::string_view text, double value = 0,
               std::int32_t line = 1, std::int32_t column = 1) {
  CMNSYM.TYPE = type;
  CMNSYM.CODE = code;
  CMNSYM.VALUE = value;
  CMNSYM.LINE = line;
  CMNSYM.COLUMN = column;
  CMNSYM.NSEP = 0;
  CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
  blocks::set_text(CMASYM.TEXT, text);
  blocks::blank(CMASYM.TAG);
}

// Token i has text "T" plus i, and i as its value, line and column, so one read shows which
// position was reached. The stream is returned after SSENDS, ready to be read from T1.
std::int32_t build(Space& space, std::int32_t count) {
  std::int32_t s = 0;
  std::uint8_t fail = 1;
  SSTART(space.w(), &s, &fail);
  EXPECT_EQ(fail, 0);
  for (std::int32_t i = 1; i <= count; ++i) {
    set_token(3, 0, "T" + std::to_string(i), i, i, i);
    SSPUTS(space.w(), &s, &fail);
    EXPECT_EQ(fail, 0);
  }
  SSENDS(space.w(), &s);
  return s;
}

TEST(TokenStreams, The101stTokenGrowsTheTableAndEarlierTokensReadBack) {
  CMNSTK.MAXTOK = 255;
  CMNSTK.RPSTRM = 0;
  Space space(20000);
  const std::int32_t before = space.free_cells();
  std::int32_t s = build(space, 100);
  // The cell at s + 3 holds the table's capacity. 100 tokens fill the first table exactly, so the
  // put of T101 is the one that must enlarge it, to 200.
  EXPECT_EQ(space.cells[static_cast<std::size_t>(s + 3)], 100) << "capacity of the first table";
  std::uint8_t fail = 1;
  set_token(3, 0, "T101", 101, 101, 101);
  // This put follows the SSENDS made in build, so an ended stream can still take tokens at its
  // end. SSENDS is called again before the reads below.
  SSPUTS(space.w(), &s, &fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(space.cells[static_cast<std::size_t>(s + 3)], 200);
  EXPECT_EQ(SSIZE(space.w(), &s), 101);
  SSENDS(space.w(), &s);
  for (std::int32_t i = 1; i <= 101; ++i) {
    SSNXT1(space.w(), &s);
    EXPECT_EQ(current_token(), (Token{3, 0, "T" + std::to_string(i), double(i)}));
    EXPECT_EQ(CMNSYM.LINE, i);
    EXPECT_EQ(CMNSYM.POSITN, i);
  }
  SSNXT1(space.w(), &s);
  EXPECT_EQ(current_token().text, "T101") << "past the end: the last token again";
  EXPECT_EQ(space.cells[static_cast<std::size_t>(s + 1)], 101) << "read position stays at the last";
  // Position 0 stands before the first token, so the next sequential read returns T1.
  std::int32_t zero = 0;
  SSETPT(space.w(), &s, &zero);
  SSNXT1(space.w(), &s);
  EXPECT_EQ(current_token().text, "T1");
  SSDELS(space.w(), &s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(space.free_cells(), before) << "everything returned";
  SSDELS(space.w(), &s);
  EXPECT_EQ(s, 0);
}

// SSREPL writes the changed type, code and value over the token last read, but not its text: NAME
// becomes a number token with value 42 and still reads back as NAME. SSDIRS fetches it by
// position, which shows the change is in the stream and not just in the record.
TEST(TokenStreams, ReplaceKeepsTheStoredText) {
  CMNSTK.RPSTRM = 0;
  Space space(4000);
  std::int32_t s = 0;
  std::uint8_t fail = 1;
  SSTART(space.w(), &s, &fail);
  set_token(2, 0, "NAME");
  SSPUTS(space.w(), &s, &fail);
  SSENDS(space.w(), &s);
  SSNXT1(space.w(), &s);
  CMNSYM.TYPE = 3;
  CMNSYM.VALUE = 42;
  CMNSYM.CODE = 0;
  SSREPL(space.w(), &s);
  std::int32_t one = 1;
  SSDIRS(space.w(), &s, &one);
  EXPECT_EQ(current_token(), (Token{3, 0, "NAME", 42}));
  SSDELS(space.w(), &s);
}

TEST(TokenStreams, AReplacementReferenceReadsTheReplacementValue) {
  CMNSTK.RPSTRM = 0;
  Space space(4000);
  std::int32_t values = build(space, 6);
  std::int32_t s = 0;
  std::uint8_t fail = 1;
  SSTART(space.w(), &s, &fail);
  set_token(-2, 0, "REF", 0, 77, 7);
  SSPUTS(space.w(), &s, &fail);
  SSENDS(space.w(), &s);
  CMNSTK.RPSTRM = values;
  CMNSTK.RPSTRD = 3;
  CMNSTK.RPBASE = 2;
  SSNXT1(space.w(), &s);
  // Cleared before the streams are deleted, so no later read goes through a stream that no longer
  // exists.
  CMNSTK.RPSTRM = 0;
  EXPECT_EQ(current_token().text, "T5") << "token stride + base";
  EXPECT_EQ(CMNSYM.LINE, 77);
  EXPECT_EQ(CMNSYM.COLUMN, 7);
  SSDELS(space.w(), &s);
  SSDELS(space.w(), &values);
}

TEST(TokenStreams, LackOfMemoryLeavesTheStreamUnchanged) {
  CMNSTK.RPSTRM = 0;
  Space space(200);
  std::int32_t s = 0;
  std::uint8_t fail = 1;
  SSTART(space.w(), &s, &fail);
  ASSERT_EQ(fail, 0);
  std::int32_t put = 0;
  for (;;) {
    // Long texts use up the 200 cells after a few puts. The loop has no other exit than a failed
    // put, and the size must then equal the number of successful ones.
    set_token(4, 0, std::string(200, 'x'));
    SSPUTS(space.w(), &s, &fail);
    if (fail) break;
    ++put;
  }
  EXPECT_EQ(SSIZE(space.w(), &s), put);
  EXPECT_EQ(CMNSYM.POSITN, put);
  SSDELS(space.w(), &s);
}

TEST_F(CommandInputTest, StackStoresTheCommandNameFirstAndTheEndLast) {
  ScriptedFrontEnd fe;
  std::vector<Token> got;
  inside_session(fe, [&] {
    batch_input("COMPUTE X = 1 + 2\nLIST\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "COMPUTE");
    Space space(4000);
    std::int32_t s = 0;
    std::uint8_t list = 0, fail = 1;
    SSTACK(space.w(), &s, &list, &fail);
    ASSERT_EQ(fail, 0);
    for (std::int32_t i = 0, n = SSIZE(space.w(), &s); i < n; ++i) {
      SSNXT1(space.w(), &s);
      got.push_back(current_token());
    }
    SSDELS(space.w(), &s);
  });
  const std::vector<Token> expected = {{2, 0, "COMPUTE"}, {2, 0, "X"}, {5, 3, "="},
                                       {3, 0, "1", 1},    {5, 8, "+"}, {3, 0, "2", 2},
                                       {1, 0, " "}};
  EXPECT_EQ(got, expected);
}

TEST_F(CommandInputTest, APushedBackTokenIsTokenTwo) {
  ScriptedFrontEnd fe;
  std::vector<std::string> got;
  inside_session(fe, [&] {
    batch_input("RECODE A B\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "RECODE");
    std::uint8_t list = 0, fail = 1;
    SSNXT2(&list, w());
    // Marks A, just scanned by SSNXT2, as still to be read. SSTACK stores the command name first
    // and then receives A again, so A appears once, as token two.
    CMNSYM.AGAIN.set(true);
    Space space(4000);
    std::int32_t s = 0;
    SSTACK(space.w(), &s, &list, &fail);
    for (std::int32_t i = 0, n = SSIZE(space.w(), &s); i < n; ++i) {
      SSNXT1(space.w(), &s);
      got.push_back(current_token().text);
    }
    SSDELS(space.w(), &s);
  });
  EXPECT_EQ(got, (std::vector<std::string>{"RECODE", "A", "B", " "}));
}

TEST_F(CommandInputTest, QstackReportsLackOfMemoryAndSkipsTheCommand) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    std::string many = "LIST";
    // 20 lines of 8 names make 160 tokens, more than 300 cells can hold as a stream. After the
    // failure the handle must be 0, the free count unchanged and the reader already at DESC.
    for (int i = 0; i < 20; ++i) many += "\n A B C D E F G H";
    batch_input(many + "\nDESC\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    blocks::set_text(CMASYS.CMDNAM, "LIST");
    Space space(300);
    const std::int32_t before = space.free_cells();
    std::int32_t s = 0, level = 3;
    std::uint8_t list = 0;
    EXPECT_EQ(QSTACK(space.w(), &s, &list, &level), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(space.free_cells(), before) << "no half-built stream is left";
    EXPECT_EQ(command_word(), "DESC");
  });
  ASSERT_FALSE(capture.errors.empty());
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{6, 1, 3}));
}

}  // namespace
}  // namespace zevo::testing
