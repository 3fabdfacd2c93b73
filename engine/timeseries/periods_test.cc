// The date arithmetic, labels, layout and period flags through the exported
// interface, inside a session of the scripted front end with a workspace of
// the test's own: TGFVAL, TGDLAB, TGDCOD and TGPDVS over the definitions
// CHKDDT makes; TGFNCS, TGDCMP, TGWHEN, TGZERO and TGUNDO; and the values a
// label, a layout or a count must not take as integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/time_series_hooks.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

constexpr double kSysmis = -DBL_MAX;
using Dates = std::vector<double>;

class PeriodsTest : public ::testing::Test {
 protected:
  // Runs BODY in a session whose dictionary holds the date variables NAMES
  // (numeric, DATE_ text) in this order.
  void run(const std::vector<std::string>& names, const std::function<void()>& body) {
    zevo::testing::inside_session(fe, [&] {
      std::int32_t size = static_cast<std::int32_t>(cells.size());
      INMEM(&size, cells.data());
      DIINIT();
      CMNTIM.TSET_READY = 0;
      TGINIT(cells.data());
      for (const std::string& name : names) {
        blocks::set_text(CMADIC.NAME, name);
        const std::int32_t width = name == "DATE_" ? 8 : 0;
        CMNDIC.WIDTH = width;
        CMNDIC.PRTFMT = CMNDIC.WRTFMT = width == 0 ? 5 * 65536 + 8 * 256 : 65536 + width * 256;
        CMNDIC.MISCOD = CMNDIC.VLSNUM = CMNDIC.VRLPOS = 0;
        std::int32_t n = 0, e = 0;
        DICPUT(&n, &e, cells.data());
      }
      CHKDDT(cells.data());
      body();
    });
  }
  static Dates next(Dates in, std::int32_t step) {
    Dates out(in.size(), -1);
    TGFVAL(in.data(), out.data(), &step);
    return out;
  }
  // A label of a case vector holding VALUES in slots 1, 2 ...
  static std::string label(const Dates& values, std::int32_t length = 8) {
    std::string text(static_cast<std::size_t>(length), '#');
    TGDLAB(text.data(), length, values.data());
    return text;
  }

  frontend::ScriptedFrontEnd fe;
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(40000, 0);
};

TEST_F(PeriodsTest, NextDateCarriesThroughTheComponents) {
  struct Case {
    std::vector<std::string> names;
    Dates from;
    std::int32_t step;
    Dates to;
  } cases[] = {
      {{"YEAR_", "MONTH_"}, {1990, 12}, 1, {1991, 1}},
      {{"YEAR_", "MONTH_"}, {1990, 12}, 13, {1992, 1}},
      {{"YEAR_", "MONTH_"}, {1990, 1}, -1, {1989, 12}},
      {{"YEAR_", "MONTH_"}, {1990, 5}, 0, {1990, 5}},
      // The quarter follows the computed month.
      {{"YEAR_", "QUARTER_", "MONTH_"}, {1990, 1, 3}, 1, {1990, 2, 4}},
      {{"YEAR_", "QUARTER_", "MONTH_"}, {1990, 4, 11}, 1, {1990, 4, 12}},
      {{"DAY_", "HOUR_"}, {1, 23}, 1, {2, 0}},
      {{"DAY_", "HOUR_"}, {2, 0}, -1, {1, 23}},
      {{"HOUR_", "MINUTE_", "SECOND_"}, {0, 59, 59}, 1, {1, 0, 0}},
      {{"YEAR_", "QUARTER_"}, {1990, 4}, 2, {1991, 2}},
  };
  for (const Case& c : cases)
    run(c.names, [&] { EXPECT_EQ(next(c.from, c.step), c.to) << c.names.front() << " " << c.step; });
}

