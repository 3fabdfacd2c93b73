// Calendar arithmetic shared by the date readers and the date writers:
// leap years of the Gregorian calendar and the day of the year of a month
// and day, in the integer steps both sides use.
#pragma once

#include <cstdint>

namespace zevo::casepass {

inline constexpr double kSecondsPerDay = 86400.0;

inline bool is_leap_year(std::int32_t year) {
  return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0);
}

struct MonthDay {
  std::int32_t month;
  std::int32_t day;
};

// The month and day of day DAY_OF_YEAR (1..366) of YEAR (OBDOYM).
inline MonthDay month_and_day(std::int32_t year, std::int32_t day_of_year) {
  const std::int32_t leap = is_leap_year(year) ? 1 : 0;
  std::int32_t d = day_of_year;
  if (d > 59 + leap) d += 2 - leap;
  const std::int32_t m = (d + 91) * 100 / 3055;
  return {m - 2, d + 91 - m * 3055 / 100};
}

// The day of the year of MONTH and DAY.
inline std::int32_t day_of_year(std::int32_t year, std::int32_t month, std::int32_t day) {
  std::int32_t n = (month + 2) * 3055 / 100 + day - 91;
  if (month > 2) n += is_leap_year(year) ? -1 : -2;
  return n;
}

}  // namespace zevo::casepass
