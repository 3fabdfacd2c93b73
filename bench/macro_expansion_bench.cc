// Macro expansion against what it builds on. BM_MacroTokens: the macro
// tokenizer (MCNTOK) over a command file of 10 MB, against the command
// tokenizer (SSNXT2) on the same file, BM_CommandTokens; the macro reader
// must stay within 3 times. BM_LoopExpansion: a !DO macro expanding to N
// command lines, all read back through the line builder (SSMLIN), at
// N = 10^3 and 10^4 (per line the two must agree: linear);
// bench/macro_vs_m4.sh compares its 10^4 with GNU m4's forloop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/source_stack.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/macro_reader.h"
#include "engine/memory/workspace_state.h"
#include "zevo/macro.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace {

struct Fixture : zevo::bench::FileLayerSession {
  std::map<std::string, std::string> files;
  // Two cells before the workspace stand for the session block's guard pair.
  std::vector<std::int32_t> cells = std::vector<std::int32_t>((4 << 20) + 2, 0);
  zevo::kernel::ErrorCapture quiet;

  std::int32_t* w() { return cells.data() + 2; }

  const std::string& commands(std::int64_t mb) {
    auto& name = files["commands" + std::to_string(mb)];
    if (!name.empty()) return name;
    name = dir + "/commands" + std::to_string(mb) + ".zvs";
    zevo::bench::write_command_mix(name, mb);
    return name;
  }

  // DEFINE !gen of a loop of N passes, each making one COMPUTE, then a call.
  const std::string& loop(std::int64_t n) {
    auto& name = files["loop" + std::to_string(n)];
    if (!name.empty()) return name;
    name = dir + "/loop" + std::to_string(n) + ".zvs";
    std::ofstream out(name, std::ios::binary);
    out << "DEFINE !gen ()\n!DO !i = 1 !TO " << n << "\nCOMPUTE !CONCAT(X, !i) = !i.\n!DOEND\n!ENDDEFINE.\n";
    // The comment is the line the definition's end is seen at.
    out << "* the call follows.\n!gen\n";
    return name;
  }

  // A fresh workspace and the command source at FILE's first command.
  void open(const std::string& file) {
    zevo::memory::workspace_state().block.base = reinterpret_cast<std::byte*>(cells.data());
    auto size = static_cast<std::int32_t>(cells.size() - 2);
    INMEM(&size, w());
    CMNMAC.CHAIN = 0;
    zevo::bench::open_command_source(file);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_CommandTokens(benchmark::State& state) {
  const std::string& file = fixture().commands(state.range(0));
  std::int64_t tokens = 0;
  for (auto _ : state) {
    fixture().open(file);
    tokens = zevo::bench::read_command_tokens();
  }
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_CommandTokens)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_MacroTokens(benchmark::State& state) {
  const std::string& file = fixture().commands(state.range(0));
  std::int64_t tokens = 0;
  for (auto _ : state) {
    fixture().open(file);
    std::int64_t count = 0;
    for (bool end = false; !end; ++count) zevo::macro::next_macro_token(false, end, fixture().w());
    tokens = count;
  }
  state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_MacroTokens)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LoopExpansion(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const std::string& file = fixture().loop(n);
  std::int64_t lines = 0;
  for (auto _ : state) {
    fixture().open(file);
    SSCONC(fixture().w());
    CMNSYS.CMDRDY.set(false);
    CMNMCS.MITER = 1 << 30;
    MCDEFN(fixture().w());
    if (CMNMAC.CHAIN == 0) std::abort();
    // The command source may have read the first line of the expansion
    // already, to see where the comment before the call ends.
    std::int64_t count = CMASYS.LINE[0] == 'C' ? 1 : 0;
    char line[80];
    for (bool eof = false; !eof;) {
      zevo::command::read_command_line(1, std::span<char>(line, 80), eof);
      if (!eof && line[0] == 'C') ++count;
    }
    if (count != n) {
      state.SkipWithError(("the expansion made " + std::to_string(count) + " lines").c_str());
      break;
    }
    lines = count;
  }
  state.counters["per_line_ns"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopExpansion)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
