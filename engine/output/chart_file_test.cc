// The chart file, chart objects and character plots through their exported
// routines: the file's bytes, the limit rows, ids past 999, the table that
// grows, pieces larger than the write buffer, and points off the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/memory/workspace.h"
#include "zevo/charts.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

using kernel::ReportedError;

// Drives the chart file, its objects and the character plots through their exported routines, on a
// small workspace held in a vector. A test usually begins a file, creates objects, ends it, and
// then checks the returned bytes, the captured errors or the shared blocks. Those blocks outlive a
// test, so the fixture runs XYINIT before and after each one. The axis scale test at the end needs
// no workspace and stands outside the fixture.
class ChartFileTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    cells.assign(40000, 0);
    std::int32_t n = 40000;
    INMEM(&n, cells.data());
    XYINIT(w());
    // The plot tests expect these characters: a dash for horizontal lines, a bar for vertical ones
    // and a plus for corners and ticks.
    std::memcpy(CMNBOX.BOX, "-|+++++++++", 11);
  }
  void TearDown() override {
    XYINIT(w());
    ListingTest::TearDown();
  }
  std::int32_t* w() { return cells.data(); }
  // The second cell of the workspace serves as the count of free cells; tests compare it before
  // and after to find leaks.
  std::int32_t free_cells() const { return cells[1]; }

  // n is the number of entries the object table starts with. The result is the OK flag, which is
  // also true when no file was wanted, so a test that cares must look at FILEON.
  bool begin(std::int32_t n = 5) {
    std::uint8_t ok = 0;
    XYBEG(w(), &n, &ok);
    return ok != 0;
  }
  std::int32_t object(std::int32_t kind = 1) {
    std::int32_t id = 0, a = 7, b = 8;
    XYIDNW(&id, &a, &b, &kind, w());
    return id;
  }
  // Ends the file and returns its bytes (empty when it was deleted).
  std::string finish() {
    // The handle is taken before XYENDF, and the name is asked for afterwards, when the file is
    // closed and complete.
    const std::int32_t handle = CMNHIR.HANDLE;
    XYENDF(w());
    if (handle < 1) return {};
    std::int32_t h = handle;
    char name[8];
    FINFO2(&h, name);
    std::string path(CMNIO.FNAME, sizeof CMNIO.FNAME);
    // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // path is erased.
    path.erase(path.find_last_not_of(' ') + 1);
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
  }

  std::vector<std::int32_t> cells;
};

