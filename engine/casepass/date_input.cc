// The date and time readers: a tokenizer over the field (its scan state in
// CMNDAT, the token's text in CMADAT) and one small state machine per layout.
// Every component is range-checked as a double before it becomes an int32,
// so no field, however long its digit runs, overflows.
#include "engine/casepass/date_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/constant_blocks.h"
#include "engine/casepass/calendar.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::casepass {

namespace {

using blocks::FormatCode;

enum Kind : std::int32_t {
  kLetter = 1, kDigits = 2, kPoint = 3, kTimeSeparator = 4, kDateSeparator = 5, kBlank = 6,
  kOther = 7,  // any other character, and the end of the field
};

constexpr std::size_t kTokenText = sizeof CMADAT.TOKTXT;

// The token kind of a character, from its class in CMNCHT. Of "." and ",",
// the SET DECIMAL character is the decimal point and the other a date
// separator.
Kind kind_of(unsigned char ch, char decimal_point) {
  if (ch == '.' || ch == ',') return ch == static_cast<unsigned char>(decimal_point) ? kPoint : kDateSeparator;
  switch (CMNCHT.CLASS[ch]) {
    case 1: return kBlank;
    case 2: case 29: return kLetter;
    case 3: return kDigits;
    case 23: return kTimeSeparator;  // ":"
    case 16: case 17: return kDateSeparator;  // "-", "/"
    default: return kOther;
  }
}

// The reader's failure: unwinds to the reader's entry, which gives the
// layout's message number.
struct Invalid {};

class Scanner {
 public:
  Scanner(std::string_view field, const ReaderSettings& settings)
      : field_(field), decimal_point_(settings.decimal_point) {
    CMNDAT.SCNPOS = 1;
  }

  // Reads the next token (OBDTOK).
  void next() {
    CMNDAT.TOKVAL = 0;
    std::memset(CMADAT.TOKTXT, ' ', 8);
    CMNDAT.TOKLEN = 0;
    const std::size_t end = field_.size();
    std::size_t pos = static_cast<std::size_t>(CMNDAT.SCNPOS) - 1;
    if (pos >= end) {
      CMNDAT.TOKKND = kOther;
      CMNDAT.TOKLEN = 1;
      return;
    }
    const Kind k = kind_at(pos);
    CMNDAT.TOKKND = k;
    std::size_t len = 0;
    auto take_run = [&](Kind run, bool copy) {
      while (pos < end && kind_at(pos) == run) {
        if (copy && len < kTokenText) CMADAT.TOKTXT[len] = field_[pos];
        if (run == kDigits) CMNDAT.TOKVAL = CMNDAT.TOKVAL * 10 + (field_[pos] - '0');
        ++pos;
        ++len;
      }
    };
    if (k == kLetter || k == kDigits) {
      take_run(k, true);
    } else if (k == kBlank) {
      take_run(kBlank, false);
    } else {
      CMADAT.TOKTXT[0] = field_[pos];
      ++pos;
      ++len;
      take_run(kBlank, false);
    }
    CMNDAT.TOKLEN = static_cast<std::int32_t>(len);
    CMNDAT.SCNPOS = static_cast<std::int32_t>(pos + 1);
  }

  Kind kind() const { return static_cast<Kind>(CMNDAT.TOKKND); }
  double value() const { return CMNDAT.TOKVAL; }
  std::int32_t length() const { return CMNDAT.TOKLEN; }
  char first() const { return CMADAT.TOKTXT[0]; }
  bool past_end() const { return static_cast<std::size_t>(CMNDAT.SCNPOS) > field_.size(); }
  bool text_remains() const { return !past_end(); }
  std::size_t position() const { return static_cast<std::size_t>(CMNDAT.SCNPOS); }
  std::size_t width() const { return field_.size(); }

