// END REPEAT generating five collected COMPUTE commands over DO REPEAT N =
// 1 TO n, against compiling the same 5 x n commands from their token
// streams one by one through the compiler's dispatcher (as
// compute_compile_bench does). The time per generated command must stay
// flat in n, 100 to 10,000, and within 1.2 times the direct compile: a
// placeholder is marked once, so each replayed token costs one replacement
// lookup in the stream reader. BM_EndRepeatOverCompiled runs both in turn
// and gives their ratio from the fastest run of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/do_repeat.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace {

using namespace zevo::blocks;

constexpr std::int32_t kComputeCode = 4;
constexpr std::int32_t kEndRepeatCode = 14;

// An empty program in a fresh workspace with the variables X and Y.
void start(std::vector<std::int32_t>& cells) {
  zevo::bench::start_program(cells.data(), static_cast<std::int32_t>(cells.size()), {"X", "Y"});
  CMNGLB.NOPASS.set(false);
}

struct Token {
  std::int32_t type;
  std::int32_t code;
  std::string text;
  double value = 0;
};

std::int32_t stream_of(std::int32_t* w, const std::vector<Token>& tokens) {
  std::int32_t s = 0;
  zevo::command::start_stream(w, s);
  for (const Token& t : tokens) {
    CMNSYM.TYPE = t.type;
    CMNSYM.CODE = t.code;
    CMNSYM.VALUE = t.value;
    CMNSYM.LENGTH = static_cast<std::int32_t>(t.text.size());
    CMNSYM.LINE = 1;
    CMNSYM.COLUMN = 1;
    std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
    std::memcpy(CMASYM.TEXT, t.text.data(), t.text.size());
    zevo::command::put_token(w, s);
  }
  zevo::command::end_stream(w, s);
  zevo::command::set_stream_position(w, s, 1);
  return s;
}

// The five commands, VALUE standing where the placeholder N stands: a name
// token N for DO REPEAT to collect, or the number itself. Each command's
// position of that token is kept for the direct compile.
struct Commands {
  std::vector<std::vector<Token>> tokens;
  std::vector<std::int32_t> value_at;
};

Commands five_commands(bool placeholder) {
  const Token n = placeholder ? Token{kName, 0, "N"} : Token{kNumber, 0, "1", 1};
  const Token compute{kName, 0, "COMPUTE"}, x{kName, 0, "X"}, y{kName, 0, "Y"}, eq{kSpecial, 3, "="};
  const Token times{kSpecial, 10, "*"}, plus{kSpecial, 8, "+"}, minus{kSpecial, 9, "-"}, end{kEndOfCommand, 0, ""};
  const Token one{kNumber, 0, "1", 1};
  Commands c;
  c.tokens = {{compute, x, eq, y, times, n, end},
              {compute, y, eq, x, plus, n, end},
              {compute, x, eq, y, minus, n, end},
              {compute, y, eq, x, times, n, plus, one, end},
              {compute, x, eq, n, end}};
  c.value_at = {6, 6, 6, 6, 4};
  return c;
}

std::vector<std::int32_t> workspace_for(std::int32_t n) {
  return std::vector<std::int32_t>(static_cast<std::size_t>(n) * 5 * 40 + 1000000, 0);
}

using Clock = std::chrono::steady_clock;

// DO REPEAT N = 1 TO n and the five commands collected; END REPEAT timed.
// Seconds.
double end_repeat(std::vector<std::int32_t>& cells, std::int32_t n, const Commands& commands) {
  start(cells);
  std::int32_t* w = cells.data();
  const zevo::memory::Workspace ws(w);
  std::int32_t s = stream_of(w, {{kName, 0, "DO REPEAT"}, {kName, 0, "N"}, {kSpecial, 3, "="}, {kNumber, 0, "1", 1},
                                 {kName, 30, "TO"}, {kNumber, 0, std::to_string(n), static_cast<double>(n)},
                                 {kEndOfCommand, 0, ""}});
  zevo::transform::compile_do_repeat(ws, s, 0);
  zevo::command::delete_stream(w, s);
  CMNSYS.TRCODE = kComputeCode;
  for (const auto& tokens : commands.tokens) zevo::transform::collect_repeated_command(ws, stream_of(w, tokens), true, true);
  const std::int32_t end = stream_of(w, {{kName, 0, "END REPEAT"}, {kEndOfCommand, 0, ""}});
  CMNSYS.TRCODE = kEndRepeatCode;
  const auto from = Clock::now();
  zevo::transform::collect_repeated_command(ws, end, true, true);
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// The same 5 x n commands, each from its own stream with the value in
// place of N, through the dispatcher. Seconds.
double compiled_one_by_one(std::vector<std::int32_t>& cells, std::int32_t n, const Commands& commands) {
  start(cells);
  std::int32_t* w = cells.data();
  std::vector<std::int32_t> streams;
  for (const auto& tokens : commands.tokens) streams.push_back(stream_of(w, tokens));
  const auto from = Clock::now();
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::size_t k = 0; k < streams.size(); ++k) {
      zevo::command::fetch_stream_token(w, streams[k], commands.value_at[k]);
      CMNSYM.VALUE = i;
      zevo::command::replace_stream_token(w, streams[k]);
      zevo::command::set_stream_position(w, streams[k], 1);
      zevo::transform::dispatch(zevo::memory::Workspace(w), kComputeCode, streams[k], 1);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  for (std::int32_t& s : streams) zevo::command::delete_stream(w, s);
  return seconds;
}

// Runs KIND (0 END REPEAT, 1 one by one, 2 both in turn) and reports the
// time per generated command; with both, also their ratio from the fastest
// run of each, which a loaded machine disturbs least.
void run(benchmark::State& state, int kind) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  std::vector<std::int32_t> cells = workspace_for(n);
  std::int64_t failed = 0;
  const auto previous = zevo::kernel::set_error_hook([&](std::int32_t, std::int32_t, std::int32_t) { ++failed; });
  const Commands generated = five_commands(true), written_out = five_commands(false);
  double best[2] = {1e30, 1e30};
  for (auto _ : state) {
    double seconds = 0;
    for (int k = 0; k < 2; ++k) {
      if (kind != 2 && kind != k) continue;
      const double t = k == 0 ? end_repeat(cells, n, generated) : compiled_one_by_one(cells, n, written_out);
      best[k] = std::min(best[k], t);
      seconds += t;
    }
    state.SetIterationTime(seconds);
  }
  zevo::kernel::set_error_hook(previous);
  if (failed != 0) state.SkipWithError("a command failed to compile");
  const double commands = 5.0 * n;
  if (kind != 1) state.counters["ns_per_generated"] = best[0] / commands * 1e9;
  if (kind != 0) state.counters["ns_per_compiled"] = best[1] / commands * 1e9;
  if (kind == 2) state.counters["ratio"] = best[0] / best[1];
  state.SetItemsProcessed(state.iterations() * 5 * n * (kind == 2 ? 2 : 1));
}

void BM_EndRepeat(benchmark::State& state) { run(state, 0); }
void BM_SameCommandsCompiled(benchmark::State& state) { run(state, 1); }
void BM_EndRepeatOverCompiled(benchmark::State& state) { run(state, 2); }

BENCHMARK(BM_EndRepeat)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameCommandsCompiled)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndRepeatOverCompiled)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
