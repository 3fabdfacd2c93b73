// What lower folders ask of the time-series facility, which sits above them:
// a table that the kernel owns and engine/timeseries fills when the engine
// is loaded (timeseries_hooks.cc there). The dictionary, the command
// facility, the compiler and the case pass call through it; an empty entry
// does nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/pass_plan.h"

namespace zevo::kernel {

struct TimeSeriesHooks {
  // CHKDDT: merges the date definition with the dictionary of workspace W.
  void (*check_date_definition)(std::int32_t* w) = nullptr;
  // TGUOFF: turns the USE period off and tells the front end.
  void (*use_period_off)() = nullptr;
  // TGAOFF: drops dates, USE, PREDICT and the TSET variable for a new file.
  void (*all_off)() = nullptr;
  // The system-file reader's date record, already checked, becomes the
  // date definition (SFDATR's end: TGMQTR, TGSLAB, TGPOFF, TGUOFF, DATCHG,
  // PERCHG).
  void (*restore_date_record)(std::span<const std::int32_t> words) = nullptr;
  // The words of the date record a saved system file carries; empty when
  // no definition is in effect or the kernel's switch suppresses it.
  std::vector<std::int32_t> (*date_record_words)() = nullptr;
  // TGZERO: the per-pass state at a data pass's start.
  void (*reset_pass)() = nullptr;
  // OBTSDV: the date step of the case in the case vector of workspace W;
  // true when the case lies in the USE period.
  bool (*case_date_step)(std::int32_t* w) = nullptr;
};

TimeSeriesHooks& time_series_hooks();

// The calls through the table.
void check_date_definition(std::int32_t* w);
void use_period_off();
void time_series_off();
void restore_date_record(std::span<const std::int32_t> words);
std::vector<std::int32_t> date_record_words();
void reset_time_series_pass();
bool case_in_use_period(std::int32_t* w);  // true without the table's entry
// The same step on a plain pass, by the plan the facility made at the pass
// start; in line, as every case of the pass takes it. The case's date values
// move on here; its flags are those the last step left when the lead value
// lies in that step's range and the flags repeat, else the facility's by
// the limits. A new split group, or a pass without a plan, takes the step
// above.
inline bool case_in_use_period(std::int32_t* w, const DateStepPlan& plan) {
  if (!plan.flags_step || CMNGLB.NEWSPL) [[unlikely]]
    return case_in_use_period(w);
  const std::int32_t counter = ++CMNTGT.CASE_COUNTER;
  const auto* cases = reinterpret_cast<const double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1);
  double* prev = CMNTGT.PREV_DATE;
  double* current = CMNTGT.CASE_DATE;
  const std::int32_t copied = plan.copied;
  if (plan.pair) {
    // The usual YEAR_ with one component below it, without a loop.
    prev[1] = current[1];
    prev[2] = current[2];
    current[1] = cases[plan.slot[1]];
    current[2] = cases[plan.slot[2]];
  } else {
    const double sysmis = CMNGLB.SYSMIS;
    for (std::int32_t p = 1; p <= copied; ++p) {
      prev[p] = current[p];
      const std::int32_t s = plan.slot[p];
      current[p] = s >= 0 ? cases[s] : sysmis;
    }
  }
  if (const std::int32_t t = plan.text_at) {
    prev[t] = current[t];
    if (plan.text_slot >= 0) std::memcpy(&current[t], &cases[plan.text_slot], 8);
  }
  std::uint64_t flags;
  std::memcpy(&flags, &CMNTGT.AFTER_PRD_END, sizeof flags);
  const DateStepPlan::LastStep& last = plan.last;
  const double lead = current[plan.lead];
  if (last.low < lead && lead < last.high && flags == last.flags_before && !CMNGLB.ENDDAT) {
    std::memcpy(&CMNTGT.AFTER_PRD_END, &last.flags_after, sizeof flags);
    return last.in_use;
  }
  return plan.flags_step(plan, flags, counter);
}

}  // namespace zevo::kernel