TEST_F(PeriodsTest, NoPreviousDateGivesNoNextDate) {
  run({"YEAR_", "MONTH_"}, [&] {
    EXPECT_EQ(next({kSysmis, kSysmis}, 1), (Dates{kSysmis, kSysmis}));  // a file of no case
    EXPECT_EQ(next({1990, kSysmis}, 1), (Dates{kSysmis, kSysmis}));     // a missing MONTH_
    EXPECT_EQ(next({DBL_MAX, 1}, 1), (Dates{kSysmis, kSysmis}));        // no date of int32 values
    EXPECT_EQ(next({1e12, 1}, 1), (Dates{kSysmis, kSysmis}));
  });
}

TEST_F(PeriodsTest, CountOfCasesBetweenDates) {
  struct Case {
    std::vector<std::string> names;
    Dates from, to;
    std::int32_t count;
  } cases[] = {
      {{"YEAR_", "MONTH_"}, {1990, 11}, {1991, 2}, 3},
      {{"YEAR_", "MONTH_"}, {1990, 11}, {1990, 11}, 0},
      {{"YEAR_", "MONTH_"}, {1991, 2}, {1990, 11}, -3},
      // QUARTER_ beside MONTH_ is not counted, nor does its step enter.
      {{"YEAR_", "QUARTER_", "MONTH_"}, {1990, 4, 11}, {1991, 1, 2}, 3},
      {{"DAY_", "HOUR_"}, {1, 22}, {3, 1}, 27},
      {{"X"}, {}, {}, 0},
      // A missing or huge value counts nothing.
      {{"YEAR_", "MONTH_"}, {kSysmis, 11}, {1991, 2}, 0},
      {{"YEAR_", "MONTH_"}, {1990, 11}, {1e300, 2}, 0},
  };
  for (const Case& c : cases) {
    run(c.names, [&] {
      std::int32_t n = -99;
      TGFNCS(c.from.data(), c.to.data(), &n);
      EXPECT_EQ(n, c.count) << c.names.front() << " " << c.count;
    });
  }
}

TEST_F(PeriodsTest, CountOfCasesBetweenCaseVectors) {
  run({"YEAR_", "MONTH_"}, [&] {
    const Dates nov90 = {1990, 11}, feb91 = {1991, 2}, year91 = {1991, kSysmis}, year90 = {1990, kSysmis};
    EXPECT_EQ(TGCHKS(nov90.data(), feb91.data(), cells.data()), 3);
    // A missing month is the first in the first case and the last in the second.
    EXPECT_EQ(TGCHKS(nov90.data(), year91.data(), cells.data()), 13);
    EXPECT_EQ(TGCHKS(year90.data(), feb91.data(), cells.data()), 13);
  });
}

TEST_F(PeriodsTest, LabelsOfCases) {
  run({"YEAR_", "MONTH_"}, [&] {
    EXPECT_EQ(label({1991, 1}), "JAN 1991");
    EXPECT_EQ(label({1990, 12}), "DEC 1990");
    // A missing or huge value leaves its part blank.
    EXPECT_EQ(label({1991, kSysmis}), "    1991");
    EXPECT_EQ(label({1e12, 13}), "        ");
  });
  run({"X"}, [&] {
    CMNTGT.CASE_COUNTER = 42;
    EXPECT_EQ(label({0}, 16), "       " + std::string("      42") + "#");
  });
  run({"HOUR_", "MINUTE_", "SECOND_"}, [&] { EXPECT_EQ(label({7, 5, 9}), " 7:05:09"); });
  run({"YEAR_", "QUARTER_"}, [&] {
    EXPECT_EQ(label({1990, 3}), "Q3 1990 ");
    EXPECT_EQ(label({1990, 6}), "   1990 ");
  });
}

