// The date and time readers through OBICV: every layout's accepted forms,
// its edge dates and its errors, the SET DECIMAL dependence of "." and ",",
// and the day-of-year step the week reader uses.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/blocks/locale_block.h"
#include "engine/casepass/calendar.h"
#include "engine/casepass/conversion_test_support.h"
#include "zevo/conversion.h"

namespace zevo::casepass {
namespace {

using namespace conversion_testing;

// Day numbers (15 October 1582 = 1) of dates the cases use.
constexpr double k1Jan1990 = 148733;
// Ten years of 365 days plus the leap days of 1992 and 1996: 3650 + 2.
constexpr double k1Jan2000 = k1Jan1990 + 3652;

// One conversion and what it must give back. An accepted blank field and a rejected one both
// expect kMissing, so IERR, 0 or the layout's message number, tells them apart.
struct Case {
  std::int32_t type;
  std::string field;
  double value;
  std::int32_t ierr;
};

// OBICV takes its arguments by address, hence the local copies for each row. The EXPECT checks do
// not stop the loop, so one bad row does not hide those after it.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::int32_t type = c.type, width = static_cast<std::int32_t>(c.field.size()), decimals = 0;
    // No row expects 12345, nor the -1 below as an error number, so a call that leaves an output
    // unset fails.
    double value = 12345;
    std::int32_t ierr = -1;
    OBICV(c.field.data(), &type, &width, &decimals, &value, &ierr);
    EXPECT_EQ(ierr, c.ierr) << "type " << c.type << " field '" << c.field << "'";
    EXPECT_EQ(value, c.value) << "type " << c.type << " field '" << c.field << "'";
  }
}

// Offsets count days from 1 January: 3 February is 31 + 2 = 33 and 2 March 31 + 28 + 1 = 60, so
// 02/03 shows ADATE reading the month first and 02.03 EDATE the day first.
TEST(DateInput, DayMonthYear) {
  const double jan1 = k1Jan1990 * kDay;
  EXPECT_EQ(jan1, 12850531200.0);
  // In "1 - 1 - 1990" the blank already serves as the separator, so the dash arrives where the
  // month is due and the field fails. JANU passes because three letters settle the month. 1
  // January 1900 lies 90 * 365 + 22 leap days = 32872 days before 1990.
  expect_cases({
      {DATE, "01-JAN-1990", jan1, 0},          {DATE, "1 jan 90", jan1, 0},
      {DATE, "01.01.1990", jan1, 0},           {DATE, "01/JANUARY/1990", jan1, 0},
      {DATE, "  1-Jan-1990  ", jan1, 0},       {DATE, "1,1,1990", jan1, 0},
      {DATE, "1 - 1 - 1990", kMissing, 1137},        {DATE, "01-JANU-1990", jan1, 0},
      {DATE, "31-APR-1990", kMissing, 1137},   {DATE, "29-FEB-1900", kMissing, 1137},
      {DATE, "29-FEB-2000", (k1Jan2000 + 59) * kDay, 0},
      {DATE, "28-FEB-1900", (k1Jan1990 - 32872 + 58) * kDay, 0},
      {DATE, "01-JAN-100", kMissing, 1137},    {DATE, "01-JAN-1581", kMissing, 1137},
      {DATE, "15-OCT-1582", kDay, 0},          {DATE, "14-OCT-1582", kMissing, 1137},
      {DATE, "01:01:1990", kMissing, 1137},    {DATE, "00-JAN-1990", kMissing, 1137},
      {DATE, "32-JAN-1990", kMissing, 1137},   {DATE, "01-13-1990", kMissing, 1137},
      {DATE, "01-XYZ-1990", kMissing, 1137},   {DATE, "01-JA-1990", kMissing, 1137},
      {DATE, "01-JAN-1990 x", kMissing, 1137}, {DATE, "01-JAN", kMissing, 1137},
      {DATE, "01JAN1990", kMissing, 1137},           {DATE, "1", kMissing, 1137},
      {DATE, "01-JAN-99999999999999999999", kMissing, 1137},
      {DATE, "99999999999999999999-JAN-1990", kMissing, 1137},
      {DATE, "      ", kMissing, 0},           {DATE, "", kMissing, 0},
      {ADATE, "02/03/1990", (k1Jan1990 + 33) * kDay, 0},
      {ADATE, "13/03/1990", kMissing, 1136},
      {EDATE, "02.03.1990", (k1Jan1990 + 60) * kDay, 0},
      {EDATE, "02.03", kMissing, 1151},
      {SDATE, "1990/03/02", (k1Jan1990 + 60) * kDay, 0},
      {SDATE, "90/3/2", (k1Jan1990 + 60) * kDay, 0},
      {SDATE, "1990/02/30", kMissing, 1152},
  });
}

