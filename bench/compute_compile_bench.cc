// Compiling COMPUTE commands into one pending program through the
// compiler's dispatcher: N commands COMPUTE X = Y * c, where c runs through
// N / 2 distinct constants (each value twice), so the program and the
// constant pool grow with N. The time per command (items) must not grow
// with N: 10,000 to 300,000 commands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kConstantToken = 6;
constexpr std::int32_t kComputeCode = 4;

// The stream of COMPUTE X = Y * 1; its constant is replaced per command.
std::int32_t compute_stream(std::int32_t* w) {
  using namespace zevo::blocks;
  std::int32_t s = 0;
  zevo::command::start_stream(w, s);
  zevo::bench::put_token(w, s, kName, 0, "COMPUTE");
  zevo::bench::put_token(w, s, kName, 0, "X");
  zevo::bench::put_token(w, s, kSpecial, 3, "=");
  zevo::bench::put_token(w, s, kName, 0, "Y");
  zevo::bench::put_token(w, s, kSpecial, 10, "*");
  zevo::bench::put_token(w, s, kNumber, 0, "1", 1);
  zevo::bench::put_token(w, s, kEndOfCommand, 0, "");
  zevo::command::end_stream(w, s);
  return s;
}

void BM_CompileCompute(benchmark::State& state) {
  const auto commands = static_cast<std::int32_t>(state.range(0));
  std::vector<std::int32_t> cells(static_cast<std::size_t>(commands) * 24 + 1000000, 0);
  std::int64_t failed = 0;
  const auto previous = zevo::kernel::set_error_hook([&](std::int32_t, std::int32_t, std::int32_t) { ++failed; });
  for (auto _ : state) {
    state.PauseTiming();
    zevo::bench::start_program(cells.data(), static_cast<std::int32_t>(cells.size()), {"X", "Y"});
    std::int32_t* w = cells.data();
    std::int32_t s = compute_stream(w);
    state.ResumeTiming();
    for (std::int32_t k = 0; k < commands; ++k) {
      // Each of the N / 2 values comes twice, the second time found in the pool.
      zevo::command::fetch_stream_token(w, s, kConstantToken);
      CMNSYM.VALUE = 0.5 + k % (commands / 2);
      zevo::command::replace_stream_token(w, s);
      zevo::command::set_stream_position(w, s, 1);
      zevo::transform::dispatch(zevo::memory::Workspace(w), kComputeCode, s, k + 1);
    }
    state.PauseTiming();
    zevo::command::delete_stream(w, s);
    state.ResumeTiming();
  }
  zevo::kernel::set_error_hook(previous);
  if (failed != 0) state.SkipWithError("a command failed to compile");
  state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_CompileCompute)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