  // The token's first N letters, upper-cased and blank-padded.
  std::string upper(std::size_t n) const {
    std::string s(n, ' ');
    const std::size_t have = std::min<std::size_t>(static_cast<std::size_t>(length()), kTokenText);
    for (std::size_t i = 0; i < std::min(n, have); ++i)
      s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(CMADAT.TOKTXT[i])));
    return s;
  }

  // Skips blank tokens; true when the field is blank from here on.
  bool skip_blanks() {
    next();
    if (kind() != kBlank) return false;
    if (past_end()) return true;
    next();
    return false;
  }
  void skip_blank_tokens() {
    while (kind() == kBlank && !past_end()) next();
  }

  // Characters after the last component must be blanks to the field's end.
  void check_trailing() {
    if (past_end()) return;
    next();
    if (kind() != kBlank || !past_end()) throw Invalid{};
  }

 private:
  Kind kind_at(std::size_t pos) const {
    return kind_of(static_cast<unsigned char>(field_[pos]), decimal_point_);
  }

  std::string_view field_;
  char decimal_point_;
};

void require(bool ok) {
  if (!ok) throw Invalid{};
}

// A digits token within LOW..HIGH as an int32.
std::int32_t number_in(const Scanner& s, double low, double high) {
  require(s.kind() == kDigits && s.value() >= low && s.value() <= high);
  return static_cast<std::int32_t>(s.value());
}

// A month by number, or by its name: the first three letters among the
// abbreviations, else the first four among the further forms. 0: none.
std::int32_t month_of(const Scanner& s) {
  if (s.kind() == kDigits) return s.value() >= 1 && s.value() <= 12 ? static_cast<std::int32_t>(s.value()) : 0;
  if (s.kind() != kLetter) return 0;
  const std::string three = s.upper(3), four = s.upper(4);
  for (std::int32_t m = 0; m < 12; ++m)
    if (std::memcmp(CMADAT.MONABR[m], three.data(), 3) == 0) return m + 1;
  for (std::int32_t m = 0; m < 12; ++m)
    if (std::memcmp(CMADAT.MONNAM[m], four.data(), 4) == 0) return m + 1;
  return 0;
}

// Years of the day, month and year layouts: two digits are 1900..1999.
std::int32_t year_in_date(const Scanner& s) {
  require(s.kind() == kDigits);
  const double y = s.value();
  if (y < 100) return static_cast<std::int32_t>(1900 + y);
  require(y >= 1582 && y < 5867441);
  return static_cast<std::int32_t>(y);
}

// Years of MOYR, QYR and WKYR: 0..100 are 1900..2000.
std::int32_t year_in_period(const Scanner& s) {
  require(s.kind() == kDigits);
  const double y = s.value();
  if (y >= 1582 && y <= 5867441) return static_cast<std::int32_t>(y);
  require(y <= 100);
  return static_cast<std::int32_t>(1900 + y);
}

// Seconds of the first day of YEAR, MONTH, DAY; the date must lie on or
// after the calendar's first day.
double date_seconds(std::int32_t year, std::int32_t month, std::int32_t day) {
  const kernel::DayNumber d = kernel::day_number(year, month, day);
  require(d.status == 0 && d.value >= 1);
  return d.value * kSecondsPerDay;
}

bool is_separator(Kind k) { return k == kPoint || k == kDateSeparator || k == kBlank; }

// DATE, ADATE, EDATE and SDATE (OBIDAT). With NOCHECK the text after the
// year is left for the time reader. Returns false for a blank field.
bool read_date(Scanner& s, FormatCode layout, bool nocheck, double& value) {
  enum State { kDone = 0, kSep1 = 1, kDay = 2, kSep3 = 3, kMonth = 4, kSep5 = 5, kYear = 6 };
  struct Order { std::int32_t start, after_day, after_month, after_year; };
  const Order order = layout == FormatCode::ADATE   ? Order{kMonth, kSep5, kSep1, kDone}
                      : layout == FormatCode::SDATE ? Order{kYear, kDone, kSep1, kSep3}
                                                    : Order{kDay, kSep3, kSep5, kDone};
  if (s.skip_blanks()) return false;
  std::int32_t state = order.start, day = 0, month = 0, year = 0;
  while (state != kDone) {
    switch (state) {
      case kSep1: case kSep3: case kSep5:
        require(is_separator(s.kind()));
        ++state;
        break;
      case kDay:
        day = number_in(s, 0, 99);
        state = order.after_day;
        break;
      case kMonth:
        month = month_of(s);
        require(month >= 1);
        state = order.after_month;
        break;
      default:
        year = year_in_date(s);
        state = order.after_year;
        break;
    }
    if (state != kDone) s.next();
  }
  if (!nocheck) s.check_trailing();
  const bool leap_day = month == 2 && day == 29 && is_leap_year(year);
  require(day >= 1 && (day <= CMNDAT.MONLEN[month - 1] || leap_day));
  value = date_seconds(year, month, day);
  return true;
}