TEST_F(PeriodsTest, LabelPartOfZeroPaddedNumbers) {
  run({"HOUR_", "MINUTE_"}, [&] {
    ASSERT_EQ(CMNDTV.LABEL_PART_KIND[2], 5);
    CMNDTV.LABEL_PART_WIDTH[2] = 2;
    EXPECT_EQ(label({23, 5}).substr(static_cast<std::size_t>(CMNDTV.LABEL_PART_START[2] - 1), 2), "05");
    // A number with more digits than the part keeps its last ones.
    std::string text(8, ' ');
    std::int32_t part = 2, v = 12345;
    TGDCOD(&part, &v, text.data(), 8);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(CMNDTV.LABEL_PART_START[2] - 1), 2), "45");
  });
}

TEST_F(PeriodsTest, ForecastCaseDates) {
  run({"YEAR_", "MONTH_", "DATE_"}, [&] {
    std::int32_t index = 0, unit = 8, count = 3, size = 8, got = 0;
    GETMEM(&index, &unit, &count, &size, &got, cells.data());
    ASSERT_GT(index, 0);
    CMNGLB.CASVEC = index;
    auto* cases = reinterpret_cast<double*>(cells.data()) + (index - 1);
    auto text = [&] { return std::string(reinterpret_cast<const char*>(&cases[2]), 8); };
    CMNTGT.PREV_DATE[1] = 1990;
    CMNTGT.PREV_DATE[2] = 12;
    TGFILL(cells.data());
    EXPECT_EQ(cases[0], 1991);
    EXPECT_EQ(cases[1], 1);
    EXPECT_EQ(text(), "JAN 1991");
    EXPECT_EQ(CMNTGT.CASE_DATE[2], 1);
    // After a case of no date, the forecast case has none either.
    CMNTGT.PREV_DATE[2] = kSysmis;
    TGFILL(cells.data());
    EXPECT_EQ(cases[0], kSysmis);
    EXPECT_EQ(cases[1], kSysmis);
    EXPECT_EQ(text(), "        ");
    FREMEM(&index, &unit, &size, &got, cells.data());
  });
}

// Print line L of the layout up to its last column.
std::string laid_out(std::int32_t l) {
  const char* lines[] = {CMNPRL.LINE2, CMNPRL.LINE3, CMNPRL.LINE4, CMNPRL.LINE5};
  return std::string(lines[l - 1], static_cast<std::size_t>(std::max(CMNPRC.PRINT_LINE_END[l - 1], 0)));
}

