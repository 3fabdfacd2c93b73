// The job clock: two stamps in the session record, measured against the
// time base; and the date and time texts.
#include "engine/kernel/job_clock.h"

#include <cstdio>

#include "engine/kernel/session_record.h"
#include "platform/win/time_of_day.h"

namespace zevo::kernel {

namespace {

// Measures elapsed time as differences between millisecond-of-day readings, and formats the local
// date and time as fixed-width text. start_job_clock has to run before job_times means anything,
// since the stamps it leaves in the session are what later readings are measured against.
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One added day covers one midnight: stamp 86399500 and now 1000 give -86398500, then 1500. Whole
// days in a longer span are lost.
std::int32_t since(std::int32_t now, std::int32_t stamp) {
  std::int32_t d = now - stamp;
  return d < 0 ? d + kMillisecondsPerDay : d;
}

// Two digits of VALUE (taken modulo 100) at OUT.
void two_digits(char* out, std::int32_t value) {
  value = ((value % 100) + 100) % 100;
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::int32_t clock_base() {
  win::TimeOfDay t = win::time_of_day();
  // The second modulo lifts a negative remainder into 0..86399, so the milliseconds returned stay
  // below one day and fit an int32.
  const std::int64_t seconds = ((t.seconds % 86400) + 86400) % 86400;
  return static_cast<std::int32_t>(seconds * 1000 + t.milliseconds);
}

void start_job_clock() {
  const std::int32_t now = clock_base();
  session().clock = JobClock{now, now};
}

JobTimes job_times() {
  const std::int32_t now = clock_base();
  const JobClock& clock = session().clock;
  return {since(now, clock.first), since(now, clock.second)};
}

DateTimeTexts date_and_time_texts() {
  // A single reading supplies all fields, so date and time cannot straddle midnight.
  win::TimeOfDay t = win::time_of_day();
  DateTimeTexts texts;
  char* d = texts.date.data();
  two_digits(d, t.day);
  d[2] = ' ';
  // The range test guards the table index.
  const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "???";
  d[3] = month[0];
  d[4] = month[1];
  d[5] = month[2];
  d[6] = ' ';
  two_digits(d + 7, t.year);
  char* h = texts.time.data();
  two_digits(h, t.hour);
  h[2] = ':';
  two_digits(h + 3, t.minute);
  h[5] = ':';
  two_digits(h + 6, t.second);
  texts.year = t.year;
  return texts;
}

}  // namespace zevo::kernel
