// The expression function evaluator behind the FUNC operation: numeric,
// statistical, string, lag, random and conversion functions computed in
// place on the executor's value stack. Date and time functions and the
// distribution families go to their own routines. No memory is allocated:
// string results point into their arguments or live in the operation's
// 256-byte work slot.
#include "engine/casepass/function_evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/date_functions.h"
#include "engine/casepass/function_numbers.h"
#include "engine/casepass/distribution_functions.h"
#include "engine/casepass/input_conversion.h"
#include "engine/casepass/inverse_normal.h"
#include "engine/casepass/output_conversion.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/kernel/random_numbers.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/casepass/string_compare.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::casepass {

using kernel::uniform_deviate;
using kernel::normal_deviate;

namespace {

// Message numbers of the evaluator's warnings and its one error.
enum Message : std::int32_t {
  kArsinDomain = 600,
  kLg10Domain = 601,
  kLnDomain = 602,
  kSqrtDomain = 603,
  kConcatCut = 605,
  kSubstrLength = 606,
  kSubstrPosition = 607,
  kNormalDomain = 611,
  kExpOverflow = 612,
  kModByZero = 614,
  kCfvarZeroMean = 615,
  kIndexChunkLength = 617,
  kIndexChunkTooLong = 618,
  kLpadCharacter = 619,
  kLpadLength = 620,
  kRpadCharacter = 621,
  kRpadLength = 622,
  kLtrimCharacter = 623,
  kRtrimCharacter = 624,
  kSinDomain = 625,
  kCosDomain = 626,
  kIndexEmptyTarget = 627,
  kProbitDomain = 628,
  kStringRangeBounds = 630,
  kTargetSubstrLength = 631,
  kTargetSubstrPosition = 632,
  kRangeBounds = 634,
  kNumberOfEmptyString = 635,
  kMblenPosition = 636,
  kBadFunction = 4002,
};

constexpr std::int32_t kMaxStringLength = 255;
constexpr std::int32_t kSlotBytes = 256;
// Beyond this the argument of SIN and COS has lost every digit of its
// fraction.
constexpr double kTrigLimit = 2147000000.0;
// The format item after NUMBER and STRING: opcode 170 + format type, then
// an unread operand, the width and the decimals.
constexpr std::int32_t kFormatItemBase = 170;
constexpr std::int32_t kFuncCells = 4;
// The field-contents line shows at most this many characters of the text.
constexpr std::int32_t kFieldContentsShown = 61;
constexpr std::int32_t kListingUnit = 2;

using Text = TextRef;

// Every empty result is the descriptor 0.
double descriptor_of(std::int32_t position, std::int32_t length) {
  return length <= 0 ? 0.0 : make_descriptor(position, length);
}

class Evaluation {
 public:
  Evaluation(const FunctionWorkspace& ws, FunctionCall& call, std::int32_t& count)
      : ws_(ws), call_(call), count_(count), missing_(CMNGLB.SYSMIS) {}

  void run();

 private:
  // --- Cells ------------------------------------------------------------
  // Argument I (from 1) of the call.
  double arg(std::int32_t i) const { return ws_.values.real(res_ + i - 1); }
  double top() const { return ws_.values.real(top_); }
  bool missing(double x) const { return x == missing_; }
  void set_result(double x) { ws_.values.set_real(res_, x); }
  void set_missing() { set_result(missing_); }

  Text text_arg(std::int32_t i) const { return split_descriptor(arg(i)); }
  // The first byte of a non-empty text.
  const char* bytes(const Text& t) const { return text_base() + (t.position - 1); }
  char* text_base() const { return reinterpret_cast<char*>(ws_.text.address(1)); }
  void set_text_result(std::int32_t position, std::int32_t length) {
    set_result(descriptor_of(position, length));
  }
  // The operation's string work slot: 256 bytes, numbered from 1 by obnmis.
  std::int32_t slot_position() const {
    return call_.string_work_area + kSlotBytes * (call_.third - 1);
  }
  char* slot() const { return text_base() + (slot_position() - 1); }