std::int32_t int_at(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  // The step through unsigned char matters: a byte of 0x80 or more would otherwise be
  // sign-extended and spoil the higher bytes.
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

TEST_F(ChartFileTest, AGrownTableIsFreedOnceAndWhole) {
  const std::int32_t before = free_cells();
  kernel::ErrorCapture errors;
  // The table starts with two entries and is then grown to ten, so that it has to cope with a new
  // size while an object is already in it.
  ASSERT_TRUE(begin(2));
  std::int32_t id = object();
  std::int32_t ten = 10, value = 0;
  std::uint8_t ok = 0, notfound = 1, fail = 1;
  XYKCIB(w(), &ten, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CMNXY.TABSAV, CMNXY.TABLE) << "the file's table is where it lives now";
  // XYPCIB gets a copy of the index, so TABSAV stays as it was for XYENDF, which frees the table
  // through it.
  std::int32_t index = CMNXY.TABSAV;
  XYPCIB(&index, w(), &fail);
  EXPECT_FALSE(fail);
  EXPECT_EQ(CMNXY.NENT, 10) << "the count word follows the new size";
  std::int32_t j = 4;
  XYQCIB(&id, &j, &value, &notfound, w());
  EXPECT_FALSE(notfound);
  EXPECT_EQ(value, 1) << "the entry moved with the table";
  XYENDF(w());
  // Only the 2-cell node of the closing chain (FCLCHN) stays until the next
  // transformation reset.
  EXPECT_EQ(free_cells(), before - 2) << "the grown table went back whole";
  EXPECT_TRUE(errors.errors.empty()) << "and was not freed twice";
}

TEST_F(ChartFileTest, LimitRowsGiveObjectsUp) {
  struct Case {
    // A word over its limit leaves the object with minus the word number as its state, and the
    // message is 19150 plus that number: word 6 gives -6 and 19156, word 19 gives -19 and 19169.
    std::int32_t profile, kind, word, value, state, message;
  };
  const Case cases[] = {
      {2, 1, 6, 2, 1, 0},        // the start profile: no row applies
      {1, 1, 6, 2, -6, 19156},   // kind 1 has at most 1 series
      {1, 4, 19, 240, 1, 0},     // kind 4: word 19 up to 240
      {1, 4, 19, 241, -19, 19169},
  };
  for (const Case& c : cases) {
    // The profile is set before the file begins, because begin_chart_file writes HDRW3 into the
    // header.
    CMNHIR.HDRW3 = c.profile;
    kernel::ErrorCapture errors;
    ASSERT_TRUE(begin());
    std::int32_t id = object(c.kind), j = c.word, v = c.value;
    XYSCIB(&id, &j, &v, w());
    EXPECT_EQ(XYENDC(&id, w()), c.state) << c.kind << " word " << c.word << " = " << c.value;
    const std::vector<ReportedError> expected =
        c.message ? std::vector<ReportedError>{{c.message, 1, 2}} : std::vector<ReportedError>{};
    EXPECT_EQ(errors.errors, expected);
    std::int32_t status = 0;
    // A file is being written, so setting 1 alone does not ask for character charts; a yes has to
    // come from the state of this object.
    CMNHIR.LOWRES = 1;
    EXPECT_EQ(QXYLOR(&id, &status, w()) != 0, c.state < 0) << "AUTO: a character chart for what was given up";
    XYENDF(w());
  }
  CMNHIR.HDRW3 = 2;
  ASSERT_TRUE(begin());
  std::int32_t id = object(), reason = -30;
  std::uint8_t no = 0;
  XYKILC(&id, &reason, &no, w());
  std::int32_t status = 0;
  EXPECT_FALSE(QXYLOR(&id, &status, w())) << "never for reason -30";
  EXPECT_EQ(status, -30);
  XYENDF(w());
}

TEST_F(ChartFileTest, PiecesLargerThanTheBufferAndTheFlushAt128) {
  ASSERT_TRUE(begin());
  const std::int32_t id = object();
  std::string long_text(600, 'a');
  long_text[599] = 'z';
  std::int32_t len = 600, code = 999, legend = 160, one = 1;
  std::int32_t id_copy = id;
  XY2STR(&id_copy, &one, long_text.data(), len, &len, &code);
  XY2STR(&id_copy, &one, long_text.data(), len, &len, &legend);
  std::int32_t state = XYENDC(&id_copy, w());
  EXPECT_EQ(state, 1);
  const std::string bytes = finish();
  ASSERT_GT(bytes.size(), 700u);
  // Records after the six opening ones: 999 with all 600 characters, 160 cut to 40.
  std::size_t at = 16;
  for (int k = 0; k < 6; ++k) at += 12 + static_cast<std::size_t>(int_at(bytes, at + 8));
  EXPECT_EQ(int_at(bytes, at), 999);
  // The payload is a 4-byte integer, 600 characters and the zero byte, 605 in all; the text
  // therefore starts 12 + 4 = 16 bytes into the record.
  EXPECT_EQ(int_at(bytes, at + 8), 4 + 601);
  EXPECT_EQ(bytes.substr(at + 16, 600), long_text);
  at += 12 + 605;
  EXPECT_EQ(int_at(bytes, at), 160);
  // 40 characters and the zero byte: the cut agrees with SHTLIM, which XYINIT sets to 40.
  EXPECT_EQ(int_at(bytes, at + 8), 4 + 41);

  // 125 bytes held and a value of 4: the file is as without the buffer.
  ASSERT_TRUE(begin());
  // XYBWRI drops bytes while CURID is not a valid id, so the new object is made current first.
  CMNXY.CURID = object();
  std::int32_t flush = 0;
  // The count of 0 flushes what the header and the object left in the buffer, so the 125 bytes
  // start at position 1.
  XYBWRI(nullptr, &flush);
  std::string filler(125, 'x');
  std::int32_t n = 125;
  XYBWRI(filler.data(), &n);
  EXPECT_EQ(CMNXY.BUFPOS, 126);
  std::int32_t value = 0x01020304;
  XYWLIN(&value);
  // 126 + 4 = 130 is past 129, so the buffer is emptied and the value takes places 1 to 4.
  EXPECT_EQ(CMNXY.BUFPOS, 5) << "the 125 bytes went first";
}

TEST_F(ChartFileTest, IdsPast999AndHighResolutionOff) {
  // With 998 objects counted, the file's first id is 999, the last valid one; the next requests
  // both get 1000 and share one message.
  CMNHIR.COUNT = 998;
  kernel::ErrorCapture errors;
  ASSERT_TRUE(begin());
  EXPECT_EQ(object(), 999);
  EXPECT_EQ(object(), 1000);
  EXPECT_EQ(object(), 1000);
  EXPECT_EQ(errors.errors, (std::vector<ReportedError>{{19191, 1, 2}})) << "once per file";
  XYENDF(w());
  EXPECT_TRUE(begin()) << "999 objects in the session: OK and no file";
  EXPECT_FALSE(CMNXY.FILEON);

  // The count goes back to 0, so that HIGHRS being off is the one reason left for having no file.
  CMNHIR.COUNT = 0;
  CMNHIR.HIGHRS.set(false);
  EXPECT_TRUE(begin());
  EXPECT_FALSE(CMNXY.FILEON);
  EXPECT_FALSE(CMNHIR.OPEN);
  for (std::int32_t lowres : {0, 1, 2}) {
    CMNHIR.LOWRES = lowres;
    // FILEON is off here, so setting 1 answers yes just as setting 2 does.
    EXPECT_EQ(QXYLOW() != 0, lowres >= 1);
  }
}

TEST_F(ChartFileTest, AFileWithOnlyAbandonedObjectsIsDeleted) {
  ASSERT_TRUE(begin());
  std::int32_t id = object(), reason = -5;
  std::uint8_t no = 0;
  XYKILC(&id, &reason, &no, w());
  EXPECT_EQ(XYENDC(&id, w()), -5);
  EXPECT_TRUE(finish().empty());
  // WROTE follows the number of ids given out, not the fate of the file, so it is set although the
  // file was deleted.
  EXPECT_TRUE(CMNHIR.WROTE) << "an id was given out";
}

TEST_F(ChartFileTest, PointsOffTheGridAndJoinsCutAtItsEdge) {
  double xa = 20, x0 = 1, y0 = 10, yb = 1, xstep = 1, ystep = 1;
  std::int32_t xdiv = 5, ydiv = 5, ncols = 40, nrows = 10;
  std::int32_t p = LCHNEW(w(), &xa, &x0, &y0, &yb, &xdiv, &ydiv, &xstep, &ystep, &ncols, &nrows);
  ASSERT_GT(p, 0);
  memory::Cells ws(w());
  const std::int32_t nc = static_cast<std::int32_t>(ws.real(p + 2));
  const auto cell = [&](std::int32_t row, std::int32_t col) {
    // The characters start 17 cells of 8 bytes after p, with nc characters to a row. Rows and
    // columns count from 1, so row 2 lies nc bytes further on.
    return static_cast<char>(ws.byte(static_cast<std::int64_t>(p + 17) * 8 + (row - 1) * nc + col));
  };
  std::int32_t code = 1;
  // The join of the edge cases: (row 5, col 3) to (row 2, col 8).
  double x = 3, y = 6;
  LCHPNT(w(), &p, &code, &x, &y, "*", 1, "+", 1);
  x = 8;
  y = 9;
  LCHPNT(w(), &p, &code, &x, &y, "*", 1, "+", 1);
  // The join runs along row 5 to the new point's column, turns there with a plus, and goes up
  // column 8 to the new point.
  EXPECT_EQ(std::string({cell(5, 3), cell(5, 4), cell(5, 7), cell(5, 8), cell(4, 8), cell(3, 8), cell(2, 8)}),
            "*--+||*");
  // Far off the axes, then back: only cells inside are written.
  for (double far : {1e12, -1e12, double(INFINITY), double(NAN)}) {
    x = far;
    y = -far;
    LCHPNT(w(), &p, &code, &x, &y, "*", 1, "+", 1);
    x = 2;
    y = 2;
    LCHPNT(w(), &p, &code, &x, &y, "*", 1, "+", 1);
  }
  EXPECT_EQ(cell(9, 2), '*');
  const std::int32_t before = free_cells();
  LCHDEL(w(), &p);
  EXPECT_EQ(p, 0);
  EXPECT_GT(free_cells(), before);
}

TEST_F(ChartFileTest, TickColumnsFollowTheStepIndexOfTheLeftColumn) {
  struct Case {
    double x0;
    std::vector<std::size_t> ticks, labels;
    std::vector<std::string> texts;
  } cases[] = {
      // k0 7: the first tick at step index 10, column 15; labels every second tick.
      {7, {15, 20, 25, 30, 35}, {15, 25, 35}, {"10", "20", "30"}},
      // k0 below 0: ticks and labels from column 12 whatever the remainder.
      {-3, {12, 17, 22, 27, 32, 37}, {12, 22, 32}, {"-3", "7", "17"}},
  };
  for (const Case& c : cases) {
    // Column 12 is the first of the plot and stands for x0, so x0 + 28 falls in column 40. For x0
    // 7 the value 10 is three steps on, in column 15.
    double xa = c.x0 + 28, x0 = c.x0, y0 = 4, yb = 0, xstep = 1, ystep = 1;
    std::int32_t xdiv = 5, ydiv = 2, ncols = 40, nrows = 5;
    std::int32_t p = LCHNEW(w(), &xa, &x0, &y0, &yb, &xdiv, &ydiv, &xstep, &ystep, &ncols, &nrows);
    ASSERT_GT(p, 0);
    // The mark is taken just before printing, so records_since returns the lines of this plot and
    // not those of the case before.
    const std::size_t from = mark();
    std::int32_t tlen = 1, nt = 1, xlen = 1, ylen = 1;
    LCHPRT(w(), &p, "T", 1, &tlen, &nt, "X", 1, &xlen, "Y", 1, &ylen);
    LCHDEL(w(), &p);
    const std::vector<std::string> lines = records_since(from);
    // Column c of the plot is character c of a record (the first is the
    // carriage character); a frame line has its corner in column 11 and a
    // line or a tick in column 12. The corner in column 40 is left out.
    const auto is_frame = [](const std::string& l) {
      // The size test comes first because the short-circuit keeps l[12] from being read on a
      // shorter line.
      return l.size() > 12 && l[11] == '+' && (l[12] == '-' || l[12] == '+');
    };
    const auto frame = std::find_if(lines.begin(), lines.end(), is_frame);
    ASSERT_NE(frame, lines.end()) << c.x0;
    std::vector<std::size_t> ticks;
    for (std::size_t col = 12; col < 40 && col < frame->size(); ++col)
      if ((*frame)[col] == '+') ticks.push_back(col);
    EXPECT_EQ(ticks, c.ticks) << "X0 " << c.x0;
    // The tick labels are on the line after the bottom frame.
    const auto bottom = std::find_if(frame + 1, lines.end(), is_frame);
    ASSERT_TRUE(bottom != lines.end() && bottom + 1 != lines.end()) << c.x0;
    const std::string& label_line = *(bottom + 1);
    for (std::size_t k = 0; k < c.labels.size(); ++k) {
      // This has to stop the test: substr throws when its start is past the end of the line, and
      // the index below needs the same length.
      ASSERT_GE(label_line.size(), c.labels[k] + c.texts[k].size()) << label_line;
      EXPECT_EQ(label_line.substr(c.labels[k], c.texts[k].size()), c.texts[k]) << "X0 " << c.x0 << ": " << label_line;
      // The blank before the label shows that the number starts in this column and is not the tail
      // of a longer one, as 7 would be in 17.
      EXPECT_EQ(label_line[c.labels[k] - 1], ' ') << label_line;
    }
  }
}

TEST_F(ChartFileTest, NoSylkHandleGives15055) {
  CMNTIM.CHART_FILE = 0;
  kernel::ErrorCapture errors;
  // The start value -1 shows that the 0 expected below was stored by TSMSOF.
  std::int32_t file = -1;
  TSMSOF(&file, w());
  EXPECT_EQ(file, 0);
  EXPECT_EQ(errors.errors, (std::vector<ReportedError>{{15055, 2, 2}}));
}

TEST(AxisScales, NothingEndsWithoutAScale) {
  struct Case {
    double xmin, xmax, step;
  };
  const Case cases[] = {{0, INFINITY, 1}, {NAN, 1, 1}, {-INFINITY, 0, 1}, {0, 1, INFINITY}, {0, 1, NAN},
                        {0, 1, 0},        {-1.7e308, 1.7e308, 1}};
  for (const Case& c : cases) {
    // The first step, 1, is usable, so in the cases with a bad step the error comes from the
    // second. The -9 in low shows that a failed GENSCL leaves it untouched.
    double xmin = c.xmin, xmax = c.xmax, steps[2] = {1, c.step}, low = -9, step = -9, high = -9;
    std::int32_t n = 5, nsteps = 2, err = 0;
    GENSCL(&xmin, &xmax, &n, steps, &nsteps, &low, &step, &high, &err);
    EXPECT_EQ(err, 1) << c.xmin << " " << c.xmax << " " << c.step;
    EXPECT_EQ(low, -9);
    std::uint8_t yes = 1, no = 0;
    GENONE(&xmin, &xmax, &n, steps, &nsteps, &low, &step, &high, &err, &yes, &no);
    EXPECT_EQ(err, 1);
  }
}

}  // namespace
}  // namespace zevo::testing
