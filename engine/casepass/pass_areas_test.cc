// The pass areas and program loading through the exported interface: the
// areas OBREPL lays out, the system variables, what loading makes absolute,
// absent sections, and what OBPFRE gives back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/casepass/program_test_support.h"
#include "platform/win/time_of_day.h"

namespace zevo::casepass {
namespace {

using testing::kSysmis;
using testing::ProgramTest;
namespace o = testing::op_codes;

// Adds nothing to ProgramTest; the separate name only groups these tests. They share one pattern:
// set the inputs, call load(), then read the common blocks and the workspace it filled.
class PassAreas : public ProgramTest {};

TEST_F(PassAreas, SystemVariables) {
  // Page length and width go in before load(), which fills the system-variable slots from them: 54
  // gives a $LENGTH of 60.
  CMNGLB.PAGLEN = 54;
  CMNGLB.PAGWID = 80;
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(slot(3, 1), 0.0) << "$CASENUM";
  EXPECT_EQ(slot(3, 2), kSysmis) << "$SYSMIS";
  EXPECT_EQ(slot(3, 3), 60.0) << "$LENGTH is the page length + 6";
  EXPECT_EQ(slot(3, 4), 80.0) << "$WIDTH";
  const double time = slot(3, 6);
  EXPECT_GT(time, 0.0);
  EXPECT_EQ(slot(3, 5), std::floor(time / 86400.0)) << "$JDATE is the whole days of $TIME";
  // The 16 bytes span slots 7 and 8, eight bytes each: nine characters of date, as in "26 Dec 26",
  // then seven blanks.
  const std::string date = text(3, 7, 16);
  EXPECT_EQ(date.substr(9), std::string(7, ' ')) << "$DATE is blank-padded to 16";
  EXPECT_EQ(date[2], ' ');
  EXPECT_EQ(date[6], ' ');
}

TEST_F(PassAreas, TimeAndJdateAreTheTrueDateOfTheClock) {
  // The clock's date text shows the year in two digits; $TIME and $JDATE
  // must still be the clock's full date: days counted from 14 October 1582
  // (so that 15 October 1582 is day 1), seconds within the day.
  using namespace std::chrono;
  struct Case {
    year_month_day day;
    std::int32_t hour, minute, second;
    const char* date;
  };
  // The neighbouring days "31 Dec 99" and "01 Jan 00" show whether the century is taken from the
  // two-digit text, and 29 February 2000 is a leap day in a century year.
  const Case cases[] = {
      {2026y / December / 26, 12, 34, 56, "26 Dec 26"},
      {1999y / December / 31, 23, 59, 59, "31 Dec 99"},
      {2000y / January / 1, 0, 0, 0, "01 Jan 00"},
      {2024y / February / 29, 6, 5, 4, "29 Feb 24"},
      {2000y / February / 29, 18, 0, 1, "29 Feb 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    win::TimeOfDay now;
    now.year = static_cast<int>(c.day.year());
    now.month = static_cast<std::int32_t>(static_cast<unsigned>(c.day.month()));
    now.day = static_cast<std::int32_t>(static_cast<unsigned>(c.day.day()));
    now.hour = c.hour;
    now.minute = c.minute;
    now.second = c.second;
    win::set_time_source([now] { return now; });
    fresh_program();
    const std::int32_t rc = load();
    // Cleared before the ASSERT, which returns from the test on failure and would leave the fixed
    // clock in place for later tests.
    win::set_time_source({});
    ASSERT_EQ(rc, 0);
    // For 1 January 2000 this gives 152385 days, so $TIME at midnight is 13166064000. That is
    // beyond 32 bits, but a double holds it exactly, so the comparisons need no tolerance.
    const double days = (sys_days(c.day) - sys_days(1582y / October / 14)).count();
    EXPECT_EQ(slot(3, 5), days) << "$JDATE";
    EXPECT_EQ(slot(3, 6), days * 86400.0 + c.hour * 3600.0 + c.minute * 60.0 + c.second) << "$TIME";
    EXPECT_EQ(text(3, 7, 16), std::string(c.date) + std::string(7, ' ')) << "$DATE";
  }
}

TEST_F(PassAreas, AreaBasesAndSizes) {
  struct Case {
    const char* what;
    std::int32_t extra;
    std::int32_t scratch;
    bool case_vector;
    bool scratch_area;
  };
  const Case cases[] = {
      {"extra slots and scratch variables", 5, 3, true, true},
      {"no dictionary and no extra slots: no case vector", 0, 3, false, true},
      {"no scratch variables", 5, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_program(c.extra, c.scratch);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(CMNOBV.AREA[0] != 0, c.case_vector);
    // Holds for an absent case vector too: both are then 0, the mark of an area that was not laid
    // out.
    EXPECT_EQ(CMNOBV.AREA[0], CMNGLB.CASVEC);
    EXPECT_EQ(CMNOBV.AREA[1] != 0, c.scratch_area);
    EXPECT_NE(CMNOBV.AREA[2], 0);
  }
}

TEST_F(PassAreas, AbsentSectionsAreNotLoaded) {
  emit(3, o::NOOP);
  ASSERT_EQ(load(), 0);
  // Sections are numbered from 1 and the arrays from 0, so section 3 is element 2.
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(CMNOBV.FSTBLK[k - 1] != 0, k == 3) << "section " << k;
    EXPECT_EQ(CMNOBV.CURBLK[k - 1] != 0, k == 3) << "value stack of section " << k;
  }
}

// A label is the section-relative cell, counted from 1, where an operation starts. Each operation
// takes one cell for its code plus one per operand, so LDDV with two operands at label 1 puts the
// next at label 4.
TEST_F(PassAreas, OperandsAreMadeAbsolute) {
  const std::int32_t c = constant(2.5);
  const std::int32_t text = literal("HELLO");
  emit(3, o::LDDV, {1, 4});                   // label 1
  emit(3, o::LDDV, {2, 2});                   // 4
  emit(3, o::LDCN, {c});                      // 7
  emit(3, o::LDLA, {text, 5});                // 9
  emit(3, o::LDDS, {1, 3, 8});                // 12
  const std::int32_t jump = emit(3, o::GOTO, {1});  // 16
  emit(3, o::CNGO, {1, 7});                   // 18
  emit(3, o::LDDM, {1, 2, 0});                // 21
  emit(3, o::SETM, {2, 1, 3});                // 25
  emit(3, o::LDSA, {5, 0, 2, 1, 16});         // 29
  // The list's length is not known until its items are emitted, so 0 holds the place and patch()
  // fills it in: the next label 42 less 35 gives 7. Made absolute, it points to the cell just
  // after the last RNGV operand.
  const std::int32_t list = emit(3, o::LEAV, {0});  // 35
  emit(3, o::SNGV, {6});
  emit(3, o::RNGV, {7, 8});
  patch(3, list, 1, next_label(3) - list);
  ASSERT_EQ(load(), 0);
  const std::int32_t S = CMNOBV.FSTBLK[2];
  const std::int32_t A1 = CMNOBV.AREA[0], A2 = CMNOBV.AREA[1];
  const std::int32_t N = CMNOBV.FSTBLK[14], T = CMNOBV.FSTBLK[12];
  // Workspace positions count from 1 and w() from 0. The code at label L is therefore w()[S + L -
  // 2], and operand k lies k cells further on: operand 2 of label 4 is w()[S + 4].
  auto cell = [&](std::int32_t label, int k) { return w()[S + label - 1 + k - 1]; };
  struct Case {
    const char* what;
    std::int32_t label;
    int operand;
    std::int32_t expected;
  };
  // An index i in an area becomes i + base - 1, as both count from 1. Text operands become byte
  // positions counted from 1: slot p, eight bytes wide, starts at (p - 1) * 8 + 1. The result can
  // replace another operand: LDDS loses its area number to it, while LDDM keeps variable number 2
  // and receives the cell in its third operand.
  const Case cases[] = {
      {"LDDV area 1", 1, 2, 4 + A1 - 1},
      {"LDDV area 2", 4, 2, 2 + A2 - 1},
      {"LDCN", 7, 1, c + N - 1},
      {"LDLA text position", 9, 1, (text + T - 1) * 4 + 1},
      {"LDDS text position", 12, 1, (3 + A1 - 2) * 8 + 1},
      {"GOTO", jump, 1, S},
      {"CNGO", 18, 2, 7 + S - 1},
      {"LDDM cell", 21, 3, 2 + A1 - 1},
      {"LDDM variable number stays", 21, 2, 2},
      {"SETM first", 25, 2, 1 + A2 - 1},
      {"SETM last", 25, 3, 3 + A2 - 1},
      {"LDSA text position", 29, 4, (5 + A1 - 2) * 8 + 1},
      {"LEAV end of list", list, 1, S + list - 1 + 7},
      {"SNGV item", list + 2, 1, 6 + A1 - 1},
      {"RNGV first", list + 4, 1, 7 + A1 - 1},
      {"RNGV last", list + 4, 2, 8 + A1 - 1},
  };
  for (const Case& k : cases) EXPECT_EQ(cell(k.label, k.operand), k.expected) << k.what;
  // The loaded constant and literal are where the operands point.
  double v;
  // N counts 8-byte slots and T 4-byte cells, hence the different factors. These byte offsets
  // count from 0, one less than a text operand holds.
  std::memcpy(&v, reinterpret_cast<const char*>(w()) + (c + N - 2) * 8, 8);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w()) + (text + T - 1) * 4, 5), "HELLO");
}