  // --- Warnings -----------------------------------------------------------
  // The result is already stored; the limiter decides whether it is shown.
  void warn(std::int32_t number) { run_time_warning(number); }
  void missing_with(std::int32_t number) {
    set_missing();
    warn(number);
  }
  void empty_with(std::int32_t number) {
    set_result(0.0);
    warn(number);
  }

  // Two texts compared as if the shorter were blank-padded.
  std::int32_t compare(const Text& a, const Text& b) const {
    return compare_texts(ws_.text.address(1), a, b);
  }
  // The pad or trim character in argument I: a text of length exactly 1;
  // false for any other length.
  bool one_character(std::int32_t i, char& ch) const {
    const Text c = text_arg(i);
    if (c.length != 1) return false;
    ch = *bytes(c);
    return true;
  }

  // A valid whole number: not missing and an exact integer in the range of
  // the machine's whole doubles. Callers compare it as a double before
  // narrowing, so that no conversion overflows.
  bool whole(double x) const { return !missing(x) && kernel::is_whole_double(x); }

  // --- Families -----------------------------------------------------------
  void one_argument(Function f);
  void modulus();
  void statistic(Function f);
  void extreme(Function f);
  void count_missing(Function f);
  void any();
  void range();
  void string_any();
  void string_range();
  void string_extreme(Function f);
  void lag();
  void string_lag();
  void day_number();
  void date_and_time(Function f);
  void distribution();
  void concat();
  void change_case(Function f);
  void substring(Function f);
  void trim(Function f);
  void pad(Function f);
  void search(Function f);
  void character_length();
  void number();
  void string();
  bool lag_entry(std::int32_t& entry) const;
  struct FormatItem {
    std::int32_t type, width, decimals;
  };
  FormatItem take_format_item();
  void report_field_contents(std::int32_t status, const char* text, std::int32_t width);