TEST_F(PeriodsTest, LayoutOfDates) {
  run({"YEAR_", "MONTH_"}, [&] {
    Dates by_id(10, kSysmis);
    by_id[1] = 1990;
    by_id[3] = 3;
    std::int32_t line = 1, maxl = 4, last = 0, col1 = 1, coln = 80, status = -1;
    std::uint8_t by_component = 1;
    TGPDVS(by_id.data(), &line, &maxl, &last, &col1, &coln, &by_component, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(laid_out(1), "YEAR 1990,  MONTH MARCH");

    // Too narrow for the second part: it goes on the next line, indented.
    coln = 16;
    TGPDVS(by_id.data(), &line, &maxl, &last, &col1, &coln, &by_component, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(laid_out(1), "YEAR 1990,");
    EXPECT_EQ(laid_out(2), "   MONTH MARCH");

    // By position, a missing and a huge value print ".".
    Dates by_position = {kSysmis, 1e15};
    by_component = 0;
    coln = 80;
    TGPDVS(by_position.data(), &line, &maxl, &last, &col1, &coln, &by_component, &status);
    EXPECT_EQ(laid_out(1), "YEAR .,  MONTH .");

    // Not even the first part fits in the one line allowed.
    std::memset(CMNPRL.LINE3, 'x', sizeof CMNPRL.LINE3);
    maxl = 1;
    coln = 6;
    by_component = 1;
    TGPDVS(by_id.data(), &line, &maxl, &last, &col1, &coln, &by_component, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::string(CMNPRL.LINE2, 6), "      ");
    EXPECT_EQ(CMNPRL.LINE3[0], 'x');

    // At most four lines, whatever MAXL says; a first line beyond it fails.
    maxl = 9;
    line = 5;
    TGPDVS(by_id.data(), &line, &maxl, &last, &col1, &coln, &by_component, &status);
    EXPECT_EQ(status, 1);
  });
}

TEST_F(PeriodsTest, DateComparisonSkipsMissingComponents) {
  run({"YEAR_", "MONTH_"}, [&] {
    Dates limit(10, kSysmis);
    limit[1] = 1990;
    limit[3] = 6;
    CMNTGT.CASE_DATE[1] = 1990;
    CMNTGT.CASE_DATE[2] = 6;
    EXPECT_EQ(TGDCMP(limit.data()), 0);
    CMNTGT.CASE_DATE[1] = 1991;
    EXPECT_GT(TGDCMP(limit.data()), 0);
    CMNTGT.CASE_DATE[1] = 1990;
    CMNTGT.CASE_DATE[2] = kSysmis;  // compared on YEAR_ alone
    EXPECT_EQ(TGDCMP(limit.data()), 0);
    CMNTGT.CASE_DATE[2] = 2;
    EXPECT_LT(TGDCMP(limit.data()), 0);
  });
  run({"X"}, [&] {
    Dates limit(10, 5.0);
    EXPECT_EQ(TGDCMP(limit.data()), 0);
  });
}

TEST_F(PeriodsTest, ZeroAndUndo) {
  run({"YEAR_", "MONTH_", "DATE_"}, [&] {
    CMNTGT.CASE_COUNTER = 7;
    CMNTGT.IN_USE = CMNTGT.AFTER_PRD_END = 1;
    CMNMDF.WORDS[8] = 3;
    TGZERO();
    EXPECT_EQ(CMNTGT.CASE_COUNTER, 0);
    EXPECT_EQ(CMNMDF.WORDS[8], 0);
    EXPECT_TRUE(CMNTGT.BEFORE_USE_START && CMNTGT.BEFORE_PRD_START);
    EXPECT_FALSE(CMNTGT.IN_USE || CMNTGT.AFTER_USE_END || CMNTGT.IN_PRD || CMNTGT.AFTER_PRD_END);
    EXPECT_EQ(CMNTGT.CASE_DATE[1], kSysmis);
    EXPECT_EQ(CMNTGT.PREV_DATE[2], kSysmis);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&CMNTGT.CASE_DATE[3]), 8), "        ");

    CMNTGT.CASE_COUNTER = 5;
    CMNTGT.PREV_DATE[1] = 1990;
    CMNTGT.PREV_DATE[2] = 4;
    std::memcpy(&CMNTGT.PREV_DATE[3], "APR 1990", 8);
    CMNTGT.CASE_DATE[1] = 1990;
    CMNTGT.CASE_DATE[2] = 5;
    TGUNDO();
    EXPECT_EQ(CMNTGT.CASE_COUNTER, 4);
    EXPECT_EQ(CMNTGT.CASE_DATE[2], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&CMNTGT.CASE_DATE[3]), 8), "APR 1990");
  });
}