TEST(DateInput, SetDecimalCommaKeepsThePeriodASeparator) {
  // CMNLOC is shared state: without this copy and the restore at the end, later tests would run
  // with the swapped characters.
  const blocks::CmnLoc saved = CMNLOC;
  CMNLOC = {',', '.', ';'};
  // Dates take both characters as separators. After the seconds, a time takes the decimal point
  // but no date separator, so "15.25" fails here while "15,25" gives 3600 + 1800 + 15.25.
  expect_cases({
      {DATE, "01.01.1990", k1Jan1990 * kDay, 0},
      {DATE, "01,01,1990", k1Jan1990 * kDay, 0},
      {TIME, "1:30:15,25", 5415.25, 0},
      {TIME, "1:30:15.25", kMissing, 1146},
  });
  CMNLOC = saved;
}

TEST(DateInput, TimeOfDayAndDurations) {
  const double noon = k1Jan1990 * kDay + 43200;
  // A blank after the minutes separates the seconds, but a leading blank leads straight to the
  // hours, so " -1:00" fails at its sign. The DTIME sign covers the whole sum: -(2 * 86400 +
  // 43200) = -216000.
  expect_cases({
      {TIME, "1:30", 5400, 0},             {TIME, "25:00:00", 90000, 0},
      {TIME, "-1:00", -3600, 0},           {TIME, "+1:00", 3600, 0},
      {TIME, " -1:00", kMissing, 1146},    {TIME, "1:60", kMissing, 1146},
      {TIME, "1:30:15.25", 5415.25, 0},    {TIME, "1:30 15", 5415, 0},
      {TIME, "1:30:60", kMissing, 1146},   {TIME, "1:30  ", 5400, 0},
      {TIME, "1.30", 5400, 0},             {TIME, "1 30", 5400, 0},
      {TIME, "1:30:15 x", kMissing, 1146}, {TIME, "1:30x", kMissing, 1146},
      {TIME, "1", kMissing, 1146},         {TIME, "a:30", kMissing, 1146},
      {TIME, "100:00", 360000, 0},         {TIME, "    ", kMissing, 0},
      {DTIME, "2 12:00", 216000, 0},       {DTIME, "-2 12:00", -216000, 0},
      {DTIME, "2 24:00", kMissing, 1138},  {DTIME, "2:12:00", 216000, 0},
      {DTIME, "2", kMissing, 1138},        {DTIME, "x 12:00", kMissing, 1138},
      {DTIME, "   ", kMissing, 0},
      {DATETIME, "01-JAN-1990 12:00", noon, 0},
      {DATETIME, "01-JAN-1990 12:00:30.5", noon + 30.5, 0},
      {DATETIME, "01-JAN-1990", kMissing, 1139},
      {DATETIME, "01-JAN-1990   ", kMissing, 1139},
      {DATETIME, "01-JAN-1990 24:00", kMissing, 1139},
      {DATETIME, "31-APR-1990 12:00", kMissing, 1139},
      {DATETIME, "      ", kMissing, 1139},  {DATETIME, "", kMissing, 1139},
  });
}

