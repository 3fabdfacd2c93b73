// Where the current case lies against the USE and PREDICT periods: the
// per-case date step the data pass runs (OBTSDV), the period flags
// (TGWHEN) over the date comparison (TGDCMP), their reset at every pass
// start (TGZERO) and the step back (TGUNDO), the count of cases between two
// dates (TGFNCS, TGCHKS) and the checking read of the whole file (TGCKSF).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/session_record.h"
#include "engine/timeseries/series_pass.h"
#include "engine/timeseries/time_series.h"
#include "zevo/dictionary.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kNoCaseAtAll = 15035;
// CMNMDF's count of the forecast cases added to the current split group.
constexpr int kForecastGroupWord = 8;

std::int32_t numeric_positions() { return std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10); }

bool missing(double v) { return std::memcmp(&v, &CMNGLB.SYSMIS, sizeof v) == 0; }

// The date-text position of CASE_DATE and PREV_DATE, 0 without DATE_.
std::int32_t text_position() {
  if (CMNTIM.DATE_VAR_NUM[0] <= 0) return 0;
  const std::int32_t p = CMNTIM.DATE_VAR_COUNT;
  return p >= 1 && p <= blocks::kDatePositions ? p : 0;
}

void blank_text(double& slot) { std::memset(&slot, ' ', sizeof slot); }


// Whole numbers of a date count within int32; false for a missing or huge
// value.
bool whole(double v, std::int64_t& out) {
  if (missing(v) || !std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int64_t>(std::trunc(v));
  return true;
}

// The date values of the case in vector CASES (8-byte slots from 1) into
// DATES by position; DATE_'s text into its position.
void take_case_dates(const double* cases, double* dates) {
  const std::int32_t n = numeric_positions();
  for (std::int32_t p = 1; p <= n; ++p) {
    const std::int32_t v = CMNTIM.DATE_VAR_NUM[p];
    dates[p] = v >= 1 ? cases[v - 1] : CMNGLB.SYSMIS;
  }
  if (const std::int32_t t = text_position()) std::memcpy(&dates[t], &cases[CMNTIM.DATE_VAR_NUM[0] - 1], 8);
}

}  // namespace

// The comparison of TGDCMP over the N positions in effect: SYSMIS is the
// system-missing value's bits, compared as the kernel compares it.
[[gnu::always_inline]] inline double compare_positions(const double* case_date, const double (&limit)[10],
                                                       std::int32_t n, std::uint64_t sysmis) {
  for (std::int32_t p = 1; p <= n; ++p) {
    const std::int32_t id = CMNTIM.DATE_COMP[p];
    if (id < 1 || id > 10) continue;
    const double x = case_date[p], y = limit[id - 1], d = x - y;
    // Equal values go on to the next position, missing or not.
    if (d != 0 && std::bit_cast<std::uint64_t>(x) != sysmis && std::bit_cast<std::uint64_t>(y) != sysmis) return d;
  }
  return 0;
}

double compare_date(const double (&limit)[10]) {
  return compare_positions(CMNTGT.CASE_DATE, limit, numeric_positions(), std::bit_cast<std::uint64_t>(CMNGLB.SYSMIS));
}