// The flags over cases 1..6 of one group, then the group's end.
TEST_F(PeriodsTest, PeriodFlagsCaseByCase) {
  run({"YEAR_", "MONTH_"}, [&] {
    struct Step {
      bool before, in, after, prd_before, prd_in, prd_after;
    };
    auto walk = [&](std::int32_t cases) {
      std::vector<Step> steps;
      TGZERO();
      for (std::int32_t k = 1; k <= cases + 1; ++k) {
        CMNTGT.CASE_COUNTER = k;
        if (k > cases) CMNGLB.NEWSPL.set(true);
        TGWHEN();
        steps.push_back({static_cast<bool>(CMNTGT.BEFORE_USE_START), static_cast<bool>(CMNTGT.IN_USE),
                         static_cast<bool>(CMNTGT.AFTER_USE_END), static_cast<bool>(CMNTGT.BEFORE_PRD_START),
                         static_cast<bool>(CMNTGT.IN_PRD), static_cast<bool>(CMNTGT.AFTER_PRD_END)});
      }
      CMNGLB.NEWSPL.set(false);
      return steps;
    };
    CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = 1;
    CMNTIM.USE_START_CASE = 2;
    CMNTIM.USE_END_CASE = 3;
    CMNTIM.PRD_END_SET = 1;
    CMNTIM.PRD_END_CASE = 5;
    auto s = walk(6);
    EXPECT_TRUE(s[0].before && !s[0].in);
    EXPECT_TRUE(s[1].in && s[2].in);
    EXPECT_TRUE(s[3].after && !s[3].in);
    // PREDICT without a start begins where USE ends, and its end holds.
    EXPECT_TRUE(s[2].prd_before && s[3].prd_in && s[4].prd_in);
    EXPECT_TRUE(s[5].prd_after && s[6].prd_after);
    // A start date alone: in USE until the group ends.
    CMNTIM.USE_END_SET = 0;
    CMNTIM.PRD_END_SET = 0;
    s = walk(4);
    EXPECT_TRUE(s[3].in);
    EXPECT_TRUE(s[4].after && s[4].prd_after);
    CMNTIM.USE_START_SET = 0;
  });
}


