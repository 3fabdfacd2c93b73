// The transformation program's emitter and constant pool: 100,000 ops that
// load 50,000 distinct numeric constants (each value twice, the second time
// found in the pool) through TRNCON and TRGENO, and the same at a tenth and
// at twice the size. The time per constant (items) must not grow with the
// count: new constants are found through the index beside the pool, not by
// scanning it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/program_sections.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace {

using zevo::transform::Op;

// An empty program in a fresh workspace.
void start_program(std::vector<std::int32_t>& cells) {
  auto size = static_cast<std::int32_t>(cells.size());
  INMEM(&size, cells.data());
  CMNOBV = zevo::blocks::CmnObv{};
  for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
  CMNTPM = zevo::blocks::CmnTpm{};
  CMNTPM.CURSEC = 2;
}

void BM_PoolAndEmit(benchmark::State& state) {
  const auto constants = static_cast<std::int32_t>(state.range(0));
  // Two-cell ops, 61 cells a block; constants 61 a block, and the index.
  std::vector<std::int32_t> cells(static_cast<std::size_t>(constants) * 24 + 65536, 0);
  std::int32_t last = 0;
  for (auto _ : state) {
    start_program(cells);
    for (std::int32_t pass = 0; pass < 2; ++pass) {
      for (std::int32_t i = 0; i < constants; ++i) {
        CMNSYM.VALUE = 0.25 * i + 1;
        zevo::transform::numeric_constant(zevo::memory::Workspace(cells.data()));
        CMNTLC.NXTOPC = zevo::transform::code(Op::LDCN);
        CMNTLC.NXTOPR[0] = CMNTLC.RESULT;
        TRGENO(cells.data());
      }
    }
    last = CMNTLC.RESULT;
    benchmark::DoNotOptimize(last);
  }
  if (last != constants || CMNTLC.LSTPOS == 0 || zevo::transform::numeric_constant_count() != constants)
    state.SkipWithError("the pool or the program is not complete");
  state.SetItemsProcessed(state.iterations() * constants);
  state.counters["ops"] = 2.0 * constants;
}
BENCHMARK(BM_PoolAndEmit)->Arg(5000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