// The time of day or a duration (OBITIM). ALONE: the TIME format, from the
// field's start, hours unlimited; otherwise the time part of DATETIME and
// DTIME, from the scan position, hours at most 23. Returns false for a blank
// rest of the field.
bool read_time(Scanner& s, bool alone, double& value) {
  if (alone) CMNDAT.SCNPOS = 1;
  s.next();
  if (s.kind() == kBlank && s.past_end()) return false;
  double sign = 1, seconds = 0;
  std::int32_t state = 1;
  bool more = true;
  auto trailing_blanks = [&] {
    require(s.position() >= s.width());
    more = false;
    ++state;
  };
  auto end_or_error = [&] {
    require(s.past_end());
    more = false;
  };
  while (more) {
    const Kind k = s.kind();
    switch (state) {
      case 1:  // start: a sign, or blanks before the hours
        if (k == kBlank) {
          state = 2;
        } else if (k == kDigits) {
          state = 2;
          continue;
        } else {
          require(k == kDateSeparator || k == kOther);
          require(s.first() == '-' || s.first() == '+');
          if (s.first() == '-') sign = -1;
          state = 2;
        }
        break;
      case 2:  // hours
        require(k == kDigits && (alone || s.value() <= 23));
        seconds = s.value() * 3600;
        state = 3;
        break;
      case 4:  // minutes
        seconds += 60 * number_in(s, 0, 59);
        state = 5;
        break;
      case 6:  // seconds
        seconds += number_in(s, 0, 59);
        state = 7;
        break;
      case 8:  // fraction of a second
        if (k == kBlank) {
          trailing_blanks();
        } else {
          require(k == kDigits);
          seconds += s.value() / kernel::power_of_ten(s.length());
          more = false;
        }
        break;
      default:  // 3, 5, 7: the separator after hours, minutes, seconds
        if (k == kPoint || k == kTimeSeparator) {
          ++state;
        } else if (k == kBlank) {
          if (state == 3) {
            ++state;
          } else if (state == 5) {
            more = s.text_remains();
            ++state;
          } else {
            trailing_blanks();
          }
        } else {
          require(k == kOther && state != 3);
          end_or_error();
        }
        break;
    }
    if (more) s.next();
  }
  s.check_trailing();
  value = sign * seconds;
  return true;
}

// DTIME: days, then the time of day (OBIDTM).
bool read_duration(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  double sign = 1;
  if (s.kind() != kDigits) {
    require(s.first() == '-' || s.first() == '+');
    if (s.first() == '-') sign = -1;
    s.next();
    require(s.kind() == kDigits);
  }
  const double days = s.value();
  s.next();
  require(s.kind() == kBlank || s.kind() == kTimeSeparator);
  double time = 0;
  require(read_time(s, false, time));
  value = sign * (days * kSecondsPerDay + time);
  return true;
}

// JDATE: yyddd, yyyyddd, or the year and the day with a separator (OBIJDT).
bool read_julian_date(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  require(s.kind() == kDigits);
  double year = 0, day = 0;
  switch (s.length()) {
    case 2: case 4:
      year = s.length() == 2 ? 1900 + s.value() : s.value();
      s.next();
      require(s.kind() == kPoint || s.kind() == kDateSeparator);
      s.next();
      require(s.kind() == kDigits);
      day = s.value();
      break;
    case 5: case 7: {
      const double v = s.length() == 5 ? s.value() + 1900000 : s.value();
      year = std::trunc(v / 1000);
      day = v - 1000 * year;
      break;
    }
    default:
      throw Invalid{};
  }
  require(day > 0 && day <= 366 && year <= 5867441);
  // Through the month and day, so that the days of 1582 from 15 October on
  // are read as they are written; day 366 of a common year is month 13,
  // which is 1 January of the next year.
  const auto y = static_cast<std::int32_t>(year);
  const MonthDay md = month_and_day(y, static_cast<std::int32_t>(day));
  s.check_trailing();
  value = date_seconds(y, md.month, md.day);
  return true;
}

