// The job clock that times tasks and the session, and the date and time
// texts of page headings; the clock reads the platform's time of day.
#pragma once

#include <array>
#include <cstdint>

namespace zevo::kernel {

inline constexpr std::int32_t kMillisecondsPerDay = 86400000;

// MSCLCK: milliseconds of the (UTC) day, the time base of the job clock.
std::int32_t clock_base();

// TIMSET: takes both stamps of the job clock.
void start_job_clock();

// TIMTOT: the time base minus the first and the second stamp; a difference
// below 0 (the clock passed midnight) has a day added.
struct JobTimes {
  std::int32_t since_first = 0;
  std::int32_t since_second = 0;
};
JobTimes job_times();

// CCLOCK: "05 Mar 01" and "09:07:03" in local time, with the full year of
// the same reading for those who need the true date (the texts show only
// the year modulo 100).
struct DateTimeTexts {
  std::array<char, 9> date;
  std::array<char, 8> time;
  std::int32_t year;
};
DateTimeTexts date_and_time_texts();

}  // namespace zevo::kernel