namespace {

// A limit of case numbers or of dates: the sign of the case against it.
struct Positions {
  std::int32_t n = numeric_positions();
  std::uint64_t sysmis = std::bit_cast<std::uint64_t>(CMNGLB.SYSMIS);
};

[[gnu::always_inline]] inline double against(const Positions& at, std::uint8_t is_date, std::int32_t limit_case,
                                             const double (&limit_date)[10]) {
  if (is_date) return compare_positions(CMNTGT.CASE_DATE, limit_date, at.n, at.sysmis);
  return static_cast<double>(CMNTGT.CASE_COUNTER) - static_cast<double>(limit_case);
}

// The limits as the blocks hold them now: K 0 USE start, 1 USE end,
// 2 PREDICT start, 3 PREDICT end.
struct LiveLimits {
  Positions at;
  [[gnu::always_inline]] bool set(int k) const {
    switch (k) {
      case 0: return CMNTIM.USE_START_SET;
      case 1: return CMNTIM.USE_END_SET;
      case 2: return CMNTIM.PRD_START_SET;
      default: return CMNTIM.PRD_END_SET;
    }
  }
  [[gnu::always_inline]] double sign(int k) const {
    switch (k) {
      case 0: return against(at, CMNTIM.USE_START_IS_DATE, CMNTIM.USE_START_CASE, CMNTIM.USE_START_DATE);
      case 1: return against(at, CMNTIM.USE_END_IS_DATE, CMNTIM.USE_END_CASE, CMNTIM.USE_END_DATE);
      case 2: return against(at, CMNTIM.PRD_START_IS_DATE, CMNTIM.PRD_START_CASE, CMNTIM.PRD_START_DATE);
      default: return against(at, CMNTIM.PRD_END_IS_DATE, CMNTIM.PRD_END_CASE, CMNTIM.PRD_END_DATE);
    }
  }
};

// TGWHEN's steps over LIMITS, inlined into the per-case date step.
template <class Limits>
[[gnu::always_inline]] inline void set_period_flags(const Limits& limits) {
  const bool was_before = CMNTGT.BEFORE_USE_START, was_in = CMNTGT.IN_USE,
             was_after = CMNTGT.AFTER_USE_END;
  bool before = false, after = false;
  if (limits.set(0)) before = limits.sign(0) < 0;
  if (limits.set(1)) after = limits.sign(1) > 0;
  // A group ends the USE period whether or not an end is given.
  const bool group_end = CMNGLB.NEWSPL || CMNGLB.ENDDAT;
  if (group_end) after = true;
  CMNTGT.BEFORE_USE_START = before;
  CMNTGT.AFTER_USE_END = after;
  CMNTGT.IN_USE = !before && !after;
  CMNTGT.USE_RESTART = (was_in && before) || (was_after && (before || CMNTGT.IN_USE));
  if (CMNTGT.AFTER_PRD_END) return;
  bool prd_before = false, prd_after = false;
  if (limits.set(2))
    prd_before = was_before || limits.sign(2) < 0;
  else
    prd_before = !after;
  if (limits.set(3))
    prd_after = limits.sign(3) > 0;
  else
    prd_after = group_end;
  CMNTGT.BEFORE_PRD_START = prd_before;
  CMNTGT.AFTER_PRD_END = prd_after;
  CMNTGT.IN_PRD = !prd_before && !prd_after;
}

// The open range of the lead value on which the limits decided so far
// decide the same way; EMPTY when one of them was not decided there.
struct LeadRange {
  double low = -HUGE_VAL, high = HUGE_VAL;
  bool empty = false;
};

// Whether the case lies beyond LIMIT: after it (kAfter) or before it. A
// case-number limit compares the counter; a date limit the case's values at
// its positions, the first that differs from the limit's (and is not
// missing) deciding. RANGE narrows to the side of the limit's first value
// the case lies on, when that first position decides.
template <bool kAfter>
[[gnu::always_inline]] inline bool beyond(const kernel::DateStepPlan::Limit& limit, const double* date,
                                          std::int32_t counter, std::uint64_t sysmis, LeadRange& range) {
  if (limit.kind == 1) return kAfter ? counter > limit.case_number : counter < limit.case_number;
  for (std::int32_t i = 0; i < limit.count; ++i) {
    const double x = date[limit.position[i]], v = limit.value[i], d = x - v;
    if (d != 0 && std::bit_cast<std::uint64_t>(x) != sysmis) {
      if (i != 0) range.empty = true;
      else if (x < v) range.high = std::min(range.high, v);
      else if (x > v) range.low = std::max(range.low, v);
      else range.empty = true;  // not a number
      return kAfter ? d > 0 : d < 0;
    }
  }
  range.empty = true;
  return false;
}

// The eight flag bytes from AFTER_PRD_END on, read and written as one word:
// byte K of the word is the flag at offset K.
constexpr int kAfterPrd = 0, kAfterUse = 1, kBeforePrd = 2, kBeforeUse = 3, kInPrd = 4, kInUse = 5, kRestart = 7;
static_assert(offsetof(blocks::CmnTgt, AFTER_USE_END) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kAfterUse);
static_assert(offsetof(blocks::CmnTgt, BEFORE_PRD_START) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kBeforePrd);
static_assert(offsetof(blocks::CmnTgt, BEFORE_USE_START) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kBeforeUse);
static_assert(offsetof(blocks::CmnTgt, IN_PRD) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kInPrd);
static_assert(offsetof(blocks::CmnTgt, IN_USE) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kInUse);
static_assert(offsetof(blocks::CmnTgt, USE_RESTART) - offsetof(blocks::CmnTgt, AFTER_PRD_END) == kRestart);
constexpr int flag_shift(int k) { return 8 * (std::endian::native == std::endian::little ? k : 7 - k); }
constexpr std::uint64_t flag_byte(int k) { return std::uint64_t{0xFF} << flag_shift(k); }
// FLAG as byte K of the word.
constexpr std::uint64_t flag_at(int k, bool flag) { return std::uint64_t{flag} << flag_shift(k); }

// The flags of a case of a plain pass whose dates the kernel moved on and
// whose step the last one does not give, by the limits: stored, and kept as
// the last step. PRD_LIMITS: a PREDICT limit is set.
template <bool kPrdLimits>
[[gnu::noinline]] bool flags_by_limits(const kernel::DateStepPlan& plan, std::uint64_t flags, std::int32_t counter) {
  const double* current = CMNTGT.CASE_DATE;
  const bool group_end = static_cast<bool>(CMNGLB.ENDDAT);  // NEWSPL is not set here
  const std::uint64_t missing_bits = std::bit_cast<std::uint64_t>(CMNGLB.SYSMIS);
  const bool was_before = flags & flag_byte(kBeforeUse), was_in = flags & flag_byte(kInUse),
             was_after = flags & flag_byte(kAfterUse), keep_prd = flags & flag_byte(kAfterPrd);
  // Without any limit the flags follow from the flags alone: every lead
  // value lies in the range.
  const bool limited = plan.limits[0].kind || plan.limits[1].kind || plan.limits[2].kind || plan.limits[3].kind;
  LeadRange range;
  range.empty = (limited && plan.lead == 0) || group_end;
  const bool before =
      plan.limits[0].kind != 0 && beyond<false>(plan.limits[0], current, counter, missing_bits, range);
  // A group ends the USE period whether or not an end is given.
  const bool after =
      group_end || (plan.limits[1].kind != 0 && beyond<true>(plan.limits[1], current, counter, missing_bits, range));
  const bool in = !before && !after;
  const bool restart = (was_in && before) || (was_after && (before || in));
  std::uint64_t next = (flags & flag_byte(6)) | flag_at(kBeforeUse, before) | flag_at(kAfterUse, after) |
                       flag_at(kInUse, in) | flag_at(kRestart, restart);
  if (keep_prd) {
    next |= flags & (flag_byte(kAfterPrd) | flag_byte(kBeforePrd) | flag_byte(kInPrd));
  } else {
    bool prd_before = !after, prd_after = group_end;
    if constexpr (kPrdLimits) {
      if (plan.limits[2].kind != 0)
        prd_before = was_before || beyond<false>(plan.limits[2], current, counter, missing_bits, range);
      if (plan.limits[3].kind != 0) prd_after = beyond<true>(plan.limits[3], current, counter, missing_bits, range);
    }
    next |= flag_at(kBeforePrd, prd_before) | flag_at(kAfterPrd, prd_after) | flag_at(kInPrd, !prd_before && !prd_after);
  }
  std::memcpy(&CMNTGT.AFTER_PRD_END, &next, sizeof next);
  // The missing value is no case value that decides.
  const double sysmis = CMNGLB.SYSMIS;
  if (limited && !range.empty && range.low < sysmis && sysmis < range.high) {
    if (current[plan.lead] > sysmis) range.low = sysmis;
    else range.high = sysmis;
  }
  if (range.empty) range.low = HUGE_VAL, range.high = -HUGE_VAL;
  plan.last = {in, range.low, range.high, flags, next};
  return in;
}

// The limits of the blocks turned for the step of a plain pass.
void plan_date_step(kernel::DateStepPlan& plan) {
  plan = kernel::DateStepPlan{};
  const std::int32_t n = numeric_positions();
  const std::int32_t count = std::min(CMNTIM.DATE_VAR_COUNT, blocks::kDatePositions);
  if (count >= 1) {
    plan.copied = n;
    for (std::int32_t p = 1; p <= n; ++p) plan.slot[p] = CMNTIM.DATE_VAR_NUM[p] >= 1 ? CMNTIM.DATE_VAR_NUM[p] - 1 : -1;
    plan.pair = n == 2 && plan.slot[1] >= 0 && plan.slot[2] >= 0;
    if (count > n) {
      plan.text_at = count;
      if (text_position()) plan.text_slot = CMNTIM.DATE_VAR_NUM[0] - 1;
    }
  }
  const std::uint64_t sysmis = std::bit_cast<std::uint64_t>(CMNGLB.SYSMIS);
  auto turn = [&](kernel::DateStepPlan::Limit& limit, std::uint8_t set, std::uint8_t is_date, std::int32_t case_number,
                  const double (&date)[10]) {
    if (!set) return;
    limit.kind = is_date ? 2 : 1;
    limit.case_number = case_number;
    if (!is_date) return;
    for (std::int32_t p = 1; p <= n; ++p) {
      const std::int32_t id = CMNTIM.DATE_COMP[p];
      if (id < 1 || id > 10 || std::bit_cast<std::uint64_t>(date[id - 1]) == sysmis) continue;
      limit.position[limit.count] = p;
      limit.value[limit.count++] = date[id - 1];
    }
  };
  turn(plan.limits[0], CMNTIM.USE_START_SET, CMNTIM.USE_START_IS_DATE, CMNTIM.USE_START_CASE, CMNTIM.USE_START_DATE);
  turn(plan.limits[1], CMNTIM.USE_END_SET, CMNTIM.USE_END_IS_DATE, CMNTIM.USE_END_CASE, CMNTIM.USE_END_DATE);
  turn(plan.limits[2], CMNTIM.PRD_START_SET, CMNTIM.PRD_START_IS_DATE, CMNTIM.PRD_START_CASE, CMNTIM.PRD_START_DATE);
  turn(plan.limits[3], CMNTIM.PRD_END_SET, CMNTIM.PRD_END_IS_DATE, CMNTIM.PRD_END_CASE, CMNTIM.PRD_END_DATE);
  // The position every set limit compares first, when they share one.
  std::int32_t lead = -1;
  for (const kernel::DateStepPlan::Limit& limit : plan.limits) {
    if (limit.kind == 0) continue;
    const std::int32_t first = limit.kind == 2 && limit.count > 0 ? limit.position[0] : 0;
    lead = lead < 0 || lead == first ? first : 0;
  }
  plan.lead = std::max(lead, 0);
  plan.ready = true;
  plan.flags_step = plan.limits[2].kind || plan.limits[3].kind ? flags_by_limits<true> : flags_by_limits<false>;
}

}  // namespace

