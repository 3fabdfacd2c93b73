// USE and PREDICT as a front end sees them in whole sessions of the
// scripted front end: the stand-ins set the periods and send their
// notices, DUMP then delivers the cases of the USE period, a refused limit
// changes nothing, and FILTER and a change of the date definition turn the
// period off.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/file_layer_test_support.h"
#include "engine/timeseries/time_series_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::ts {
namespace {

using session_testing::Bytes;
using session_testing::cat;
using session_testing::f64;
using session_testing::i32;


class PeriodSessionTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  void run(const std::vector<std::string>& lines) {
    fe = session_testing::run_session(lines);
  }
  const Bytes& last(std::int32_t type) const { return fe->time_series_notice(type); }
  // The counts of "total cases dumped" in the console text, in order.
  std::vector<int> dumped() const {
    std::vector<int> out;
    const std::string key = "total cases dumped -";
    for (const auto& m : fe->of_type(IPCT_CONSOLE)) {
      const std::string text(m.data.begin(), m.data.end());
      if (const auto at = text.find(key); at != std::string::npos) out.push_back(std::stoi(text.substr(at + key.size())));
    }
    return out;
  }
  // The numbers of the messages shown, in order.
  std::vector<int> numbers() const {
    std::vector<int> out;
    for (const auto& m : fe->of_type(IPCT_CONSOLE)) {
      const std::string text(m.data.begin(), m.data.end());
      for (const char* head : {">Error # ", ">Warning # "})
        if (text.rfind(head, 0) == 0) out.push_back(std::stoi(text.substr(std::strlen(head))));
    }
    return out;
  }
  static std::vector<std::string> plain(std::vector<std::string> then) {
    std::vector<std::string> lines = {"DATA LIST FREE / X.", "BEGIN DATA", "1 2 3 4 5 6", "END DATA."};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }
  static std::vector<std::string> monthly(std::vector<std::string> then) {
    std::vector<std::string> lines = {"DATA LIST FREE / YEAR_ MONTH_ X.", "BEGIN DATA",
                                      "1990 11 1 1990 12 2 1991 1 3", "1991 2 4 1991 3 5 1991 4 6",
                                      "END DATA."};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }

  std::unique_ptr<frontend::ScriptedFrontEnd> fe;
};

TEST_F(PeriodSessionTest, UseByCaseNumbers) {
  run(plain({"USE 2 THRU 4.", "DUMP."}));
  EXPECT_EQ(dumped(), std::vector<int>{3});
  EXPECT_EQ(last(50), cat({i32(0), Bytes{1, 1}, i32(2), i32(4), Bytes{0, 0, 0}}));

  run(plain({"USE 2 THRU 4.", "USE ALL.", "DUMP."}));
  EXPECT_EQ(dumped(), std::vector<int>{6});
  EXPECT_EQ(last(50), cat({i32(0), Bytes{0, 0}, i32(0), i32(0), Bytes{0, 0, 0}}));

  run(plain({"USE THRU 2.", "DUMP.", "USE 5.", "DUMP.", "USE FIRST THRU LAST.", "DUMP."}));
  EXPECT_EQ(dumped(), (std::vector<int>{2, 2, 6}));
}

TEST_F(PeriodSessionTest, UseByDates) {
  const double sysmis = -DBL_MAX;
  run(monthly({"USE YEAR 1990 MONTH 12 THRU YEAR 1991 MONTH 2.", "DUMP."}));
  EXPECT_EQ(dumped(), std::vector<int>{3});
  EXPECT_EQ(last(50), cat({i32(2), Bytes{1, 1}, i32(0), i32(0), Bytes{1, 1, 0}, f64(1990), f64(1991), f64(1.0),
                           f64(12), f64(2), f64(2.0)}));
  EXPECT_EQ(last(50).size(), 65u);

  // A start alone: every case from it on. A limit of the year alone leaves
  // the month out of the comparison.
  run(monthly({"USE YEAR 1991.", "DUMP.", "USE THRU YEAR=1990.", "DUMP."}));
  EXPECT_EQ(dumped(), (std::vector<int>{4, 2}));
  EXPECT_EQ(last(50), cat({i32(2), Bytes{0, 1}, i32(0), i32(0), Bytes{0, 1, 0}, f64(sysmis), f64(1990), f64(1.0),
                           f64(sysmis), f64(sysmis), f64(2.0)}));

  // A case whose MONTH_ is missing is compared on YEAR_ alone.
  run({"DATA LIST FREE / YEAR_ MONTH_ X.", "BEGIN DATA", "1990 12 1 1991 . 2 1991 3 3", "END DATA.",
       "USE YEAR 1991 MONTH 2.", "DUMP."});
  EXPECT_EQ(dumped(), std::vector<int>{2});
}

