// The data pass over 10^6 cases of 20 numeric variables read from an engine
// work file, with COMPUTE V20 = V1 * 2 (LDDA, LDDV, LDCN, MULT, ASGN) in the
// End Case section and the file rewritten: OBINIT, OBPINI, OBSERV per case,
// OBPEND. The items are cases: the rate reads as time per case.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "engine/transform/operations.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace {

using zevo::transform::code;
using zevo::transform::Op;

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kVariables = 20;
constexpr std::int32_t kCells = 400000;

void emit(std::int32_t* w, std::int32_t opcode, std::initializer_list<std::int32_t> operands) {
  CMNTLC.NXTOPC = opcode;
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  std::copy(operands.begin(), operands.end(), CMNTLC.NXTOPR);
  TRGENO(w);
}

void BM_DataPass(benchmark::State& state) {
  // A report of the pass is a failure of the benchmark, not the session's end.
  zevo::kernel::ErrorCapture capture;
  char pattern[] = "/tmp/zevo-pass-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  double sysmis = -DBL_MAX;
  std::uint8_t attach = 0;
  CIOINI(&sysmis, &attach, nullptr);
  std::vector<std::int32_t> cells(kCells, 0);
  std::int32_t* w = cells.data();
  std::int32_t n = kCells;
  INMEM(&n, w);
  DIINIT();
  for (std::int32_t v = 1; v <= kVariables; ++v) {
    std::memset(CMADIC.NAME, ' ', 8);
    char name[8];
    const int length = std::snprintf(name, sizeof name, "V%d", v);
    std::memcpy(CMADIC.NAME, name, static_cast<std::size_t>(length));
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = (5 << 16) + (8 << 8) + 2;
    CMNDIC.MISCOD = 0;
    std::int32_t at = 0, expected = 0;
    DICPUT(&at, &expected, w);
  }
  const std::int32_t data1 = zevo::bench::define_file("DATA1", dir + "/data1", 2);
  const std::int32_t data2 = zevo::bench::define_file("DATA2", dir + "/data2", 2);
  CMNGLB.PRGHDL = zevo::bench::define_file("PROGRAM", dir + "/program", 3);
  std::int32_t handle = CMNGLB.PRGHDL, mode = 2, rc = 0;
  CMNIO.KIND = 3;
  FOPEN2(&handle, &mode, &rc);
  // The active file.
  handle = data2;
  CMNIO.KIND = 2;
  FOPEN2(&handle, &mode, &rc);
  std::vector<double> record(kVariables);
  for (std::int32_t k = 0; k < kCases; ++k) {
    for (std::int32_t v = 0; v < kVariables; ++v) record[static_cast<std::size_t>(v)] = (k + v) % 97;
    std::int32_t count = kVariables, size = 8;
    std::uint8_t compressed = 1;
    FBWRTR(&handle, record.data(), &count, &size, &compressed);
  }
  FBFLSH(&handle);
  FRWIND(&handle);
  zevo::bench::take_work_file(data2, data1, true, kVariables, kCases);

  for (auto _ : state) {
    CMNOBV = {};
    for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
    CMNOBV.MAXSTK = 8;
    CMNTPM = {};
    CMNTPM.CURSEC = 3;
    CMNTLC.NXTOPC = 0;
    std::int32_t constant_value_cell = 0;
    {
      // The constant 2 in the numeric pool.
      double two = 2.0;
      constant_value_cell = zevo::transform::numeric_constant(zevo::memory::Workspace(w), two);
    }
    emit(w, code(Op::LDDA), {1, kVariables});
    emit(w, code(Op::LDDV), {1, 1});
    emit(w, code(Op::LDCN), {constant_value_cell});
    emit(w, code(Op::MULT), {});
    emit(w, code(Op::ASGN), {});
    // The program is stored on its file as closing the program stores it.
    zevo::transform::write_sections(zevo::memory::Workspace(w));
    CMNOBV.READY.set(true);
    CMNOBV.HASECS.set(true);
    CMNSYS.CASPRG.set(false);
    const std::int64_t delivered = zevo::bench::pass_active_file(w);
    benchmark::DoNotOptimize(delivered);
    if (!capture.errors.empty()) state.SkipWithError("the pass reported an error");
    if (delivered != kCases) state.SkipWithError("not every case was delivered");
  }
  state.SetItemsProcessed(state.iterations() * kCases);
  FCLALL();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DataPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
