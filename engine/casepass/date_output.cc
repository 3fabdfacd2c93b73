// The date and time writers of OBOCV and the date decomposition. Dates are
// decomposed in 64-bit integer steps, so that values far beyond the calendar
// (which the writers then show as asterisks) never overflow.
#include "engine/casepass/date_output.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/blocks/constant_blocks.h"
#include "engine/casepass/calendar.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::casepass {

namespace {

using blocks::FormatCode;

// Three letters per month without gaps, so that abbreviation() can find a month by arithmetic
// alone.
constexpr std::string_view kMonthAbbreviations = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
// Sunday is index 0 here but day number 1 in a field; write_name subtracts 1 for plain numbers and
// aligns its remainder for dates.
constexpr std::string_view kDayNames[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY",
                                           "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::string_view kMonthNames[12] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL",
                                              "MAY", "JUNE", "JULY", "AUGUST",
                                              "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// A day count past which the year no longer fits an int32.
constexpr double kLastDay = 7.8e11;

// Builds a field left to right; what passes the field's end is dropped and
// marks the layout as too wide.
class Layout {
 public:
  // Keeps a view of the caller's characters, not a copy: output lands in the field at once, and a
  // failed layout must be overwritten by the caller.
  explicit Layout(std::span<char> field) : field_(field) {}
  void text(std::string_view s) {
    for (char c : s) put(c);
  }
  // The position advances even when the character is dropped; finish() detects an overflow by that
  // excess.
  void put(char c) {
    if (at_ < field_.size()) field_[at_] = c;
    ++at_;
  }
  // Keeps the last two digits of a non-negative N: 7 gives "07" and 123 gives "23".
  void two_digits(std::int32_t n) {
    put(static_cast<char>('0' + n / 10 % 10));
    put(static_cast<char>('0' + n % 10));
  }
  // N right-justified in WIDTH positions (at least its digits).
  void number(std::int64_t n, std::size_t width = 0) {
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%" PRId64, n);
    for (std::size_t i = static_cast<std::size_t>(len); i < width; ++i) put(' ');
    text({digits, static_cast<std::size_t>(len)});
  }
  void blanks(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) put(' ');
  }
  std::size_t at() const { return at_; }
  // Blanks the rest of the field; false when the layout did not fit.
  bool finish() {
    // This test must precede the fill, whose start would otherwise lie beyond the field's end.
    if (at_ > field_.size()) return false;
    std::fill(field_.begin() + static_cast<std::ptrdiff_t>(at_), field_.end(), ' ');
    return true;
  }

 private:
  std::span<char> field_;
  std::size_t at_ = 0;
};

// MONTH must be 1..12; March starts at 3 * (3 - 1) = 6, which gives "MAR".
std::string_view abbreviation(std::int32_t month) {
  return kMonthAbbreviations.substr(static_cast<std::size_t>(3 * (month - 1)), 3);
}

// The width from which a date format writes four-digit years.
std::size_t four_digit_width(FormatCode type) {
  using enum FormatCode;
  // Each width is the layout's full length: dd-mmm-yyyy is 2 + 1 + 3 + 1 + 4 = 11, yyyyddd is 7,
  // "mmm yyyy" and "q Q yyyy" are 8, and "ww WK yyyy" is 10.
  switch (type) {
    case DATE: return 11;
    case JDATE: return 7;
    case MOYR: case QYR: return 8;
    default: return 10;  // ADATE, EDATE, SDATE, WKYR
  }
}

// Blanks the field but for the mark character at position MARK, which counts from 1 and must lie
// within the field, and returns message 1140.
std::int32_t date_before_calendar(std::span<char> field, std::size_t mark,
                                  const WriterSettings& settings) {
  fill_field(field, ' ');
  field[mark - 1] = settings.mark;
  return 1140;
}

// DATE, ADATE, EDATE, SDATE, JDATE, MOYR, QYR and WKYR.
std::int32_t write_date(double value, FormatCode type, std::span<char> field,
                        const WriterSettings& settings) {
  using enum FormatCode;
  // Special values go first, since the comparisons below would treat the system-missing value as
  // an ordinary number.
  if (write_special_value(value, field, field.size(), settings)) return 0;
  if (value < kSecondsPerDay) return date_before_calendar(field, field.size(), settings);
  decompose_date(value, settings.system_missing);
  // decompose_date leaves its result in the shared CMNDTM, so the parts are copied before anything
  // else can overwrite them.
  const std::int32_t year = CMNDTM.YEAR, month = CMNDTM.MONTH, day = CMNDTM.DAY;
  const bool four = field.size() >= four_digit_width(type);
  // Two digits can stand for 1900..1999 alone, as the reader takes them; another year in a narrow
  // field becomes asterisks rather than a misleading date. The INT32_MAX year of values beyond the
  // calendar ends here too.
  if (year > 9999 || (!four && (year < 1900 || year > 1999))) {
    fill_field(field, '*');
    return 0;
  }
  Layout out(field);
  auto put_year = [&] {
    if (four) {
      out.number(year, 4);
    } else {
      out.two_digits((year - 1900) % 100);
    }
  };
  switch (type) {
    case DATE:
      out.two_digits(day), out.put('-'), out.text(abbreviation(month)), out.put('-'), put_year();
      break;
    case ADATE:
      out.two_digits(month), out.put('/'), out.two_digits(day), out.put('/'), put_year();
      break;
    case EDATE:
      out.two_digits(day), out.put('.'), out.two_digits(month), out.put('.'), put_year();
      break;
    case SDATE:
      put_year(), out.put('/'), out.two_digits(month), out.put('/'), out.two_digits(day);
      break;
    case JDATE: {
      // Three digits with leading zeros: day 60 is written as '0' and "60".
      const std::int32_t n = day_of_year(year, month, day);
      put_year(), out.put(static_cast<char>('0' + n / 100)), out.two_digits(n % 100);
      break;
    }
    case MOYR:
      out.text(abbreviation(month)), out.put(' '), put_year();
      break;
    case QYR:
      // Months 1-3 give quarter 1; August gives (8 - 1) / 3 + 1 = 3.
      out.put(static_cast<char>('0' + (month - 1) / 3 + 1)), out.text(" Q "), put_year();
      break;
    default:  // WKYR
      // Weeks are counted in sevens from 1 January, whatever its weekday: day 8 opens week 2, and
      // day 365 gives 364 / 7 + 1 = 53.
      out.number((day_of_year(year, month, day) - 1) / 7 + 1, 2), out.text(" WK "), put_year();
      break;
  }
  if (!out.finish()) fill_field(field, '*');
  return 0;
}

// WKDAY and MONTH: a date, or a day or month number.
std::int32_t write_name(double value, FormatCode type, std::span<char> field,
                        const WriterSettings& settings) {
  if (write_special_value(value, field, field.size(), settings)) return 0;
  if (value < 0) return date_before_calendar(field, field.size(), settings);
  std::string_view name;
  if (type == FormatCode::MONTH) {
    // One day in seconds divides the two readings: from 86400 up the value is a date, below it a
    // plain month number. A fraction is cut, so 12.9 is still December.
    if (value >= kSecondsPerDay) {
      decompose_date(value, settings.system_missing);
      // decompose_date sets month 1 in this case, so without the test such a value would be
      // written as JANUARY.
      if (CMNDTM.YEAR == INT32_MAX) {  // beyond the calendar: no month
        fill_field(field, '*');
        return 0;
      }
      name = kMonthNames[CMNDTM.MONTH - 1];
    } else if (value >= 1 && value < 13) {
      name = kMonthNames[static_cast<int>(value) - 1];
    }
  } else {
    if (value >= kSecondsPerDay) {
      // Day 1, 15 October 1582, was a Friday: 1 + 4 = 5, the index of FRIDAY. The time of day is a
      // fraction that the cast drops, so the index stays within 0..6.
      name = kDayNames[static_cast<int>(std::fmod(value / kSecondsPerDay + 4, 7))];
    } else if (value >= 1 && value < 8) {
      name = kDayNames[static_cast<int>(value) - 1];
    }
  }
  if (name.empty()) {
    // Called for the blanked field and its mark; its own number 1140 gives way to 1141, for a
    // value that names no day or month.
    date_before_calendar(field, field.size(), settings);
    return 1141;
  }
  Layout out(field);
  // A narrow field cuts the name short, "WED" in three positions, so the layout cannot overflow.
  out.text(name.substr(0, std::min(name.size(), field.size())));
  out.finish();
  return 0;
}

// The decimal digits of the whole number X >= 0.
std::size_t whole_digits(double x, char (&digits)[320]) {
  // The largest double has 309 digits, which the 320 characters hold with the terminator.
  // Truncating first keeps "%.0f" from rounding 2.7 up to 3.
  const int len = std::snprintf(digits, sizeof digits, "%.0f", std::trunc(x));
  return static_cast<std::size_t>(std::max(len, 0));
}

// TIME and DTIME; negative values are durations before the origin.
std::int32_t write_time(double value, FormatCode type, std::int32_t decimals,
                        std::span<char> field, const WriterSettings& settings) {
  const auto width = static_cast<std::int64_t>(field.size());
  // The mark sits DECIMALS places before the end, clamped into the field: width 10 with 2 decimals
  // gives position 8.
  const auto mark = static_cast<std::size_t>(std::clamp<std::int64_t>(width - decimals, 1, std::max<std::int64_t>(width, 1)));
  if (write_special_value(value, field, mark, settings)) return 0;
  const bool negative = value < 0;
  const double a = std::fabs(value);
  // Splits the magnitude: 5415.25 gives 1 hour, a rest of 1815.25 and so 30 minutes, 15 seconds
  // and .25.
  double hours = std::trunc(a / 3600);
  const double r = a - 3600 * hours;
  const double whole = std::trunc(r);
  double fraction = r - whole;
  // For huge values the product 3600 * hours is inexact and the rest can leave its range; the
  // clamp keeps the cast and the digits valid.
  const auto s = static_cast<std::int32_t>(std::clamp(whole, 0.0, 3599.0));
  // ROOM is the width still unassigned. ":mm" and the sign are taken here, then the days or hours,
  // then seconds and decimals if they fit; what is left becomes leading blanks.
  std::int64_t room = width - 3 - (negative ? 1 : 0);
  char days_text[320] = {}, hours_text[320] = {};
  std::size_t days_len = 0, hours_len = 0;
  if (type == FormatCode::DTIME) {
    const double days = std::trunc(hours / 24);
    // Beyond the doubles' whole numbers the difference is no hour count.
    hours = std::clamp(hours - 24 * days, 0.0, 23.0);
    days_len = whole_digits(days, days_text);
    room -= static_cast<std::int64_t>(days_len) + 3;
  } else {
    hours_len = whole_digits(hours, hours_text);
    room -= static_cast<std::int64_t>(hours_len);
  }
  if (room < 0) {
    fill_field(field, '*');
    return 0;
  }
  const bool show_seconds = room >= 3;
  if (show_seconds) room -= 3;
  std::int64_t k = 0;
  // A fraction needs the point and at least one digit. In width 11, 5415.25 with 2 decimals leaves
  // 7 after the hours, 4 after the seconds and 1 after ".25", giving " 1:30:15.25".
  if (show_seconds && room >= 2 && decimals > 0) {
    room -= 1;
    k = std::min<std::int64_t>(room, decimals);
    room -= k;
    const double rounded = fraction + 0.5 * kernel::power_of_ten(static_cast<std::int32_t>(-k));
    // Rounding is dropped where it would carry into the seconds: .996 to two places would reach
    // 1.001, so the digits stay 99.
    if (rounded < 1) fraction = rounded;
  }
  Layout out(field);
  out.blanks(static_cast<std::size_t>(room));
  if (negative) out.put('-');
  if (type == FormatCode::DTIME) {
    out.text({days_text, days_len}), out.put(' '), out.two_digits(static_cast<std::int32_t>(hours));
  } else {
    out.text({hours_text, hours_len});
  }
  out.put(':'), out.two_digits(s / 60);
  if (show_seconds) out.put(':'), out.two_digits(s % 60);
  if (k > 0) {
    out.put(settings.decimal_point);
    for (std::int64_t i = 0; i < k; ++i) {
      const double d = std::clamp(std::trunc(10 * fraction), 0.0, 9.0);
      fraction = 10 * fraction - d;
      out.put(static_cast<char>('0' + static_cast<int>(d)));
    }
  }
  out.finish();
  return 0;
}

std::int32_t write_date_and_time(double value, std::int32_t decimals, std::span<char> field,
                                 const WriterSettings& settings) {
  const auto width = static_cast<std::int64_t>(field.size());
  const auto mark = static_cast<std::size_t>(std::clamp<std::int64_t>(width - decimals, 1, std::max<std::int64_t>(width, 1)));
  if (write_special_value(value, field, mark, settings)) return 0;
  if (value < kSecondsPerDay) return date_before_calendar(field, mark, settings);
  // Below 12 positions the date stands alone, and write_date then settles two- or four-digit
  // years.
  if (width < 12) return write_date(value, FormatCode::DATE, field, settings);
  decompose_date(value, settings.system_missing);
  if (CMNDTM.YEAR > 9999) {
    fill_field(field, '*');
    return 0;
  }
  const bool fraction = decimals > 0 && width >= 22;
  // Right-justifies the longest form that fits. The forms grow by three, at 11, 14, 17 and 20
  // positions, so for widths 12 to 19 the surplus is (width + 1) % 3: width 16 gives 2 blanks and
  // 14 characters.
  const std::int64_t lead = fraction ? std::max<std::int64_t>(0, width - decimals - 21)
                            : width >= 20 ? width - 20
                                          : (width + 1) % 3;
  Layout out(field);
  out.blanks(static_cast<std::size_t>(lead));
  out.two_digits(CMNDTM.DAY), out.put('-'), out.text(abbreviation(CMNDTM.MONTH)), out.put('-');
  out.number(CMNDTM.YEAR, 4);
  if (width >= 14) out.put(' '), out.two_digits(CMNDTM.HOUR);
  if (width >= 17) out.put(':'), out.two_digits(CMNDTM.MINUTE);
  const double seconds = CMNDTM.SECOND;
  if (width >= 20) out.put(':'), out.two_digits(static_cast<std::int32_t>(seconds));
  if (fraction) {
    out.put(settings.mark);
    // The digits fill whatever is left, so a DECIMALS too large for the width is cut: width 22
    // leaves one digit.
    const auto k = static_cast<std::int32_t>(std::max<std::int64_t>(0, width - static_cast<std::int64_t>(out.at())));
    double f = seconds - std::trunc(seconds);
    const double rounded = f + 0.5 * kernel::power_of_ten(-k);
    if (rounded < 1) f = rounded;
    for (std::int32_t i = 0; i < k; ++i) {
      const double d = std::clamp(std::trunc(10 * f), 0.0, 9.0);
      f = 10 * f - d;
      out.put(static_cast<char>('0' + static_cast<int>(d)));
    }
  }
  if (!out.finish()) fill_field(field, '*');
  return 0;
}

}  // namespace

