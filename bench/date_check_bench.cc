// The date check after a command (CHKDDT) on a dictionary of 100,000
// variables that holds YEAR_ and MONTH_, against the eleven name look-ups
// (DICSCH) it cannot do without, in the same run: the check must stay
// within twice the look-ups, so it walks nothing per command.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/dictionary_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kVariables = 100000;
const char* const kComponentNames[] = {"CYCLE_", "YEAR_",   "QUARTER_", "MONTH_", "WEEK_", "DAY_",
                                       "HOUR_",  "MINUTE_", "SECOND_",  "OBS_",   "DATE_"};

// The dictionary, built once: YEAR_ and MONTH_ in the middle of it, and the
// date definition read from it.
std::vector<std::int32_t>& dated_dictionary() {
  static std::vector<std::int32_t> cells = [] {
    std::vector<std::int32_t> c(static_cast<std::size_t>(kVariables) * 40 + 65536, 0);
    auto size = static_cast<std::int32_t>(c.size());
    INMEM(&size, c.data());
    DIINIT();
    std::uint8_t fail = 0;
    DICNEW(c.data(), &fail);
    char text[16];
    for (std::int32_t i = 1; i <= kVariables; ++i) {
      if (i == kVariables / 2) {
        zevo::bench::define_numeric_variable(c.data(), "YEAR_", kVariables);
        zevo::bench::define_numeric_variable(c.data(), "MONTH_", kVariables);
      }
      std::snprintf(text, sizeof text, "V%07d", i);
      zevo::bench::define_numeric_variable(c.data(), text, kVariables);
    }
    TGRFSH();
    CHKDDT(c.data());
    return c;
  }();
  return cells;
}

void BM_DateCheck(benchmark::State& state) {
  std::int32_t* w = dated_dictionary().data();
  for (auto _ : state) {
    CHKDDT(w);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DateCheck);

void BM_ElevenLookups(benchmark::State& state) {
  std::int32_t* w = dated_dictionary().data();
  for (auto _ : state) {
    for (const char* name : kComponentNames) {
      char field[8];
      std::memset(field, ' ', 8);
      std::memcpy(field, name, std::strlen(name));
      std::int32_t number = 0;
      DICSCH(&number, field, 8, w);
      benchmark::DoNotOptimize(number);
    }
  }
}
BENCHMARK(BM_ElevenLookups);

}  // namespace
