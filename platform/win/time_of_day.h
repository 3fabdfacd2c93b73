// The time of day: the clock the job clock and the date and time texts read.
// Tests replace it with a fixed time.
#pragma once

#include <cstdint>
#include <functional>

namespace zevo::win {

struct TimeOfDay {
  std::int64_t seconds = 0;  // seconds since 1 January 1970, UTC
  std::int32_t milliseconds = 0;
  // The same instant in local time.
  std::int32_t year = 1970, month = 1, day = 1;  // month 1..12
  std::int32_t hour = 0, minute = 0, second = 0;
};

TimeOfDay time_of_day();

// Installs SOURCE in place of the system clock (empty: the system clock).
using TimeSource = std::function<TimeOfDay()>;
void set_time_source(TimeSource source);

}  // namespace zevo::win