void when() { set_period_flags(LiveLimits{}); }

void zero_pass() {
  CMNTGT.CASE_COUNTER = 0;
  CMNMDF.WORDS[kForecastGroupWord] = 0;
  CMNTGT.PASS_REALS[0] = CMNTGT.PASS_REALS[1] = 0.0;
  CMNTGT.BEFORE_USE_START = 1;
  CMNTGT.IN_USE = 0;
  CMNTGT.AFTER_USE_END = 0;
  CMNTGT.BEFORE_PRD_START = 1;
  CMNTGT.IN_PRD = 0;
  CMNTGT.AFTER_PRD_END = 0;
  const std::int32_t n = numeric_positions();
  for (std::int32_t p = 1; p <= n; ++p) CMNTGT.CASE_DATE[p] = CMNTGT.PREV_DATE[p] = CMNGLB.SYSMIS;
  if (const std::int32_t t = text_position()) {
    blank_text(CMNTGT.CASE_DATE[t]);
    blank_text(CMNTGT.PREV_DATE[t]);
  }
  // A plain pass with a date filter, and the time-series pass over a plain
  // one, take their limits once, here.
  kernel::PassPlan& pass = kernel::session().pass_plan;
  if (pass.workspace && (pass.use_period || CMNTGO.TS_PASS_ACTIVE)) plan_date_step(pass.date_step);
}