TEST_F(PassAreas, FreeingGivesTheWorkspaceBack) {
  std::int32_t before = w()[1];  // free cells of the empty workspace
  emit(3, o::NOOP);
  emit(5, o::NOOP);
  CMNOBV.NLAG = 4;
  ASSERT_EQ(load(), 0);
  // Makes sure that loading took cells, so that the equality after the second OBPFRE proves a real
  // return.
  EXPECT_LT(w()[1], before);
  std::uint8_t keep_program = 1, keep_areas = 0;
  OBPFRE(w(), &keep_program, &keep_areas);
  // Sections are treated differently under the same flag: section 5 survives the first call, while
  // section 3 goes and its label count returns to 1. Only the second call, with both flags 0,
  // restores the free-cell count.
  EXPECT_NE(CMNOBV.FSTBLK[4], 0) << "Case Init stays with KEEPPROG";
  EXPECT_EQ(CMNOBV.FSTBLK[2], 0) << "End Case is freed";
  EXPECT_EQ(CMNOBV.LABCNT[2], 1);
  keep_program = 0;
  OBPFRE(w(), &keep_program, &keep_areas);
  EXPECT_EQ(w()[1], before) << "everything given back";
  EXPECT_EQ(CMNOBV.NLAG, 0);
  EXPECT_EQ(CMNGLB.CASVEC, 0);
  fresh_program();  // nothing left to free
}

