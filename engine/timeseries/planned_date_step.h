// The per-case date step of the time-series facility on the plain road:
// by the limits the pass start turned (kernel::DateStepPlan), for a case
// that is no new group. In line, for the data pass's step (periods.cc) and
// the time-series pass's batches (series_pass.cc).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/pass_plan.h"

namespace zevo::ts {

// The limits as the pass start turned them: a date limit keeps only the
// positions that compare (a valid component with a value), so the step
// tests the case's value alone.
struct PlannedLimits {
  const kernel::DateStepPlan& plan;
  std::uint64_t sysmis = std::bit_cast<std::uint64_t>(CMNGLB.SYSMIS);
  [[gnu::always_inline]] bool set(int k) const { return plan.limits[k].kind != 0; }
  [[gnu::always_inline]] double sign(int k) const {
    const kernel::DateStepPlan::Limit& limit = plan.limits[k];
    if (limit.kind == 1) return static_cast<double>(CMNTGT.CASE_COUNTER) - static_cast<double>(limit.case_number);
    for (std::int32_t i = 0; i < limit.count; ++i) {
      const double x = CMNTGT.CASE_DATE[limit.position[i]], d = x - limit.value[i];
      if (d != 0 && std::bit_cast<std::uint64_t>(x) != sysmis) return d;
    }
    return 0;
  }
};

// The step of a case that is no new group, by the pass's plan: the flags
// are worked out in locals and stored together, so that the plan stays in
// registers. PRD_LIMITS: a PREDICT limit is set.
template <bool kPrdLimits>
[[gnu::always_inline]] inline bool planned_step(std::int32_t* w, const kernel::DateStepPlan& plan) {
  ++CMNTGT.CASE_COUNTER;
  const auto* cases = reinterpret_cast<const double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1);
  const double sysmis = CMNGLB.SYSMIS;
  double* prev = CMNTGT.PREV_DATE;
  double* current = CMNTGT.CASE_DATE;
  const std::int32_t copied = plan.copied;
  for (std::int32_t p = 1; p <= copied; ++p) {
    prev[p] = current[p];
    const std::int32_t s = plan.slot[p];
    current[p] = s >= 0 ? cases[s] : sysmis;
  }
  if (const std::int32_t t = plan.text_at) {
    prev[t] = current[t];
    if (plan.text_slot >= 0) std::memcpy(&current[t], &cases[plan.text_slot], 8);
  }
  const PlannedLimits limits{plan};
  const bool group_end = static_cast<bool>(CMNGLB.ENDDAT);  // NEWSPL is not set here
  const bool was_before = CMNTGT.BEFORE_USE_START, was_in = CMNTGT.IN_USE, was_after = CMNTGT.AFTER_USE_END;
  const bool before = limits.set(0) && limits.sign(0) < 0;
  // A group ends the USE period whether or not an end is given.
  const bool after = group_end || (limits.set(1) && limits.sign(1) > 0);
  const bool in = !before && !after;
  const bool keep_prd = CMNTGT.AFTER_PRD_END;
  bool prd_before = !after, prd_after = group_end;
  if constexpr (kPrdLimits) {
    if (!keep_prd) {
      if (limits.set(2)) prd_before = was_before || limits.sign(2) < 0;
      if (limits.set(3)) prd_after = limits.sign(3) > 0;
    }
  }
  CMNTGT.BEFORE_USE_START = before;
  CMNTGT.AFTER_USE_END = after;
  CMNTGT.IN_USE = in;
  CMNTGT.USE_RESTART = (was_in && before) || (was_after && (before || in));
  if (!keep_prd) {
    CMNTGT.BEFORE_PRD_START = prd_before;
    CMNTGT.AFTER_PRD_END = prd_after;
    CMNTGT.IN_PRD = !prd_before && !prd_after;
  }
  return in;
}

// The step by PLAN (ready, and the case no new group's); true when the
// case lies in the USE period.
[[gnu::always_inline]] inline bool step_by_plan(std::int32_t* w, const kernel::DateStepPlan& plan) {
  return plan.limits[2].kind || plan.limits[3].kind ? planned_step<true>(w, plan) : planned_step<false>(w, plan);
}

}  // namespace zevo::ts
