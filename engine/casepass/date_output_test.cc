// The date and time writers through OBOCV: layouts, two- and four-digit
// years, values before the calendar, special values, fields too narrow, and
// every date format written and read back through OBICV.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/casepass/date_output.h"
#include "engine/casepass/conversion_test_support.h"
#include "zevo/conversion.h"

namespace zevo::casepass {
namespace {

using namespace conversion_testing;

// Day counts start at 1 on 15 October 1582, so a date's value is its count times kDay and 86400 is
// the first valid moment. The other constants build on 1 January 1990: 33 days later is 3
// February, and 3652 days later is 1 January 2000, ten years with two leap days (1992 and 1996).
constexpr double k1Jan1990 = 148733 * kDay;
constexpr double k3Feb1990 = k1Jan1990 + 33 * kDay;
constexpr double k1Jan2000 = k1Jan1990 + 3652 * kDay;

// Each row holds type, width, decimals, value, expected text and expected code. A value before the
// first day gives a point and 1140. A field too narrow, or a value too large, gives asterisks with
// code 0, so callers cannot rely on the code to notice them. DATE in 9 columns also fills with
// asterisks for 2000, because two digits stand only for 1900 to 1999.
TEST(DateOutput, DateLayouts) {
  // These are 9 August, in the third quarter, and 8 January, the first day of week 2. Weeks count
  // in sevens from 1 January, so day 365 falls in week 364 / 7 + 1 = 53.
  const double aug1990 = k1Jan1990 + 220 * kDay, jan8 = k1Jan1990 + 7 * kDay;
  expect_cases({
      {DATE, 11, 0, 86400, "15-OCT-1582", 0},    {DATE, 11, 0, 86399, "          .", 1140},
      {DATE, 9, 0, k1Jan1990, "01-JAN-90", 0},   {DATE, 9, 0, k1Jan2000, "*********", 0},
      {DATE, 11, 0, k1Jan2000, "01-JAN-2000", 0}, {DATE, 12, 0, k1Jan1990, "01-JAN-1990 ", 0},
      {DATE, 10, 0, k1Jan1990, "01-JAN-90 ", 0}, {DATE, 5, 0, k1Jan1990, "*****", 0},
      {DATE, 11, 0, k1Jan1990 + 43199.9, "01-JAN-1990", 0},
      {ADATE, 8, 0, k3Feb1990, "02/03/90", 0},   {ADATE, 10, 0, k3Feb1990, "02/03/1990", 0},
      {EDATE, 10, 0, k3Feb1990, "03.02.1990", 0}, {EDATE, 8, 0, k3Feb1990, "03.02.90", 0},
      {SDATE, 10, 0, k3Feb1990, "1990/02/03", 0}, {SDATE, 8, 0, k3Feb1990, "90/02/03", 0},
      {JDATE, 7, 0, k1Jan1990 + (365 + 365 + 60) * kDay, "1992061", 0},
      {JDATE, 7, 0, k1Jan1990 + 364 * kDay, "1990365", 0}, {JDATE, 5, 0, k1Jan1990, "90001", 0},
      {MOYR, 8, 0, aug1990, "AUG 1990", 0},       {MOYR, 6, 0, aug1990, "AUG 90", 0},
      {QYR, 8, 0, aug1990, "3 Q 1990", 0},        {QYR, 6, 0, aug1990, "3 Q 90", 0},
      {WKYR, 10, 0, jan8, " 2 WK 1990", 0},       {WKYR, 8, 0, jan8, " 2 WK 90", 0},
      {WKYR, 10, 0, k1Jan1990 + 364 * kDay, "53 WK 1990", 0},
      {DATE, 11, 0, kMissing, "          .", 0},  {ADATE, 10, 0, std::numeric_limits<double>::infinity(), "       INF", 0},
      {DATE, 11, 0, 1e300, "***********", 0},    {SDATE, 10, 0, -5, "         .", 1140},
      {DATE, 11, 0, 4e11 * kDay, "***********", 0},
  });
}

// Small values are taken as the day or month number itself, cut to a whole number: 7.9 is day 7,
// SATURDAY. Large ones are taken as dates, so 86400 is the Friday of 15 October 1582. A number
// outside the names (0.5, 8, or month 13) gives 1141, a negative one 1140.
TEST(DateOutput, DayAndMonthNames) {
  expect_cases({
      {WKDAY, 9, 0, 86400, "FRIDAY   ", 0},  {WKDAY, 3, 0, 1, "SUN", 0},
      {WKDAY, 9, 0, 7.9, "SATURDAY ", 0},  {WKDAY, 9, 0, 8, "        .", 1141},
      {WKDAY, 9, 0, 0.5, "        .", 1141}, {WKDAY, 9, 0, -1, "        .", 1140},
      {WKDAY, 9, 0, k1Jan1990, "MONDAY   ", 0},
      {MONTH, 3, 0, 13, "  .", 1141},      {MONTH, 9, 0, 9, "SEPTEMBER", 0},
      {MONTH, 12, 0, k3Feb1990, "FEBRUARY    ", 0}, {MONTH, 3, 0, kMissing, "  .", 0},
      {WKDAY, 3, 0, kMissing, "  .", 0},   {MONTH, 9, 0, 1e300, "*********", 0},
      {MONTH, 9, 0, -0.5, "        .", 1140},
  });
}

// Seconds are rounded to the decimals shown but never up to a full minute: 0.0005 becomes .001,
// while 59.96 with one decimal stays 59.9 rather than 60.0. Seconds are dropped when the field has
// no room for them. A missing value puts its point where the decimal point would stand, so two
// decimals leave two blanks after it.
TEST(DateOutput, TimesAndDurations) {
  expect_cases({
      {TIME, 8, 0, 5415.25, " 1:30:15", 0},     {TIME, 11, 2, 5415.25, " 1:30:15.25", 0},
      {TIME, 5, 0, 5415.25, " 1:30", 0},        {TIME, 4, 0, 36000, "****", 0},
      {TIME, 5, 0, 36000, "10:00", 0},          {TIME, 6, 0, -3600, " -1:00", 0},
      {TIME, 10, 1, 59.96, " 0:00:59.9", 0},    {TIME, 10, 1, 59.94, " 0:00:59.9", 0},
      {TIME, 9, 0, 360000, "100:00:00", 0},     {TIME, 8, 2, kMissing, "     .  ", 0},
      {TIME, 8, 0, 1e300, "********", 0},       {TIME, 12, 3, 0.0005, " 0:00:00.001", 0},
      {DTIME, 11, 0, 216000, " 2 12:00:00", 0}, {DTIME, 8, 0, 216000, " 2 12:00", 0},
      {DTIME, 11, 0, kMissing, "          .", 0}, {TIME, 8, -3, kMissing, "       .", 0},
      {TIME, 8, 0, std::numeric_limits<double>::quiet_NaN(), "     NaN", 0},
      {DTIME, 7, 0, 216000, "2 12:00", 0}, {DTIME, 6, 0, 216000, "******", 0},      {DTIME, 12, 0, -216000, " -2 12:00:00", 0},
  });
  // A duration of more days than a double holds whole: the hours shown are
  // an hour of a day, whatever its days' rounding left.
  for (double v : {-4e165, 4e165, 1e20}) {
    // The field must be this wide for the days to fit: 4e165 seconds are about 4.6e160 days, a
    // number of 161 digits.
    const Written w = obocv(v, DTIME, 200, 0);
    EXPECT_EQ(w.ierr, 0) << v;
    // This has to stop the test on a wrong length, since the substring below counts back 8
    // characters, the length of hh:mm:ss, from the end.
    ASSERT_EQ(w.text.size(), 200u);
    const std::string hours = w.text.substr(w.text.size() - 8, 2);
    EXPECT_TRUE(hours >= "00" && hours <= "23") << v << ": " << w.text;
  }
}

// As the width shrinks, the text loses decimals first, then seconds, minutes, the whole time and
// last the century. 22 columns leave room for one decimal of the two asked for, so .25 is shown
// rounded as .3.
TEST(DateOutput, DateAndTime) {
  const double noon = k1Jan1990 + 43200 + 0.25;
  expect_cases({
      {DATETIME, 20, 0, noon, "01-JAN-1990 12:00:00", 0},
      {DATETIME, 17, 0, noon, "01-JAN-1990 12:00", 0},
      {DATETIME, 23, 2, noon, "01-JAN-1990 12:00:00.25", 0},
      {DATETIME, 22, 2, noon, "01-JAN-1990 12:00:00.3", 0},
      {DATETIME, 14, 0, noon, "01-JAN-1990 12", 0},
      {DATETIME, 12, 0, noon, " 01-JAN-1990", 0},
      {DATETIME, 11, 0, noon, "01-JAN-1990", 0},
      {DATETIME, 9, 0, noon, "01-JAN-90", 0},
      {DATETIME, 21, 0, noon, " 01-JAN-1990 12:00:00", 0},
      {DATETIME, 20, 0, 100, "                   .", 1140},
      {DATETIME, 23, 2, kMissing, "                    .  ", 0},
      {DATETIME, 20, 0, 1e300, "********************", 0},
  });
  // The decimal character is shared state that later tests also read, so it is saved here and put
  // back after the case.
  const char mark = CMASYS.DECCHR[0];
  CMASYS.DECCHR[0] = ' ';  // as under WRITE
  expect_cases({{DATETIME, 23, 2, noon, "01-JAN-1990 12:00:00 25", 0}});
  CMASYS.DECCHR[0] = mark;
}

TEST(DateOutput, DecompositionFillsTheBlock) {
  // 45296.5 seconds are 12 hours (43200), 34 minutes (2040) and 56.5 seconds. The half is exact in
  // binary, so the seconds can be compared for equality.
  decompose_date(k1Jan1990 + 45296.5, kMissing);
  EXPECT_EQ(CMNDTM.YEAR, 1990);
  EXPECT_EQ(CMNDTM.MONTH, 1);
  EXPECT_EQ(CMNDTM.DAY, 1);
  EXPECT_EQ(CMNDTM.HOUR, 12);
  EXPECT_EQ(CMNDTM.MINUTE, 34);
  EXPECT_EQ(CMNDTM.SECOND, 56.5);
  EXPECT_EQ(std::string(CMADTM.MONABR, 3), "JAN");
  // This relies on the call above having filled the block: the year checked below is the one it
  // left there.
  decompose_date(kMissing, kMissing);
  EXPECT_EQ(CMNDTM.SECOND, kMissing);
  EXPECT_EQ(CMNDTM.YEAR, 1990) << "only the seconds change";
}

// Every date format writes a value that its reader turns back into the same
// value: whole days for the dates, the first day of the period for MOYR,
// QYR and WKYR, and the shown seconds for the times.
TEST(DateOutput, EveryDateFormatReadsBackWhatItWrote) {
  struct Format {
    std::int32_t type, width, decimals;
  } formats[] = {{DATE, 11, 0},  {DATE, 9, 0},   {ADATE, 10, 0}, {ADATE, 8, 0},
                 {EDATE, 10, 0}, {EDATE, 8, 0},  {SDATE, 10, 0}, {SDATE, 8, 0},
                 {JDATE, 7, 0},  {JDATE, 5, 0},  {MOYR, 8, 0},   {QYR, 8, 0},
                 {WKYR, 10, 0},  {DATETIME, 20, 0}, {DATETIME, 23, 2}, {TIME, 20, 2},
                 {DTIME, 20, 2}, {WKDAY, 9, 0},  {MONTH, 9, 0}};
  // The values sit on edges: the first day of the calendar, a leap day, the last day of a year,
  // the first day of week 13 (84 days after 1 January) and the last day that two-digit years can
  // show.
  const double values[] = {86400,
                           k1Jan1990,
                           k3Feb1990,
                           k1Jan1990 + (365 + 365 + 59) * kDay,  // 29 February 1992
                           k1Jan1990 + 364 * kDay,
                           k1Jan1990 + 3 * 28 * kDay,
                           k1Jan2000 - kDay};
  for (const Format& f : formats) {
    for (double v : values) {
      // Values the format can show exactly.
      double expected = v;
      if (f.type == MOYR || f.type == QYR || f.type == WKYR) {
        // The period of the calendar's first day starts before it.
        if (v < 100 * kDay) continue;
        // A period format loses the day, so a first round trip finds the value to expect: 3
        // February 1990 under MOYR reads back as 1 February. The round trip below must then return
        // exactly that value.
        const Written w = obocv(v, f.type, f.width);
        std::int32_t type = f.type, width = f.width, decimals = 0, ierr = -1;
        OBICV(w.text.data(), &type, &width, &decimals, &expected, &ierr);
        ASSERT_EQ(ierr, 0) << f.type << " '" << w.text << "'";
        ASSERT_LE(expected, v);
      }
      // Dividing by 7 gives times that do not fall on whole seconds, so rounding to two decimals
      // is tested as well.
      if (f.type == TIME || f.type == DTIME) expected = v / 7 + 0.25;
      if (f.type == DATETIME) expected = v + 45296 + (f.decimals > 0 ? 0.75 : 0);
      // Width 8 also catches MOYR and QYR, which show four-digit years there, but their remaining
      // values all lie in the 1990s, so none is skipped.
      if ((f.width == 9 && f.type == DATE) || f.width == 8 || f.width == 5) {
        decompose_date(expected, kMissing);
        if (CMNDTM.YEAR < 1900 || CMNDTM.YEAR > 1999) continue;  // two-digit years
      }
      const Written w = obocv(expected, f.type, f.width, f.decimals);
      ASSERT_EQ(w.ierr, 0) << f.type << " " << expected;
      // The reader gets 0 decimals even for text written with two, so it must take the fraction
      // from the decimal point in the text. The code starts at -1 so that a reader that never sets
      // it fails the test.
      std::int32_t type = f.type, width = f.width, decimals = 0, ierr = -1;
      double back = 0;
      OBICV(w.text.data(), &type, &width, &decimals, &back, &ierr);
      EXPECT_EQ(ierr, 0) << f.type << " '" << w.text << "'";
      if (f.type == WKDAY) {
        // The 4 lines the count up with Sunday as 1: day 1 gives 1 + 4 = 5, plus 1 is 6, Friday.
        EXPECT_EQ(back, std::floor(std::fmod(expected / kDay + 4, 7)) + 1) << w.text;
      } else if (f.type == MONTH) {
        // The date is decomposed again after both conversions, so that the block is sure to hold
        // this value's month.
        decompose_date(expected, kMissing);
        EXPECT_EQ(back, CMNDTM.MONTH) << w.text;
      } else if (f.type == TIME || f.type == DTIME) {
        // Half a unit of the second decimal is the most that rounding may take away.
        EXPECT_NEAR(back, expected, 0.005) << f.type << " '" << w.text << "'";
      } else {
        EXPECT_EQ(back, expected) << f.type << " '" << w.text << "'";
      }
    }
  }
}

}  // namespace
}  // namespace zevo::casepass