void forget_date_step_plan() {
  kernel::DateStepPlan& plan = kernel::session().pass_plan.date_step;
  plan.ready = false;
  plan.flags_step = nullptr;
}

void undo_step() {
  --CMNTGT.CASE_COUNTER;
  const std::int32_t n = numeric_positions();
  for (std::int32_t p = 1; p <= n; ++p) CMNTGT.CASE_DATE[p] = CMNTGT.PREV_DATE[p];
  if (const std::int32_t t = text_position()) CMNTGT.CASE_DATE[t] = CMNTGT.PREV_DATE[t];
}

// The data pass runs this for every case while a USE or PREDICT limit is
// set: written to keep to its few loads and stores.
bool case_date_step(std::int32_t* w) {
  ++CMNTGT.CASE_COUNTER;
  const std::int32_t n = numeric_positions();
  const std::int32_t count = std::min(CMNTIM.DATE_VAR_COUNT, blocks::kDatePositions);
  if (count >= 1) {
    double* prev = CMNTGT.PREV_DATE;
    double* current = CMNTGT.CASE_DATE;
    if (!CMNGLB.NEWSPL) {
      const auto* cases = reinterpret_cast<const double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1);
      const double sysmis = CMNGLB.SYSMIS;
      for (std::int32_t p = 1; p <= n; ++p) {
        prev[p] = current[p];
        const std::int32_t v = CMNTIM.DATE_VAR_NUM[p];
        current[p] = v >= 1 ? cases[v - 1] : sysmis;
      }
      if (count > n) {
        prev[count] = current[count];
        if (const std::int32_t t = text_position()) std::memcpy(&current[t], &cases[CMNTIM.DATE_VAR_NUM[0] - 1], 8);
      }
    } else {
      for (std::int32_t p = 1; p <= count; ++p) prev[p] = current[p];
      if (n >= 1) next_date(&prev[1], &current[1], 1);
    }
  }
  set_period_flags(LiveLimits{});
  return CMNTGT.IN_USE;
}

