// DEFINE of a body of n distinct commands, n = 1,000 and 10,000, read from a
// command file, against turning the same file's commands into stored token
// streams alone. The cost per body line must stay within 1.5 times between
// the two sizes (finding an equal constant is a lookup, not a search of the
// pool) and within 3 times of the token streams. BM_DefineOverStreams runs
// all four in turn and reports both ratios from the fastest run of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "zevo/macro.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture : zevo::bench::FileLayerSession {
  std::map<std::int64_t, std::string> files;
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(4 << 20, 0);
  zevo::kernel::ErrorCapture quiet;

  // DEFINE !big () followed by N distinct COMPUTE commands and !ENDDEFINE.
  const std::string& file(std::int64_t n) {
    auto& name = files[n];
    if (!name.empty()) return name;
    name = dir + "/define" + std::to_string(n) + ".zvs";
    std::ofstream out(name, std::ios::binary);
    out << "DEFINE !big ()\n";
    for (std::int64_t i = 1; i <= n; ++i) out << "COMPUTE X" << i << " = Y * " << i << " + 1.\n";
    out << "!ENDDEFINE.\n";
    return name;
  }

  // A fresh workspace and the command source at the file's first command.
  void open(const std::string& file) {
    auto size = static_cast<std::int32_t>(cells.size());
    INMEM(&size, cells.data());
    CMNMAC.CHAIN = 0;
    zevo::bench::open_command_source(file);
    SSCONC(cells.data());
    CMNSYS.CMDRDY.set(false);
  }

  // The whole file as one DEFINE.
  void define(const std::string& file) {
    open(file);
    MCDEFN(cells.data());
    if (CMNMAC.CHAIN == 0) std::abort();
  }

  // Every command of the file put into a stream of its own, as DEFINE
  // reads them, and the stream freed.
  void streams(const std::string& file) {
    open(file);
    std::int32_t* w = cells.data();
    for (;;) {
      std::int32_t s = 0;
      zevo::command::start_stream(w, s);
      std::uint8_t list = 0;
      do {
        SSNXT2(&list, w);
        zevo::command::put_token(w, s);
      } while (CMNSYM.TYPE != zevo::blocks::kEndOfCommand);
      zevo::command::end_stream(w, s);
      zevo::command::delete_stream(w, s);
      while (CMASYS.CMDWRD[0] == ' ') SSCONC(w);
      if (std::memcmp(CMASYS.CMDWRD, "FINISH ", 7) == 0) break;
      CMNSYS.CMDRDY.set(false);
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DefineBody(benchmark::State& state) {
  const std::string& file = fixture().file(state.range(0));
  for (auto _ : state) fixture().define(file);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DefineBody)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TokenStreamsOfTheBody(benchmark::State& state) {
  const std::string& file = fixture().file(state.range(0));
  for (auto _ : state) fixture().streams(file);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TokenStreamsOfTheBody)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Seconds per body line of the fastest of a few runs of RUN over N lines.
template <typename Run>
double per_line(std::int64_t n, Run run) {
  const std::string& file = fixture().file(n);
  double best = 1e30;
  for (int k = 0; k < 5; ++k) {
    const auto start = Clock::now();
    run(file);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best / static_cast<double>(n);
}

void BM_DefineOverStreams(benchmark::State& state) {
  double growth = 0, over_streams = 0;
  for (auto _ : state) {
    const double small = per_line(1000, [](const std::string& f) { fixture().define(f); });
    const double large = per_line(10000, [](const std::string& f) { fixture().define(f); });
    const double streams = per_line(10000, [](const std::string& f) { fixture().streams(f); });
    growth = large / small;
    over_streams = large / streams;
  }
  state.counters["per_line_10000_over_1000"] = growth;          // must stay below 1.5
  state.counters["define_over_token_streams"] = over_streams;  // must stay below 3
}
BENCHMARK(BM_DefineOverStreams)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
