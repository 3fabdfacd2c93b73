// A read pass over 10^6 cases of YEAR_, MONTH_ and X from an engine work
// file, under a USE period given by dates that holds every case (the date
// step and the period test run for each case) against the same pass without
// USE, in the same run: the USE pass must stay within 1.3 times the plain
// one; and the date step of one case alone, the general one and the one a
// plain pass takes. The items are cases: the rate reads as time per case.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/time_series_hooks.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kVariables = 3;
constexpr std::int32_t kCells = 400000;

// The work file of monthly cases from JAN 1900 and its dictionary, made
// once for both benchmarks.
struct MonthlyFile {
  zevo::bench::FileLayerSession session;
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(kCells, 0);
  MonthlyFile() {
    std::int32_t* w = cells.data();
    std::int32_t n = kCells;
    INMEM(&n, w);
    DIINIT();
    for (const char* name : {"YEAR_", "MONTH_", "X"}) {
      std::memset(CMADIC.NAME, ' ', 8);
      std::memcpy(CMADIC.NAME, name, std::strlen(name));
      CMNDIC.WIDTH = 0;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = (5 << 16) + (8 << 8) + 2;
      CMNDIC.MISCOD = 0;
      std::int32_t at = 0, expected = 0;
      DICPUT(&at, &expected, w);
    }
    const std::int32_t data1 = zevo::bench::define_file("DATA1", session.dir + "/data1", 2);
    const std::int32_t data2 = zevo::bench::define_file("DATA2", session.dir + "/data2", 2);
    CMNGLB.PRGHDL = zevo::bench::define_file("PROGRAM", session.dir + "/program", 3);
    std::int32_t handle = CMNGLB.PRGHDL, mode = 2, rc = 0;
    CMNIO.KIND = 3;
    FOPEN2(&handle, &mode, &rc);
    handle = data2;
    CMNIO.KIND = 2;
    FOPEN2(&handle, &mode, &rc);
    for (std::int32_t k = 0; k < kCases; ++k) {
      double record[kVariables] = {1900.0 + k / 12, 1.0 + k % 12, static_cast<double>(k % 97)};
      std::int32_t count = kVariables, size = 8;
      std::uint8_t compressed = 0;
      FBWRTR(&handle, record, &count, &size, &compressed);
    }
    FBFLSH(&handle);
    FRWIND(&handle);
    zevo::bench::take_work_file(data2, data1, false, kVariables, kCases);
    TGRFSH();
    CHKDDT(w);
  }
};

MonthlyFile& monthly_file() {
  static MonthlyFile file;
  return file;
}

void set_use(bool on) {
  for (double& d : CMNTIM.USE_START_DATE) d = -DBL_MAX;
  for (double& d : CMNTIM.USE_END_DATE) d = -DBL_MAX;
  CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = on;
  CMNTIM.USE_START_IS_DATE = CMNTIM.USE_END_IS_DATE = on;
  CMNTIM.USE_START_DATE[1] = 1900;  // YEAR_ (component 2)
  CMNTIM.USE_START_DATE[3] = 1;     // MONTH_ (component 4)
  CMNTIM.USE_END_DATE[1] = 999999;
  CMNTIM.USE_END_DATE[3] = 12;
}

void pass(benchmark::State& state, bool use) {
  std::int32_t* w = monthly_file().cells.data();
  zevo::kernel::ErrorCapture capture;
  set_use(use);
  for (auto _ : state) {
    CMNOBV = {};
    for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
    CMNOBV.MAXSTK = 8;
    CMNSYS.CASPRG.set(false);
    const std::int64_t delivered = zevo::bench::pass_active_file(w);
    benchmark::DoNotOptimize(delivered);
    if (!capture.errors.empty()) state.SkipWithError("the pass reported an error");
    if (delivered != kCases) state.SkipWithError("not every case was delivered");
  }
  set_use(false);
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_PassWithoutUse(benchmark::State& state) { pass(state, false); }
void BM_PassUnderUseDates(benchmark::State& state) { pass(state, true); }
BENCHMARK(BM_PassWithoutUse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PassUnderUseDates)->Unit(benchmark::kMillisecond)->Iterations(5);

// The date step and period test of one case alone, as the pass calls it:
// what the USE pass adds to each case.
void BM_DateStepAlone(benchmark::State& state) {
  std::int32_t* w = monthly_file().cells.data();
  set_use(true);
  std::int32_t index = 0, unit = 8, count = kVariables, size = 8, got = 0;
  GETMEM(&index, &unit, &count, &size, &got, w);
  const std::int32_t vector = CMNGLB.CASVEC;
  CMNGLB.CASVEC = index;
  auto* cases = reinterpret_cast<double*>(w) + (index - 1);
  cases[0] = 1950;
  cases[1] = 3;
  cases[2] = 1;
  TGZERO();
  std::int64_t in_use = 0;
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k) in_use += zevo::kernel::case_in_use_period(w);
  benchmark::DoNotOptimize(in_use);
  CMNGLB.CASVEC = vector;
  FREMEM(&index, &unit, &size, &got, w);
  set_use(false);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DateStepAlone);

// The step as a plain pass takes it, by the plan its start made: monthly
// cases from JAN 1950, the year changing at every twelfth.
void BM_PlannedDateStepAlone(benchmark::State& state) {
  std::int32_t* w = monthly_file().cells.data();
  set_use(true);
  std::int32_t index = 0, unit = 8, count = kVariables, size = 8, got = 0;
  GETMEM(&index, &unit, &count, &size, &got, w);
  const std::int32_t vector = CMNGLB.CASVEC;
  CMNGLB.CASVEC = index;
  auto* cases = reinterpret_cast<double*>(w) + (index - 1);
  zevo::kernel::PassPlan& plan = zevo::kernel::session().pass_plan;
  plan = zevo::kernel::PassPlan{};
  plan.workspace = w;
  plan.use_period = true;
  TGZERO();
  std::int64_t in_use = 0, k = 0;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i, ++k) {
      cases[0] = 1950.0 + static_cast<double>(k / 12 % 50);
      cases[1] = 1.0 + static_cast<double>(k % 12);
      in_use += zevo::kernel::case_in_use_period(w, plan.date_step);
    }
  benchmark::DoNotOptimize(in_use);
  plan = zevo::kernel::PassPlan{};
  CMNGLB.CASVEC = vector;
  FREMEM(&index, &unit, &size, &got, w);
  set_use(false);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlannedDateStepAlone);

}  // namespace