// The step of a plain pass (its dates moved on by the plan, its flags kept
// from the last step while the lead value stays in range) against the
// general step, case by case: the same answers, the same facility state.
// The cases cross each limit inside and outside the limit's own year, lose
// a date value, end a split group and the data, and have a flag changed
// between two steps.
TEST_F(PeriodsTest, PlannedStepMatchesTheGeneralStep) {
  struct Limits {
    const char* what;
    // Per limit (USE start, USE end, PREDICT start, PREDICT end): 0 none,
    // a case number, or a year and month (-1 for a component left out).
    double year[4], month[4];
    std::int32_t case_number[4];
  };
  const double n = -2;  // no limit
  const Limits table[] = {
      {"USE dates", {1990, 1993, n, n}, {6, 8, n, n}, {}},
      {"USE start year alone", {1991, n, n, n}, {-1, n, n, n}, {}},
      {"USE end alone", {n, 1992, n, n}, {n, 2, n, n}, {}},
      {"USE and PREDICT dates", {1990, 1992, n, 1994}, {6, 3, n, 1}, {}},
      {"PREDICT start and end", {n, n, 1991, 1993}, {n, n, 1, 12}, {}},
      {"limits of different first components", {-1, 1993, n, n}, {3, 2, n, n}, {}},
      {"case numbers", {0, 0, n, 0}, {0, 0, n, 0}, {5, 30, 0, 40}},
      {"a date and a case number", {1990, 0, n, n}, {2, 0, n, n}, {0, 44, 0, 0}},
  };
  auto set_limit = [&](const Limits& l, int k, std::uint8_t& set, std::uint8_t& is_date, std::int32_t& number,
                       double (&date)[10]) {
    for (double& d : date) d = kSysmis;
    set = l.year[k] != n;
    is_date = set && l.case_number[k] == 0;
    number = l.case_number[k];
    if (l.year[k] >= 0) date[1] = l.year[k];
    if (l.month[k] >= 0) date[3] = l.month[k];
  };
  for (bool with_text : {false, true}) {
    const std::vector<std::string> names =
        with_text ? std::vector<std::string>{"YEAR_", "QUARTER_", "MONTH_", "DATE_"}
                  : std::vector<std::string>{"YEAR_", "MONTH_"};
    run(names, [&] {
      std::int32_t* w = cells.data();
      std::int32_t index = 0, unit = 8, count = 4, size = 8, got = 0;
      GETMEM(&index, &unit, &count, &size, &got, w);
      CMNGLB.CASVEC = index;
      auto* vector = reinterpret_cast<double*>(w) + (index - 1);
      // Monthly cases from JAN 1989 in two split groups, some with a value
      // missing.
      struct Case {
        double year, month;
        bool new_group = false, end = false, restart_flag = false;
      };
      std::vector<Case> cases;
      for (int k = 0; k < 72; ++k) cases.push_back({1989.0 + k / 12, 1.0 + k % 12});
      cases[14].month = kSysmis;
      cases[30].year = kSysmis;
      cases[31].year = std::numeric_limits<double>::quiet_NaN();
      cases[40].restart_flag = true;
      cases.push_back({0, 0, true});
      for (int k = 0; k < 30; ++k) cases.push_back({1990.0 + k / 12, 1.0 + k % 12});
      cases.push_back({0, 0, false, true});
      for (const Limits& l : table) {
        SCOPED_TRACE(std::string(l.what) + (with_text ? ", four date variables" : ""));
        set_limit(l, 0, CMNTIM.USE_START_SET, CMNTIM.USE_START_IS_DATE, CMNTIM.USE_START_CASE, CMNTIM.USE_START_DATE);
        set_limit(l, 1, CMNTIM.USE_END_SET, CMNTIM.USE_END_IS_DATE, CMNTIM.USE_END_CASE, CMNTIM.USE_END_DATE);
        set_limit(l, 2, CMNTIM.PRD_START_SET, CMNTIM.PRD_START_IS_DATE, CMNTIM.PRD_START_CASE, CMNTIM.PRD_START_DATE);
        set_limit(l, 3, CMNTIM.PRD_END_SET, CMNTIM.PRD_END_IS_DATE, CMNTIM.PRD_END_CASE, CMNTIM.PRD_END_DATE);
        const blocks::CmnTgt start = CMNTGT;
        // Each step's answer and the facility's state after it.
        auto walk = [&](bool planned) {
          CMNTGT = start;
          kernel::PassPlan& pass = kernel::session().pass_plan;
          pass = kernel::PassPlan{};
          pass.workspace = planned ? w : nullptr;
          pass.use_period = planned;
          TGZERO();
          EXPECT_EQ(pass.date_step.flags_step != nullptr, planned);
          std::vector<std::vector<unsigned char>> states;
          for (const Case& c : cases) {
            vector[0] = c.year;
            vector[1] = with_text ? std::floor((c.month + 2) / 3) : c.month;
            vector[2] = c.month;
            std::memcpy(&vector[3], "DATETEXT", 8);
            CMNGLB.NEWSPL.set(c.new_group);
            CMNGLB.ENDDAT.set(c.end);
            if (c.restart_flag) CMNTGT.USE_RESTART = 1;
            const bool in = planned ? kernel::case_in_use_period(w, pass.date_step) : kernel::case_in_use_period(w);
            std::vector<unsigned char> state(sizeof CMNTGT + 1);
            std::memcpy(state.data(), &CMNTGT, sizeof CMNTGT);
            state.back() = in;
            states.push_back(state);
          }
          CMNGLB.NEWSPL.set(false);
          CMNGLB.ENDDAT.set(false);
          pass = kernel::PassPlan{};
          return states;
        };
        const auto general = walk(false), planned = walk(true);
        ASSERT_EQ(general.size(), planned.size());
        int in_use = 0;
        for (std::size_t k = 0; k < general.size(); ++k) {
          EXPECT_EQ(general[k], planned[k]) << "case " << k + 1;
          in_use += general[k].back();
        }
        // Each table row leaves some cases in the period and some out.
        EXPECT_GT(in_use, 0);
        EXPECT_LT(in_use, static_cast<int>(cases.size()));
      }
      for (double* date : {CMNTIM.USE_START_DATE, CMNTIM.USE_END_DATE, CMNTIM.PRD_START_DATE, CMNTIM.PRD_END_DATE})
        std::fill(date, date + 10, kSysmis);
      CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = CMNTIM.PRD_START_SET = CMNTIM.PRD_END_SET = 0;
      FREMEM(&index, &unit, &size, &got, w);
    });
  }
}

}  // namespace
}  // namespace zevo::ts
