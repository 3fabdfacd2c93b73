// The time of day from the system clock, in UTC seconds and local time.
#include "platform/win/time_of_day.h"

#include <sys/time.h>
#include <time.h>

namespace zevo::win {

namespace {

TimeSource& source() {
  static TimeSource installed;
  return installed;
}

}  // namespace

TimeOfDay time_of_day() {
  if (source()) return source()();
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  TimeOfDay t;
  t.seconds = now.tv_sec;
  t.milliseconds = static_cast<std::int32_t>(now.tv_usec / 1000);
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

void set_time_source(TimeSource s) { source() = std::move(s); }

}  // namespace zevo::win
