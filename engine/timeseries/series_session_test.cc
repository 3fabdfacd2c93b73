// The notices DATE and EXSMOOTH send a front end, in whole sessions of the
// scripted front end: the date variables and the periodicity DATE makes
// and drops, and PREDICT turned off when the forecast limit is reached.
#include <gtest/gtest.h>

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
using session_testing::i32;


class SeriesSessionTest : public zevo::testing::ScratchDirectoryTest {
 protected:
  void run(const std::vector<std::string>& then) {
    std::vector<std::string> lines = {"DATA LIST FREE / SALES.", "BEGIN DATA", "2 4 6 8 10 12 14 16 18 20",
                                      "END DATA."};
    lines.insert(lines.end(), then.begin(), then.end());
    fe = session_testing::run_session(lines);
  }
  const Bytes& last(std::int32_t type) const { return fe->time_series_notice(type); }
  std::unique_ptr<frontend::ScriptedFrontEnd> fe;
};

TEST_F(SeriesSessionTest, DateSendsItsVariablesAndPeriodicity) {
  run({"DATE YEAR 1990 MONTH 11 12."});
  // SALES 1, YEAR_ 2, MONTH_ 3, DATE_ 4: (number, component, step) each.
  EXPECT_EQ(last(48), cat({i32(3), i32(1), i32(1990), Bytes{1}, i32(2), i32(2), i32(1), i32(3), i32(4), i32(12),
                           i32(4), i32(11), i32(0)}));
  EXPECT_EQ(last(48).size(), 49u);
  EXPECT_EQ(last(51), (Bytes{0, 12, 0, 0, 0}));

  run({"DATE YEAR 1990 MONTH 11 12.", "DATE YEAR 1990 QUARTER 3 4."});
  EXPECT_EQ(last(48), cat({i32(3), i32(1), i32(1990), Bytes{1}, i32(2), i32(2), i32(1), i32(3), i32(3), i32(4),
                           i32(4), i32(11), i32(0)}));
  EXPECT_EQ(last(51), (Bytes{0, 4, 0, 0, 0}));

  run({"DATE YEAR 1990 MONTH 11 12.", "DATE NONE."});
  // No variable, and no definition in effect.
  ASSERT_EQ(last(48).size(), 13u);
  EXPECT_EQ(Bytes(last(48).begin(), last(48).begin() + 4), i32(0));
  EXPECT_EQ(last(48)[12], 0);
  EXPECT_EQ(last(51), (Bytes{0, 1, 0, 0, 0}));
}

TEST_F(SeriesSessionTest, TheForecastLimitTurnsPredictOff) {
  run({"DATE YEAR 1990 MONTH 1 12.", "TSET MAXFORECAST=5.", "PREDICT THRU 20.", "EXSMOOTH SALES /ALPHA=0.5."});
  const Bytes& predict = last(49);
  ASSERT_GE(predict.size(), 6u);
  EXPECT_EQ(predict[4], 0);  // no start
  EXPECT_EQ(predict[5], 0);  // no end
}

}  // namespace
}  // namespace zevo::ts
