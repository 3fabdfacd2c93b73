// What lower folders ask of the time-series facility, which sits above them:
// a table that the kernel owns and engine/timeseries fills when the engine
// is loaded (timeseries_hooks.cc there). The dictionary, the command
// facility, the compiler and the case pass call through it; an empty entry
// does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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
  // The same step on a plain pass, by the limits its start turned into
  // PLAN.
  bool (*planned_case_date_step)(std::int32_t* w, const DateStepPlan& plan) = nullptr;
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
bool case_in_use_period(std::int32_t* w, const DateStepPlan& plan);

}  // namespace zevo::kernel
