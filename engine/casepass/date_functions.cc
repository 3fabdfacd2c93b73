// DATE., TIME., XDATE. and CTIME. (see date_functions.h). Dates are day
// numbers (day 1 = 15 October 1582) times 86400; the decomposition is the
// date writers' (decompose_date), the day numbers YRMODA's.
#include "engine/casepass/date_functions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/calendar.h"
#include "engine/casepass/date_output.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::casepass {

namespace {

// Warning numbers that travel beside the system-missing value in a DateFunctionResult; 0 there
// means no warning.
enum Warning : std::int32_t {
  kNegativeDate = 609,
  kLessThanOneDay = 610,
  kInvalidDate = 613,
  kBadTimeParts = 616,
  kMixedSigns = 629,
};

// The values are matched against the keyword operand of the compiled program, so the order here
// and in the next two enums is fixed.
enum DatePart : std::int32_t { kDmy = 1, kMdy, kYrday, kWkyr, kMoyr, kQyr };
enum TimePart : std::int32_t { kHms = 1, kDays };
enum XdatePart : std::int32_t {
  kMday = 1, kMonth, kYear, kHour, kMinute, kSecond, kWkday, kJday, kQuarter, kWeek, kTday,
  kTime, kDate,
};

// CTIME.DAYS, HOURS, MINUTES, SECONDS.
constexpr std::array<double, 4> kCtimeDivisors{86400.0, 3600.0, 60.0, 1.0};

// Evaluates one call. It keeps a view of the arguments, not a copy, so they must outlive it, and
// its methods rely on date_function having turned away system-missing arguments.
class DateEvaluation {
 public:
  explicit DateEvaluation(std::span<const double> arguments)
      : args_(arguments), missing_(CMNGLB.SYSMIS) {}

  DateFunctionResult date(std::int32_t part) const;
  DateFunctionResult time(std::int32_t part) const;
  DateFunctionResult xdate(std::int32_t part) const;

  DateFunctionResult warning(std::int32_t number) const { return {missing_, number}; }
  // An argument not given counts as 0, so TIME.HMS(2) is 2 hours, 0 minutes, 0 seconds.
  double arg(std::size_t i) const { return i < args_.size() ? args_[i] : 0.0; }

 private:
  // A day number in seconds; YRMODA's 608 becomes 613.
  DateFunctionResult seconds_of(const kernel::DayNumber& d, double offset = 0.0) const {
    if (d.status != 0) return warning(kInvalidDate);
    return {(d.value + offset) * kSecondsPerDay, 0};
  }