  FunctionWorkspace ws_;  // views: copies of three pointers
  FunctionCall& call_;
  std::int32_t& count_;
  const double missing_;
  std::int32_t res_ = 0;  // first argument's cell, the result cell
  std::int32_t top_ = 0;  // last argument's cell
};

void Evaluation::run() {
  if (call_.function < 1 || call_.function > kFunctionCount) {
    kernel::report_error(kBadFunction, 1, 5);
    return;
  }
  res_ = call_.stack_pointer - call_.arguments;
  top_ = call_.stack_pointer - 1;
  call_.stack_pointer = res_ + 1;
  const Function f = static_cast<Function>(call_.function);
  if (kMissingIfLastMissing[call_.function - 1] && missing(top())) return;

  switch (f) {
    case Function::ABS:
    case Function::ARSIN:
    case Function::ATAN:
    case Function::COS:
    case Function::EXP:
    case Function::LG10:
    case Function::LN:
    case Function::CDFNORM:
    case Function::PROBIT:
    case Function::RND:
    case Function::SIN:
    case Function::SQRT:
    case Function::TRUNC:
    case Function::UNIFORM:
    case Function::NORMAL:
      one_argument(f);
      break;
    case Function::MOD:
      modulus();
      break;
    case Function::SUM:
    case Function::MEAN:
    case Function::SD:
    case Function::VARIANCE:
    case Function::CFVAR:
      statistic(f);
      break;
    case Function::MAX:
    case Function::MIN:
      extreme(f);
      break;
    case Function::NMISS:
    case Function::NVALID:
      count_missing(f);
      break;
    case Function::ANY:
      any();
      break;
    case Function::RANGE:
      range();
      break;
    case Function::S_ANY:
      string_any();
      break;
    case Function::S_RANGE:
      string_range();
      break;
    case Function::S_MAX:
    case Function::S_MIN:
      string_extreme(f);
      break;
    // MISSING sees user-missing values already made system-missing, SYSMIS
    // the raw value: the compiler loads them differently.
    case Function::MISSING:
    case Function::SYSMIS:
      set_result(missing(top()) ? 1.0 : 0.0);
      break;
    case Function::LAG:
      lag();
      break;
    case Function::S_LAG:
      string_lag();
      break;
    case Function::YRMODA:
      day_number();
      break;
    case Function::CONCAT:
      concat();
      break;
    case Function::UPCASE:
    case Function::LOWER:
      change_case(f);
      break;
    case Function::LENGTH:
      set_result(text_arg(1).length);
      break;
    case Function::SUBSTR:
    case Function::L_SUBSTR:
      substring(f);
      break;
    case Function::LTRIM:
    case Function::RTRIM:
      trim(f);
      break;
    case Function::LPAD:
    case Function::RPAD:
      pad(f);
      break;
    case Function::INDEX:
    case Function::RINDEX:
      search(f);
      break;
    case Function::MBLEN:
      character_length();
      break;
    case Function::NUMBER:
      number();
      break;
    case Function::STRING:
      string();
      break;
    case Function::DATE:
    case Function::TIME:
    case Function::XDATE:
    case Function::CTIME:
      date_and_time(f);
      break;
    case Function::CDF:
    case Function::IDF:
    case Function::RV:
    case Function::NCDF:
      distribution();
      break;
    // VALUE compiles to a raw load and never reaches the evaluator.
    case Function::VALUE:
      kernel::report_error(kBadFunction, 1, 5);
      break;
  }
}

// ABS .. NORMAL: one argument x, already known not to be missing.
void Evaluation::one_argument(Function f) {
  const double x = top();
  switch (f) {
    case Function::ABS:
      return set_result(std::fabs(x));
    case Function::ATAN:
      return set_result(std::atan(x));
    case Function::ARSIN:
      if (std::fabs(x) > 1.0) return missing_with(kArsinDomain);
      return set_result(std::asin(x));
    case Function::COS:
      if (std::fabs(x) > kTrigLimit) return missing_with(kCosDomain);
      return set_result(std::cos(x));
    case Function::SIN:
      if (std::fabs(x) > kTrigLimit) return missing_with(kSinDomain);
      return set_result(std::sin(x));
    case Function::EXP:
      // No exponential is taken outside -708 .. 709.
      if (x > 709.0) return missing_with(kExpOverflow);
      return set_result(x < -708.0 ? 0.0 : std::exp(x));
    case Function::LG10:
      if (x <= 0.0) return missing_with(kLg10Domain);
      return set_result(std::log10(x));
    case Function::LN:
      if (x <= 0.0) return missing_with(kLnDomain);
      return set_result(std::log(x));
    case Function::SQRT:
      if (x < 0.0) return missing_with(kSqrtDomain);
      return set_result(std::sqrt(x));
    case Function::RND:
      // Halves away from zero. Adding 0.5 before truncating would round
      // 0.49999999999999994 up and move odd integers beyond 2^52 to the
      // next even one; round() gives the nearest integer exactly.
      return set_result(x == 0.0 ? 0.0 : std::round(x));
    case Function::TRUNC:
      return set_result(std::trunc(x));
    case Function::CDFNORM:
      return set_result(normal_cdf(x));
    case Function::PROBIT:
      if (x <= 0.0 || x >= 1.0) return missing_with(kProbitDomain);
      return set_result(inverse_normal(x, missing_));
    case Function::UNIFORM:
      return set_result(uniform_deviate() * x);
    case Function::NORMAL:
      if (x <= 0.0) return missing_with(kNormalDomain);
      return set_result(normal_deviate(x));
    default:
      return;
  }
}

// MOD(x, y): the remainder with the sign of x. fmod is exact; the textbook
// x - y * trunc(x / y) loses the remainder once x / y passes 2^53 (it gives
// MOD(1E17, 3) = 0).
void Evaluation::modulus() {
  const double x = arg(1);
  const double y = arg(2);
  if (y == 0.0) return missing_with(kModByZero);
  if (x == 0.0) return set_result(0.0);
  if (missing(x) || missing(y)) return set_missing();
  set_result(std::fmod(x, y));
}

// SUM, MEAN, SD, VARIANCE, CFVAR over the valid arguments, in argument
// order; obnmis is the least number of valid values. The minimums the
// compiler guarantees (1, and 2 for the spread measures) are kept here as
// well, so that no mean of nothing or variance of one value is divided out.
void Evaluation::statistic(Function f) {
  std::int32_t n = 0;
  double sum = 0.0;
  for (std::int32_t i = 1; i <= call_.arguments; ++i) {
    const double x = arg(i);
    if (missing(x)) continue;
    ++n;
    sum += x;
  }
  const bool spread = f == Function::SD || f == Function::VARIANCE || f == Function::CFVAR;
  if (n < std::max(call_.third, spread ? 2 : 1)) return set_missing();
  if (f == Function::SUM) return set_result(sum);
  const double mean = sum / n;
  if (f == Function::MEAN) return set_result(mean);
  double squares = 0.0;
  for (std::int32_t i = 1; i <= call_.arguments; ++i) {
    const double x = arg(i);
    if (!missing(x)) squares += (x - mean) * (x - mean);
  }
  const double variance = squares / (n - 1);
  if (f == Function::VARIANCE) return set_result(variance);
  if (f == Function::SD) return set_result(std::sqrt(variance));
  if (sum == 0.0) return missing_with(kCfvarZeroMean);
  set_result(std::sqrt(variance) / mean);
}

// MAX and MIN of the valid arguments, when at least obnmis (at least 1) are
// valid. The first valid value seeds the search, which orders every value
// that can occur; later ones replace it only when strictly beyond it.
void Evaluation::extreme(Function f) {
  std::int32_t n = 0;
  double best = missing_;
  for (std::int32_t i = 1; i <= call_.arguments; ++i) {
    const double x = arg(i);
    if (missing(x)) continue;
    if (n++ == 0 || (f == Function::MAX ? x > best : x < best)) best = x;
  }
  if (n < std::max(call_.third, 1)) return set_missing();
  set_result(best);
}

// NMISS and NVALID: the missing and the valid arguments counted.
void Evaluation::count_missing(Function f) {
  std::int32_t n = 0;
  for (std::int32_t i = 1; i <= call_.arguments; ++i) n += missing(arg(i)) ? 1 : 0;
  set_result(f == Function::NMISS ? n : call_.arguments - n);
}

// ANY(x, y1, ...): 1 when some valid yi equals x, 0 when none does, missing
// when x or every yi is missing.
void Evaluation::any() {
  const double x = arg(1);
  if (missing(x)) return set_missing();
  double result = missing_;
  for (std::int32_t i = 2; i <= call_.arguments; ++i) {
    const double y = arg(i);
    if (missing(y)) continue;
    if (y == x) {
      result = 1.0;
      break;
    }
    result = 0.0;
  }
  set_result(result);
}

// RANGE(x, lo1, hi1, ...): pairs with a missing bound are skipped; a pair
// with lo > hi ends the scan with warning 634.
void Evaluation::range() {
  const double x = arg(1);
  if (missing(x)) return set_missing();
  double result = missing_;
  for (std::int32_t i = 2; i + 1 <= call_.arguments; i += 2) {
    const double lo = arg(i);
    const double hi = arg(i + 1);
    if (missing(lo) || missing(hi)) continue;
    if (lo > hi) return missing_with(kRangeBounds);
    if (lo <= x && x <= hi) {
      result = 1.0;
      break;
    }
    result = 0.0;
  }
  set_result(result);
}

void Evaluation::string_any() {
  const Text s = text_arg(1);
  double result = 0.0;
  for (std::int32_t i = 2; i <= call_.arguments; ++i) {
    const Text t = text_arg(i);
    if (compare(t, s) == 0) {
      result = 1.0;
      break;
    }
  }
  set_result(result);
}

void Evaluation::string_range() {
  const Text s = text_arg(1);
  double result = 0.0;
  for (std::int32_t i = 2; i + 1 <= call_.arguments; i += 2) {
    const Text lo = text_arg(i);
    const Text hi = text_arg(i + 1);
    if (compare(lo, hi) > 0) return missing_with(kStringRangeBounds);
    if (compare(lo, s) <= 0 && compare(s, hi) <= 0) {
      result = 1.0;
      break;
    }
  }
  set_result(result);
}

// S MAX and S MIN: the winning argument's own descriptor; ties keep the
// earlier argument.
void Evaluation::string_extreme(Function f) {
  std::int32_t best = 1;
  for (std::int32_t i = 2; i <= call_.arguments; ++i) {
    const Text t = text_arg(i);
    const Text b = text_arg(best);
    const std::int32_t r = compare(t, b);
    if (f == Function::S_MAX ? r > 0 : r < 0) best = i;
  }
  set_result(arg(best));
}

// The entry 1..n of a lag buffer that the current case reads: (case number
// mod n) + 1, the counter the store operations use too. Returns false when
// n is not a whole number of at least 1, which would divide by zero.
bool Evaluation::lag_entry(std::int32_t& entry) const {
  const double depth = call_.arguments >= 2 ? std::trunc(arg(2)) : 1.0;
  if (missing(depth) || !(depth >= 1.0 && depth <= 2147483647.0)) return false;
  const auto n = static_cast<std::int32_t>(depth);
  entry = call_.case_number % n;
  if (entry < 0) entry += n;
  entry += 1;
  return true;
}

// LAG(x [, n]): the first argument is the value position of the buffer.
void Evaluation::lag() {
  std::int32_t k = 0;
  const double base = std::trunc(arg(1));
  if (!lag_entry(k) || !(base >= 1.0 && base <= 2147483647.0)) return set_missing();
  set_result(ws_.values.real(static_cast<std::int64_t>(base) + k - 1));
}

// S LAG: entries of 8 * ceil(width / 8) bytes after the first entry's text.
void Evaluation::string_lag() {
  std::int32_t k = 0;
  const Text first = text_arg(1);
  if (!lag_entry(k)) return set_result(0.0);
  const std::int32_t entry_bytes = 8 * ((first.length + 7) / 8);
  set_text_result(first.position + entry_bytes * (k - 1), first.length);
}

// YRMODA(y, m, d): the day number; an invalid date gives its warning.
void Evaluation::day_number() {
  const kernel::DayNumber d = kernel::day_number(arg(1), arg(2), arg(3));
  set_result(d.value);
  if (d.status != 0) warn(d.status);
}

// DATE., TIME., XDATE., CTIME.: their warnings bypass the run-time limiter
// and show no case context.
void Evaluation::date_and_time(Function f) {
  std::array<double, 3> args{};
  const std::int32_t n = std::clamp(call_.arguments, 1, 3);
  for (std::int32_t i = 1; i <= n; ++i) args[i - 1] = arg(i);
  const DateFunctionResult r =
      date_function(f, call_.third, std::span<const double>(args.data(), n));
  set_result(r.value);
  if (r.warning != 0) kernel::report_error(r.warning, 1, 2);
}

// CDF., IDF., RV., NCDF.: obnmis is the distribution number; the value,
// missing with any warning, is stored before the limiter sees the warning.
void Evaluation::distribution() {
  std::array<double, 4> args{};
  const std::int32_t n = std::clamp(call_.arguments, 1, 4);
  for (std::int32_t i = 1; i <= n; ++i) args[i - 1] = arg(i);
  const DistributionValue r = distribution_function(
      call_.function, call_.third, std::span<const double>(args.data(), n));
  set_result(r.value);
  if (r.warning != 0) warn(r.warning);
}

// CONCAT: the texts one after another in the work slot, cut at 255
// characters with warning 605 after the cut result is stored.
void Evaluation::concat() {
  if (call_.arguments == 1) return;  // the result is the argument itself
  std::int32_t total = 0;
  bool cut = false;
  for (std::int32_t i = 1; i <= call_.arguments && !cut; ++i) {
    const Text t = text_arg(i);
    std::int32_t take = t.length;
    if (total + take > kMaxStringLength) {
      take = kMaxStringLength - total;
      cut = true;
    }
    if (take > 0) kernel::move_characters(bytes(t), 1, slot(), total + 1, take);
    total += take;
  }
  set_text_result(slot_position(), total);
  if (cut) warn(kConcatCut);
}

// UPCASE and LOWER: the text copied into the slot and converted there.
void Evaluation::change_case(Function f) {
  const Text s = text_arg(1);
  if (s.length <= 0) return;
  kernel::move_characters(bytes(s), 1, slot(), 1, s.length);
  if (f == Function::UPCASE) {
    kernel::upper_case(slot(), 1, s.length);
  } else {
    kernel::lower_case(slot(), 1, s.length);
  }
  set_text_result(slot_position(), s.length);
}

// SUBSTR(s, p [, n]) and its target form: a descriptor into s itself.
void Evaluation::substring(Function f) {
  const bool target = f == Function::L_SUBSTR;
  const Text s = text_arg(1);
  const double p = arg(2);
  const double n = call_.arguments >= 3 ? arg(3) : 0.0;
  if (target) set_result(0.0);
  if (!whole(p) || p < 1.0 || p > s.length) {
    return empty_with(target ? kTargetSubstrPosition : kSubstrPosition);
  }
  const auto start = static_cast<std::int32_t>(p);
  std::int32_t length = s.length - start + 1;
  if (call_.arguments >= 3) {
    if (!whole(n) || n < 0.0 || n > length) {
      return empty_with(target ? kTargetSubstrLength : kSubstrLength);
    }
    length = static_cast<std::int32_t>(n);
  }
  set_text_result(s.position + start - 1, length);
}

// LTRIM and RTRIM: the leading (trailing) run of the character dropped.
void Evaluation::trim(Function f) {
  const bool left = f == Function::LTRIM;
  Text s = text_arg(1);
  char ch = ' ';
  if (call_.arguments >= 2 && !one_character(2, ch)) {
    return empty_with(left ? kLtrimCharacter : kRtrimCharacter);
  }
  if (left) {
    while (s.length > 0 && *bytes(s) == ch) {
      ++s.position;
      --s.length;
    }
  } else {
    while (s.length > 0 && bytes(s)[s.length - 1] == ch) --s.length;
  }
  set_text_result(s.position, s.length);
}

// LPAD and RPAD to n characters (1..255); a text already n long or longer
// is returned as it stands.
void Evaluation::pad(Function f) {
  const bool left = f == Function::LPAD;
  const Text s = text_arg(1);
  const double n = arg(2);
  if (!whole(n) || n < 1.0 || n > kMaxStringLength) {
    return empty_with(left ? kLpadLength : kRpadLength);
  }
  char ch = ' ';
  if (call_.arguments >= 3 && !one_character(3, ch)) {
    return empty_with(left ? kLpadCharacter : kRpadCharacter);
  }
  const auto width = static_cast<std::int32_t>(n);
  if (width <= s.length) return;  // the result cell holds s
  const std::int32_t fill = width - s.length;
  // The text is moved before the fill, so that a text inside the slot
  // survives.
  if (s.length > 0) kernel::move_characters(bytes(s), 1, slot(), left ? fill + 1 : 1, s.length);
  kernel::fill_characters(slot(), left ? 1 : s.length + 1, fill, static_cast<unsigned char>(ch));
  set_text_result(slot_position(), width);
}

// INDEX and RINDEX(s, t [, n]): the first (last) position in s where one of
// the n-character chunks of t matches.
void Evaluation::search(Function f) {
  const Text s = text_arg(1);
  const Text t = text_arg(2);
  if (t.length <= 0) return missing_with(kIndexEmptyTarget);
  std::int32_t chunk = t.length;
  if (call_.arguments >= 3) {
    const double n = arg(3);
    if (!whole(n) || n < 1.0 || n > t.length ||
        t.length % static_cast<std::int32_t>(n) != 0) {
      return missing_with(kIndexChunkLength);
    }
    chunk = static_cast<std::int32_t>(n);
  }
  if (chunk > s.length) return missing_with(kIndexChunkTooLong);
  const std::int32_t last = s.length - chunk + 1;
  const bool forward = f == Function::INDEX;
  for (std::int32_t step = 0; step < last; ++step) {
    const std::int32_t at = forward ? 1 + step : last - step;
    for (std::int32_t piece = 0; piece < t.length; piece += chunk) {
      if (kernel::same_bytes(bytes(s), at, bytes(t), piece + 1, chunk)) return set_result(at);
    }
  }
  set_result(0.0);
}

// MBLEN.BYTE(s [, k]): the byte count of the character at byte k of s.
void Evaluation::character_length() {
  const Text s = text_arg(1);
  const double k = call_.arguments >= 2 ? arg(2) : 1.0;
  if (!whole(k) || k < 1.0 || k > s.length) return missing_with(kMblenPosition);
  const auto at = static_cast<std::int32_t>(k);
  const std::int32_t n = kernel::character_bytes(bytes(s), at, s.length - at + 1);
  if (n < 0) return set_missing();
  set_result(n);
}

// Moves the program counter onto the format item after the FUNC operation
// and takes the item's operand count, so that the executor advances past it.
Evaluation::FormatItem Evaluation::take_format_item() {
  call_.program_counter += kFuncCells;
  const std::int32_t pc = call_.program_counter;
  const std::int32_t opcode = ws_.program.cell(pc);
  count_ = opcode >= 1 && opcode <= blocks::kOperationCodes ? CMNTOP.COUNT[opcode - 1] : 0;
  return {opcode - kFormatItemBase, ws_.program.cell(pc + 2), ws_.program.cell(pc + 3)};
}

// NUMBER(s, format): the text read by the input conversion.
void Evaluation::number() {
  const FormatItem format = take_format_item();
  const Text s = text_arg(1);
  if (s.length <= 0) return missing_with(kNumberOfEmptyString);
  char field[kMaxStringLength];
  kernel::move_characters(bytes(s), 1, field, 1, s.length);
  const std::int32_t width = std::clamp(format.width, 0, s.length);
  // Room for the widest value any type reads, preset to missing so that a
  // type without input conversion (which stores nothing) gives missing
  // rather than the descriptor left in the cell.
  double value[(kMaxStringLength + 7) / 8 + 1];
  value[0] = missing_;
  const std::int32_t status =
      convert_input(std::string_view(field, static_cast<std::size_t>(width)), format.type,
                    format.decimals,
                    {reinterpret_cast<unsigned char*>(value), sizeof value},
                    current_reader_settings());
  set_result(value[0]);
  if (status != 0) report_field_contents(status, field, width);
}

// The warning of a failed NUMBER conversion with the field's contents.
void Evaluation::report_field_contents(std::int32_t status, const char* text, std::int32_t width) {
  if (!warning_allowed()) return;
  kernel::report_error(status, 1, 2);
  write_case_context(0);
  kernel::page_check(kListingUnit, 2);
  constexpr std::string_view kHead = ">Field contents: '";
  char line[kHead.size() + kFieldContentsShown + 1];
  const std::int32_t shown = std::min(width, kFieldContentsShown);
  std::copy(kHead.begin(), kHead.end(), line);
  std::copy(text, text + shown, line + kHead.size());
  line[kHead.size() + shown] = '\'';
  kernel::display_line(kListingUnit, 1, std::string_view(line, kHead.size() + shown + 1));
  kernel::display_line(kListingUnit, 1, std::string_view(), 0);
}

// STRING(x, format): the value written by the output conversion into the
// work slot, as wide as the format.
void Evaluation::string() {
  const FormatItem format = take_format_item();
  const std::int32_t width = std::clamp(format.width, 1, kMaxStringLength);
  char field[kMaxStringLength];
  std::fill_n(field, width, ' ');  // a refused format leaves the field untouched
  const std::int32_t status =
      convert_output(top(), format.type, format.decimals,
                     std::span<char>(field, static_cast<std::size_t>(width)),
                     current_writer_settings());
  kernel::move_characters(field, 1, slot(), 1, width);
  set_text_result(slot_position(), width);
  if (status != 0) warn(status);
}

}  // namespace

void evaluate_function(const FunctionWorkspace& workspace, FunctionCall& call, std::int32_t& count) {
  Evaluation(workspace, call, count).run();
}

void OBFUNC(void* values, void* data, void* cells, std::int32_t* count) {
  FunctionCall call{CMNOLC.FNCNUM,
                    CMNOLC.FNCARG,
                    CMNOLC.obnmis,
                    CMNOLC.ISP,
                    CMNOLC.IPC,
                    CMNOBV.STRPOS,
                    CMNOBV.NCREAD};
  evaluate_function({memory::Cells(values), memory::Cells(data), memory::Cells(cells)}, call,
                    *count);
  CMNOLC.ISP = call.stack_pointer;
  CMNOLC.IPC = call.program_counter;
}

}  // namespace zevo::casepass