TEST_F(PassAreas, TooSmallAWorkspaceIsReported) {
  fresh_program(150000, 0);  // more slots than the workspace holds
  // Running out of room comes back as return code 1, unlike a damaged program, which is reported
  // as an error.
  EXPECT_EQ(load(), 1);
  fresh_program();
}

TEST_F(PassAreas, ADamagedCountedListIsError4002) {
  emit(3, 140, {0});  // a counted-list code with no row of its own
  // Loading still returns 0 here; the damage shows only in the reported errors, so a caller cannot
  // learn of it from the return code.
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(reported(), (std::vector<kernel::ReportedError>{{4002, 1, 5}}));
}

TEST_F(PassAreas, OutputRecordFormat) {
  struct Case {
    std::int32_t width;
    const char* format;
  };
  // The record is one character longer than the page and is split into 4-character fields with a
  // last field of 1 to 4, never 0. Width 80 gives 81 = 20 * 4 + 1; width 79 gives 80, written as
  // 19 * 4 + 4 and not as 20 full fields.
  const Case cases[] = {{80, "( 20A  4,A  1)  "}, {79, "( 19A  4,A  4)  "}, {132, "( 33A  4,A  1)  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    fresh_program();
    CMNGLB.PAGWID = c.width;
    // Set after fresh_program() and before load(), which lays out the output record.
    CMNOBV.LSTOUT.set(true);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(CMNOBV.OUTLEN, c.width + 1);
    // The format is a fixed 16 characters padded with blanks, so the length is given instead of
    // relying on a terminator.
    EXPECT_EQ(std::string(CMNOBV.OUTFMT, 16), c.format);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w()) + (CMNOBV.OUTBUF - 1) * 4,
                          static_cast<std::size_t>(c.width + 1)),
              std::string(static_cast<std::size_t>(c.width + 1), ' '));
  }
}

}  // namespace
}  // namespace zevo::casepass