  std::span<const double> args_;
  const double missing_;
};

// day_number takes year, month, day, so each case reorders its arguments to suit. YRDAY starts
// from day 0 of January, so that adding day 1 lands on 1 January.
DateFunctionResult DateEvaluation::date(std::int32_t part) const {
  const double a = arg(0), b = arg(1), c = arg(2);
  switch (part) {
    case kMdy:
      return seconds_of(kernel::day_number(c, a, b));
    case kYrday:
      return seconds_of(kernel::day_number(a, 1, 0), b);
    case kWkyr:
      if (a < 1 || a > 53) return warning(kInvalidDate);
      // Week 1 adds 0 days and week 53 adds 364. Truncating keeps the result at midnight: week 1.5
      // adds 3 days, not 3.5.
      return seconds_of(kernel::day_number(b, 1, 1), std::trunc((a - 1) * 7));
    case kMoyr:
      return seconds_of(kernel::day_number(b, a, 1));
    case kQyr:
      if (a < 1 || a > 4) return warning(kInvalidDate);
      // Quarter 3 gives month (3 - 1) * 3 + 1 = 7. The range is tested before truncation, so 4.5
      // is refused, not taken as 4.
      return seconds_of(kernel::day_number(b, (std::trunc(a) - 1) * 3 + 1, 1));
    default:  // DMY, and any other number
      return seconds_of(kernel::day_number(c, b, a));
  }
}

DateFunctionResult DateEvaluation::time(std::int32_t part) const {
  if (part == kDays) return {arg(0) * kSecondsPerDay, 0};
  const double h = arg(0), m = arg(1), s = arg(2);
  const std::size_t n = args_.size();
  auto whole = [](double x) { return std::trunc(x) == x; };
  std::int32_t status = 0;
  // Only the last part given may have a fraction: HMS(1.5) is 5400 seconds, but HMS(1.5, 10) is
  // refused.
  if ((n >= 2 && !whole(h)) || (n == 3 && !whole(m))) status = kBadTimeParts;
  if (n >= 2) {
    const auto [low, high] = std::minmax_element(args_.begin(), args_.end());
    // Zero goes with either sign. This test comes second and so wins: HMS(1.5, -10) reports 629,
    // not 616.
    if (*high > 0 && *low < 0) status = kMixedSigns;
  }
  if (status != 0) return warning(status);
  // Behind a non-zero leading part a count may reach 60 but not pass it.
  if (h != 0 && std::fabs(m) > 60) return warning(kBadTimeParts);
  if (h != 0 && m != 0 && std::fabs(s) > 60) return warning(kBadTimeParts);
  return {h * 3600 + m * 60 + s, 0};
}

DateFunctionResult DateEvaluation::xdate(std::int32_t part) const {
  double x = arg(0);
  // These parts also make sense for a plain duration, so they skip the two tests below. The
  // calendar parts need at least 86400, the start of day 1.
  const bool clock_part = part == kHour || part == kMinute || part == kSecond || part == kTday ||
                          part == kTime || part == kDate;
  if (!clock_part) {
    if (x < 0) return warning(kNegativeDate);
    if (x < kSecondsPerDay) return warning(kLessThanOneDay);
  }
  // The magnitude is decomposed and the sign put back on the clock parts: -5400 gives hour -1 and
  // minute -30.
  double sign = 1.0;
  if (x < 0) x = -x, sign = -1.0;
  // The parts come back in the shared CMNDTM block, so they must be read after this call and
  // before another decomposition.
  decompose_date(x, missing_);
  const std::int32_t year = CMNDTM.YEAR, month = CMNDTM.MONTH, day = CMNDTM.DAY;
  const double hour = CMNDTM.HOUR, minute = CMNDTM.MINUTE, second = CMNDTM.SECOND;
  switch (part) {
    case kMonth: return {static_cast<double>(month), 0};
    case kYear: return {static_cast<double>(year), 0};
    case kHour: return {hour * sign, 0};
    case kMinute: return {minute * sign, 0};
    case kSecond: return {second * sign, 0};
    case kWkday: {
      const kernel::DayNumber d = kernel::day_number(year, month, day);
      // The status goes out unchanged here, unlike in seconds_of, which replaces it by 613.
      if (d.status != 0) return warning(d.status);
      // Day 1 was a Friday: 1 is Sunday, 7 Saturday.
      return {std::fmod(std::trunc(d.value + 4), 7.0) + 1, 0};
    }
    case kJday: return {static_cast<double>(day_of_year(year, month, day)), 0};
    case kQuarter: return {static_cast<double>((month - 1) / 3 + 1), 0};
    // Weeks are counted from 1 January whatever its weekday: day 7 is in week 1, day 8 in week 2,
    // day 365 in week 53.
    case kWeek: return {static_cast<double>((day_of_year(year, month, day) - 1) / 7 + 1), 0};
    // Truncation is toward zero, so minus one and a half days gives -1.
    case kTday: return {std::trunc(sign * x / kSecondsPerDay), 0};
    case kTime: return {sign * (hour * 3600 + minute * 60 + second), 0};
    case kDate: return {x - second - (minute * 60 + hour * 3600), 0};
    default:  // MDAY, and any other number
      return {static_cast<double>(day), 0};
  }
}

}  // namespace

DateFunctionResult date_function(Function family, std::int32_t keyword,
                                 std::span<const double> arguments) {
  const double missing = CMNGLB.SYSMIS;
  // This must come before the evaluation, where a missing value would be taken as an ordinary
  // number by the range tests and the arithmetic.
  if (std::find(arguments.begin(), arguments.end(), missing) != arguments.end())
    return {missing, 0};
  const DateEvaluation e(arguments);
  switch (family) {
    case Function::DATE: return e.date(keyword);
    case Function::TIME: return e.time(keyword);
    case Function::XDATE: return e.xdate(keyword);
    default: {  // CTIME
      // Keywords count from 1, the divisors from 0. An unknown keyword returns the argument
      // unchanged. The quotient keeps its fraction: CTIME.HOURS(5400) is 1.5, where XDATE.HOUR
      // gives 1.
      const bool known = keyword >= 1 && keyword <= static_cast<std::int32_t>(kCtimeDivisors.size());
      return {e.arg(0) / (known ? kCtimeDivisors[keyword - 1] : 1.0), 0};
    }
  }
}

}  // namespace zevo::casepass