TEST(DateInput, JulianDatesAndPeriods) {
  const double jan1 = k1Jan1990 * kDay;
  // Day 366 of 1990 is accepted and lands on 1 January 1991; 367 is refused. 1582288 is 273 + 15,
  // the calendar's first day. Quarter 3 starts 181 days into 1990, and week 53 starts 7 * 52 = 364
  // days in.
  expect_cases({
      {JDATE, "90001", jan1, 0},             {JDATE, "1990001", jan1, 0},
      {JDATE, "1990.1", jan1, 0},            {JDATE, "90-001", jan1, 0},
      {JDATE, "90 001", kMissing, 1142},     {JDATE, "1990367", kMissing, 1142},
      {JDATE, "1990366", jan1 + 365 * kDay, 0},
      {JDATE, "1990000", kMissing, 1142},    {JDATE, "199", kMissing, 1142},
      {JDATE, "12345678", kMissing, 1142},   {JDATE, "1990001x", kMissing, 1142},
      {JDATE, "  ", kMissing, 0},            {JDATE, "1582288", kDay, 0},
      {JDATE, "1582287", kMissing, 1142},    {JDATE, "1992366", (k1Jan1990 + 365 + 365 + 365) * kDay, 0},
      {MOYR, "JAN 1990", jan1, 0},           {MOYR, "1/90", jan1, 0},
      {MOYR, "1/100", k1Jan2000 * kDay, 0},  {MOYR, "JAN1990", kMissing, 1144},
      {MOYR, "13/1990", kMissing, 1144},     {MOYR, "JAN 101", kMissing, 1144},
      {MOYR, "January.1990", jan1, 0},
      {QYR, "3 Q 1990", (k1Jan1990 + 181) * kDay, 0},
      {QYR, "3q90", (k1Jan1990 + 181) * kDay, 0},
      {QYR, "5 Q 1990", kMissing, 1145},     {QYR, "3 QQ 1990", kMissing, 1145},
      {QYR, "3 1990", kMissing, 1145},
      {WKYR, "1 WK 1990", jan1, 0},          {WKYR, "53 WK 1990", (k1Jan1990 + 364) * kDay, 0},
      {WKYR, "2wk90", jan1 + 7 * kDay, 0},   {WKYR, "54 WK 1990", kMissing, 1148},
      {WKYR, "1 W 1990", kMissing, 1148},
      {WKDAY, "SUNDAY", 1, 0},               {WKDAY, "Su", 1, 0},
      {WKDAY, "sun", 1, 0},                  {WKDAY, "S", kMissing, 1147},
      {WKDAY, " saturday ", 7, 0},           {WKDAY, "FRIDAYXXXX", kMissing, 1147},
      {WKDAY, "TH", 5, 0},                   {WKDAY, "XX", kMissing, 1147},
      {MONTH, "12", 12, 0},                  {MONTH, "dec", 12, 0},
      {MONTH, "SEPTEMBER", 9, 0},            {MONTH, "13", kMissing, 1143},
      {MONTH, "0", kMissing, 1143},          {MONTH, "SEPTEMBERX", kMissing, 1143},
  });
}

// Checks both directions, so month_and_day and day_of_year must stay inverses. Day 60 is the
// telling one: 29 February in 1992, but 1 March in 1990 and in 1900, a century year without a leap
// day.
TEST(DateInput, DayOfYearToMonthAndDay) {
  struct DayCase {
    std::int32_t year, day_of_year, month, day;
  } cases[] = {
      {1990, 1, 1, 1},   {1990, 59, 2, 28}, {1990, 60, 3, 1},   {1992, 60, 2, 29},
      {1992, 61, 3, 1},  {1990, 365, 12, 31}, {1992, 366, 12, 31}, {1900, 60, 3, 1},
  };
  for (const DayCase& c : cases) {
    const MonthDay md = month_and_day(c.year, c.day_of_year);
    EXPECT_EQ(md.month, c.month) << c.year << " " << c.day_of_year;
    EXPECT_EQ(md.day, c.day) << c.year << " " << c.day_of_year;
    EXPECT_EQ(day_of_year(c.year, c.month, c.day), c.day_of_year) << c.year << " " << c.day_of_year;
  }
}

}  // namespace
}  // namespace zevo::casepass
