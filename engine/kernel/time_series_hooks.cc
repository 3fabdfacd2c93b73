// The table of time-series services the lower folders call; see
// time_series_hooks.h.
#include "engine/kernel/time_series_hooks.h"

namespace zevo::kernel {

// Forwards each call through one table of function pointers, read afresh at the call, so an entry
// filled or replaced later takes effect from the next call on. The table is a function-local
// static, built on first use, so code that fills it during static initialization in another
// translation unit finds it ready.
TimeSeriesHooks& time_series_hooks() {
  static TimeSeriesHooks hooks;
  return hooks;
}

void check_date_definition(std::int32_t* w) {
  if (time_series_hooks().check_date_definition) time_series_hooks().check_date_definition(w);
}

void use_period_off() {
  if (time_series_hooks().use_period_off) time_series_hooks().use_period_off();
}

void time_series_off() {
  if (time_series_hooks().all_off) time_series_hooks().all_off();
}

void restore_date_record(std::span<const std::int32_t> words) {
  if (time_series_hooks().restore_date_record) time_series_hooks().restore_date_record(words);
}

std::vector<std::int32_t> date_record_words() {
  if (time_series_hooks().date_record_words) return time_series_hooks().date_record_words();
  return {};
}

void reset_time_series_pass() {
  if (time_series_hooks().reset_pass) time_series_hooks().reset_pass();
}

bool case_in_use_period(std::int32_t* w) {
  // True is the neutral answer: false would put every case outside the USE period whenever no
  // facility is loaded.
  return time_series_hooks().case_date_step ? time_series_hooks().case_date_step(w) : true;
}

}  // namespace zevo::kernel
