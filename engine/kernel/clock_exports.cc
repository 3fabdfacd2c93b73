// Exported entry points of the job clock and the math-error hooks
// (zevo/clock.h); the routines are in job_clock.cc and math_errors.cc.
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/kernel/job_clock.h"
#include "engine/kernel/math_errors.h"
#include "platform/win/time_of_day.h"
#include "zevo/clock.h"

namespace kernel = zevo::kernel;

namespace {

// Fills a caller's fixed-length field that has no terminator: text shorter than the field is
// padded with blanks, longer text is cut. Eight characters into a field of ten leave two trailing
// blanks. A size of zero or less leaves the field untouched.
void copy_field(const char* from, std::size_t n, char* to, int32_t size) {
  if (size <= 0) return;
  const auto field = static_cast<std::size_t>(size);
  std::memset(to, ' ', field);
  std::memcpy(to, from, std::min(n, field));
}

std::string_view name_of(const char* name, int32_t size) {
  return name && size > 0 ? std::string_view(name, static_cast<std::size_t>(size))
                          : std::string_view{};
}

int32_t library_math_error(zevo_math_exception* e) {
  // The search for the terminator stops after 256 characters, which bounds the read when the name
  // has none. A null name is handled as an empty one.
  const std::string_view name = e->name ? std::string_view(e->name, strnlen(e->name, 256)) : "";
  // Only the report is suppressed for this name; the result is still replaced below.
  const bool silent = name == "xxx" && e->type >= 1 && e->type <= 3;
  if (!silent) kernel::report_math_error(e->type, name);
  // Types 1 and 2 return a quiet NaN with its sign bit set. Type 3 returns an infinity with the
  // sign of the incoming retval, where negative zero counts as positive because -0.0 >= 0.0 holds.
  // Other types keep their retval.
  if (e->type == 1 || e->type == 2) {
    e->retval = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
  } else if (e->type == 3) {
    e->retval = e->retval >= 0.0 ? std::numeric_limits<double>::infinity()
                                 : -std::numeric_limits<double>::infinity();
  }
  // By the matherr convention a nonzero return tells the math library that the error has been
  // handled.
  return 1;
}

}  // namespace

extern "C" {

ZEVO_API int32_t MSCLCK(void) { return kernel::clock_base(); }

ZEVO_API int32_t FCWGET(void) { return kernel::floating_point_control_word(); }

ZEVO_API void FCWSET(const int32_t* word) {
  if (word) kernel::set_floating_point_control_word(*word);
}

ZEVO_API void TIMSET(int32_t* /*x*/) { kernel::start_job_clock(); }

ZEVO_API void TIMTOT(int32_t* t1, int32_t* t2) {
  kernel::JobTimes times = kernel::job_times();
  *t1 = times.since_first;
  *t2 = times.since_second;
}

ZEVO_API void CCLOCK(char* date, int32_t date_size, char* time, int32_t time_size) {
  kernel::DateTimeTexts texts = kernel::date_and_time_texts();
  copy_field(texts.date.data(), texts.date.size(), date, date_size);
  copy_field(texts.time.data(), texts.time.size(), time, time_size);
}

// Both arrays need room for three elements. The year is counted from 1900, so 2024 is stored as
// 124.
ZEVO_API void BCLOCK(int32_t* date, int32_t* time) {
  zevo::win::TimeOfDay t = zevo::win::time_of_day();
  date[0] = t.day;
  date[1] = t.month;
  date[2] = t.year - 1900;
  time[0] = t.hour;
  time[1] = t.minute;
  time[2] = t.second;
}

ZEVO_API void MSMERR(const int32_t* kind, const char* name, int32_t name_size) {
  kernel::report_math_error(*kind, name_of(name, name_size));
}

ZEVO_API void FMATHERRQQ(const char* name, int32_t name_size, const int16_t* info,
                         int32_t* result) {
  *result = 1;
  const std::string_view n = name_of(name, name_size);
  if (!kernel::math_error_tolerated(n, info[0], info[1])) {
    // Codes here lie 200 above the kinds that report_math_error takes, so 201 is reported as kind
    // 1.
    kernel::report_math_error(info[0] - 200, n);
  }
}

ZEVO_API int32_t _MATHERR(zevo_math_exception* e) { return library_math_error(e); }
ZEVO_API int32_t __MATHERR(zevo_math_exception* e) { return library_math_error(e); }

ZEVO_API void MSFPEH(const int32_t* /*signal*/, const int32_t* subcode) {
  kernel::report_floating_point_exception(*subcode);
}

}  // extern "C"