// A month by number or by a name of at most nine letters.
std::int32_t month_token(const Scanner& s) {
  require(s.kind() == kDigits || (s.kind() == kLetter && s.length() <= 9));
  const std::int32_t m = month_of(s);
  require(m >= 1);
  return m;
}

bool read_month(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  const std::int32_t m = month_token(s);
  s.check_trailing();
  value = m;
  return true;
}

bool read_month_year(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  const std::int32_t m = month_token(s);
  s.next();
  require(is_separator(s.kind()));
  s.next();
  const std::int32_t year = year_in_period(s);
  s.check_trailing();
  value = date_seconds(year, m, 1);
  return true;
}

// The period number, the one- or two-letter marker ("Q", "WK") between
// optional blanks, and the year of QYR and WKYR.
struct Period {
  std::int32_t number, year;
};
Period read_period(Scanner& s, double highest, std::string_view marker) {
  const std::int32_t n = number_in(s, 1, highest);
  s.next();
  s.skip_blank_tokens();
  require(s.kind() == kLetter && s.length() == static_cast<std::int32_t>(marker.size()) &&
          s.upper(marker.size()) == marker);
  s.next();
  s.skip_blank_tokens();
  const std::int32_t year = year_in_period(s);
  s.check_trailing();
  return {n, year};
}

bool read_quarter_year(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  const Period p = read_period(s, 4, "Q");
  value = date_seconds(p.year, 3 * (p.number - 1) + 1, 1);
  return true;
}

bool read_week_year(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  const Period p = read_period(s, 53, "WK");
  const MonthDay md = month_and_day(p.year, 7 * (p.number - 1) + 1);
  value = date_seconds(p.year, md.month, md.day);
  return true;
}

bool read_weekday(Scanner& s, double& value) {
  if (s.skip_blanks()) return false;
  require(s.kind() == kLetter && s.length() <= 9);
  static constexpr std::string_view kDays = "SUMOTUWETHFRSA";
  const std::string two = s.upper(2);
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 0; i < kDays.size(); i += 2)
    if (kDays.substr(i, 2) == two) at = i;
  require(at != std::string_view::npos);
  s.check_trailing();
  value = static_cast<double>(at / 2 + 1);
  return true;
}

std::int32_t error_of(FormatCode type) {
  using enum FormatCode;
  switch (type) {
    case ADATE: return 1136;
    case DTIME: return 1138;
    case DATETIME: return 1139;
    case JDATE: return 1142;
    case MONTH: return 1143;
    case MOYR: return 1144;
    case QYR: return 1145;
    case TIME: return 1146;
    case WKDAY: return 1147;
    case WKYR: return 1148;
    case EDATE: return 1151;
    case SDATE: return 1152;
    default: return 1137;
  }
}

// Reads the field; false when it is blank.
bool read_by_type(Scanner& s, FormatCode type, double& value) {
  using enum FormatCode;
  switch (type) {
    case TIME: return read_time(s, true, value);
    case DATETIME: {
      double date = 0, time = 0;
      require(read_date(s, DATE, true, date) && read_time(s, false, time));
      value = date + time;
      return true;
    }
    case DTIME: return read_duration(s, value);
    case JDATE: return read_julian_date(s, value);
    case MONTH: return read_month(s, value);
    case MOYR: return read_month_year(s, value);
    case QYR: return read_quarter_year(s, value);
    case WKYR: return read_week_year(s, value);
    case WKDAY: return read_weekday(s, value);
    default: return read_date(s, type, false, value);
  }
}

}  // namespace

FieldValue read_date_time_field(std::string_view field, std::int32_t type,
                                const ReaderSettings& settings) {
  const auto code = static_cast<FormatCode>(type);
  const FieldValue invalid{settings.system_missing, error_of(code)};
  // An empty field is a blank one.
  if (field.empty()) return code == FormatCode::DATETIME ? invalid : FieldValue{settings.system_missing, 0};
  Scanner s(field, settings);
  try {
    double value = 0;
    if (read_by_type(s, code, value)) return {value, 0};
    return {settings.system_missing, 0};
  } catch (const Invalid&) {
    return invalid;
  }
}

}  // namespace zevo::casepass