// Leaves its result in CMNDTM and the month's letters in CMADTM, overwriting the previous call's.
// For the system-missing value SECOND alone is set and the other parts keep their old contents.
void decompose_date(double value, double system_missing) {
  if (value == system_missing) {
    CMNDTM.SECOND = system_missing;
    return;
  }
  const double days = std::trunc(value / kSecondsPerDay);
  // Written as a negation so that a NaN, which fails every ordered comparison, also lands here
  // instead of reaching the integer cast.
  if (!(std::fabs(days) <= kLastDay)) {
    // Beyond the calendar's int32 years: only the year says so.
    CMNDTM = {0, days > 0 ? INT32_MAX : INT32_MIN, 1, 1, 0, 0};
    std::memcpy(CMADTM.MONABR, "JAN", 3);
    return;
  }
  // The Gregorian calendar from day numbers (ACM algorithm 199).
  std::int64_t j = static_cast<std::int64_t>(days) + 578041;
  // Peels off 400-year cycles of 146097 days, then 4-year cycles of 1461. Day 1 gives j = 578042,
  // y = 15, then j = 82 and day 229 of a year that starts in March.
  std::int64_t y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  std::int64_t d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  // Five months from March on span 153 days. Day 229 gives m = 7 and d = 15.
  std::int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  // Month 0 is March, so 7 becomes October, while 10 and 11 are January and February of the next
  // calendar year.
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++y;
  }
  // The rest of the day in seconds; SECOND keeps its fraction, which the DATETIME writer needs.
  double r = value - kSecondsPerDay * days;
  const double hour = std::trunc(r / 3600);
  r -= 3600 * hour;
  const double minute = std::trunc(r / 60);
  CMNDTM.SECOND = r - 60 * minute;
  CMNDTM.YEAR = static_cast<std::int32_t>(y);
  CMNDTM.MONTH = static_cast<std::int32_t>(m);
  CMNDTM.DAY = static_cast<std::int32_t>(d);
  CMNDTM.HOUR = static_cast<std::int32_t>(hour);
  CMNDTM.MINUTE = static_cast<std::int32_t>(minute);
  std::memcpy(CMADTM.MONABR, abbreviation(CMNDTM.MONTH).data(), 3);
}

// Picks the writer by TYPE; DECIMALS matters to TIME, DTIME and DATETIME alone. A result of 0 also
// covers fields filled with asterisks, so callers cannot detect a value that did not fit by the
// number.
std::int32_t write_date_time(double value, std::int32_t type, std::int32_t decimals,
                             std::span<char> field, const WriterSettings& settings) {
  using enum FormatCode;
  const auto code = static_cast<FormatCode>(type);
  switch (code) {
    case TIME: case DTIME: return write_time(value, code, decimals, field, settings);
    case DATETIME: return write_date_and_time(value, decimals, field, settings);
    case WKDAY: case MONTH: return write_name(value, code, field, settings);
    default: return write_date(value, code, field, settings);
  }
}

}  // namespace zevo::casepass