TEST_F(PeriodSessionTest, PredictAndRefusedLimits) {
  run(monthly({"USE 2 THRU 5.", "PREDICT THRU 8.", "DUMP.", "USE YEAR 1990 MONTH 13.", "USE WEEK 3.",
               "USE 2.5.", "USE 2 TO 3.", "PREDICT YEAR 1990 MONTH 0.", "DUMP."}));
  EXPECT_EQ(last(49), cat({i32(2), Bytes{0, 1}, i32(0), i32(8), Bytes{0, 0}, f64(-DBL_MAX), f64(-DBL_MAX),
                           f64(-DBL_MAX), f64(-DBL_MAX)}));
  EXPECT_EQ(numbers(), (std::vector<int>{15018, 15016, 15017, 15014, 15018}));
  // Nothing changed: USE is 2 THRU 5 still.
  EXPECT_EQ(dumped(), (std::vector<int>{4, 4}));
  EXPECT_EQ(last(50), cat({i32(2), Bytes{1, 1}, i32(2), i32(5), Bytes{0, 0, 0}, f64(-DBL_MAX), f64(-DBL_MAX),
                           f64(1.0), f64(-DBL_MAX), f64(-DBL_MAX), f64(2.0)}));

  // A PREDICT limit alone rejects no case.
  run(monthly({"PREDICT 3 THRU 9.", "DUMP.", "PREDICT ALL."}));
  EXPECT_EQ(dumped(), std::vector<int>{6});
  EXPECT_EQ(last(49), cat({i32(2), Bytes{0, 0}, i32(0), i32(0), Bytes{0, 0}, f64(-DBL_MAX), f64(-DBL_MAX),
                           f64(-DBL_MAX), f64(-DBL_MAX)}));

  run({"DATA LIST FREE / YEAR_ QUARTER_ MONTH_ X.", "BEGIN DATA", "1990 1 1 1", "END DATA.",
       "USE QUARTER 2 MONTH 7.", "USE YEAR 1990 QUARTER 3."});
  EXPECT_EQ(numbers(), std::vector<int>{15026});
  EXPECT_EQ(last(50)[4], 1);  // the second USE: a start, the first month of the quarter
}

TEST_F(PeriodSessionTest, FilterAndDefinitionChangesTurnUseOff) {
  run(monthly({"USE 2 THRU 3.", "FILTER BY X.", "DUMP."}));
  EXPECT_EQ(numbers(), std::vector<int>{4878});
  EXPECT_EQ(dumped(), std::vector<int>{6});
  EXPECT_EQ(last(50)[4], 0);
  EXPECT_EQ(last(50)[5], 0);

  // The USE period keeps the dictionary locked against the data editor's
  // edits; a new date variable of the program changes the definition.
  run(monthly({"USE 2 THRU 3.", "_DIC_MOD /DELETE 2 2.", "COMPUTE QUARTER_ = TRUNC((MONTH_ + 2) / 3).", "DUMP."}));
  EXPECT_EQ(numbers(), (std::vector<int>{104, 15316}));
  EXPECT_EQ(last(50)[4], 0);
  EXPECT_EQ(last(50)[5], 0);
  EXPECT_EQ(dumped(), std::vector<int>{6});
}

}  // namespace
}  // namespace zevo::ts