std::int32_t count_cases(const double* from, const double* to) {
  const std::int32_t n = numeric_positions();
  std::int64_t ncases = 0, multiplier = 1;
  const std::int64_t step0 = CMNTIM.DATE_STEP[0] >= 1 ? CMNTIM.DATE_STEP[0] : 1;
  // The next counted position after P (QUARTER_ beside MONTH_ is not one).
  auto next_counted = [&](std::int32_t p) {
    for (std::int32_t q = p + 1; q <= n; ++q)
      if (CMNDTV.POS_MAP[q] != 0) return q;
    return 0;
  };
  for (std::int32_t i = n; i >= 1; --i) {
    if (CMNDTV.POS_MAP[i] == 0) continue;
    std::int64_t a = 0, b = 0;
    if (!whole(from[i - 1], a) || !whole(to[i - 1], b)) return 0;
    if (i != n) {
      const std::int32_t q = next_counted(i);
      if (q > 0 && CMNTIM.DATE_STEP[q] >= 1) multiplier *= CMNTIM.DATE_STEP[q];
      if (q == n) multiplier /= step0;
      // Steps of a restored record may be anything: the count stays finite.
      multiplier = std::clamp<std::int64_t>(multiplier, -(INT64_C(1) << 31), INT64_C(1) << 31);
    }
    ncases += (b - a) * multiplier;
    if (i == n) ncases /= step0;
    ncases = std::clamp<std::int64_t>(ncases, -(INT64_C(1) << 62), INT64_C(1) << 62);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ncases, INT32_MIN, INT32_MAX));
}

std::int32_t count_between_cases(const double* case1, const double* case2, std::int32_t* w) {
  const std::int32_t n = numeric_positions();
  double from[10], to[10];
  std::uint8_t sysonly = CMNTIM.TSET_MISSING;
  for (std::int32_t p = 1; p <= n; ++p) {
    std::int32_t v = CMNTIM.DATE_VAR_NUM[p];
    from[p - 1] = v >= 1 ? case1[v - 1] : CMNGLB.SYSMIS;
    to[p - 1] = v >= 1 ? case2[v - 1] : CMNGLB.SYSMIS;
    if (QAMISS(&from[p - 1], &v, &sysonly, w)) from[p - 1] = 1;
    if (QAMISS(&to[p - 1], &v, &sysonly, w)) to[p - 1] = CMNTIM.DATE_STEP[p];
  }
  return count_cases(from, to);
}

std::int32_t check_file(double* cases, std::int32_t* w, std::int32_t nlist, bool check_missing,
                        std::int32_t& max_use, bool& any_missing, bool& empty) {
  max_use = 0;
  any_missing = empty = false;
  CMNTGT.GROUP_COUNT = 0;
  write_and_read_case(w);
  if (CMNGLB.NEWSPL || CMNGLB.ENDDAT) {
    report(kNoCaseAtAll, 2, 3);
    return 0;
  }
  CMNTGT.CASE_COUNTER = 0;
  std::int32_t largest = 0, in_group = 0, used = 0;
  std::uint8_t sysonly = CMNTIM.TSET_MISSING;
  auto* list = CMNTGT.SERIES_LIST > 0 ? w + (CMNTGT.SERIES_LIST - 1) : nullptr;
  while (!CMNGLB.ENDDAT && !CMNGLB.NOPASS && !any_missing && !empty) {
    if (CMNGLB.NEWSPL) {
      largest = std::max(largest, in_group);
      max_use = std::max(max_use, used);
      if (used == 0) empty = true;
      in_group = used = 0;
      ++CMNTGT.GROUP_COUNT;
      if (!empty) write_and_read_case(w);
      continue;
    }
    ++in_group;
    ++CMNTGT.CASE_COUNTER;
    std::memcpy(&CMNTGT.PREV_DATE[1], &CMNTGT.CASE_DATE[1], sizeof(double) * blocks::kDatePositions);
    take_case_dates(cases, CMNTGT.CASE_DATE);
    when();
    if (CMNTGT.IN_USE) {
      ++used;
      if (check_missing && list && nlist > 0 && QLMISS(cases, &nlist, list, &sysonly, w)) any_missing = true;
    }
    if (!any_missing) write_and_read_case(w);
  }
  return any_missing || empty ? 0 : largest;
}

}  // namespace zevo::ts
