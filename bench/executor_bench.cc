// The transformation executor on a COMPUTE of ten operations,
// Y = -(((X + 1) * 2) / 4), run by OBEXEC over 10^6 case vectors, against the
// same arithmetic written as a plain loop (the limit no interpreter reaches).
// The items are operations: the rate reads as time per operation. Also
// COMPUTE P = CDF.NORMAL(X, 0, 1) against COMPUTE P = X over the same cases,
// whose difference per case is the cost of one distribution call inside the
// executor (the items there are cases).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/operations.h"
#include "zevo/casepass.h"
#include "zevo/workspace.h"

namespace {

using zevo::transform::code;
using zevo::transform::Op;

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kOperations = 10;
constexpr std::int32_t kWorkspaceCells = 4 * kCases + 4096;
constexpr std::int32_t kSection = 3;

// A loaded, relocated program in a workspace: constants, the section and
// its value stack, and the case vectors one after the other (X, Y per case).
struct LoadedProgram {
  std::vector<std::int32_t> w;
  std::int32_t cases = 0;  // value index of the first case's X

  LoadedProgram() : w(kWorkspaceCells, 0) {
    std::int32_t n = kWorkspaceCells;
    INMEM(&n, w.data());
    std::int32_t unit = 8, count = 4, index = 0;
    QNOMEM(&index, &unit, &count, &unit, w.data());
    constants = index;
    const double values[] = {1.0, 2.0, 4.0};
    for (int i = 0; i < 3; ++i) set_value(constants + i, values[i]);
    count = 8;
    QNOMEM(&index, &unit, &count, &unit, w.data());
    const std::int32_t stack = index;
    count = 2 * kCases;
    QNOMEM(&index, &unit, &count, &unit, w.data());
    cases = index;
    unit = 4;
    count = 32;
    QNOMEM(&index, &unit, &count, &unit, w.data());
    const std::int32_t program = index;
    // Operands as the loader leaves them; the case's cells are patched per case.
    const std::int32_t cells[] = {code(Op::LDDA), 1, 0,  code(Op::LDDV), 1, 0,  code(Op::LDCN), constants,
                                 code(Op::ADD),  code(Op::LDCN), constants + 1, code(Op::MULT), code(Op::LDCN),
                                 constants + 2, code(Op::DIV), code(Op::UNMI), code(Op::ASGN)};
    const auto length = static_cast<std::int32_t>(sizeof cells / sizeof cells[0]);
    std::memcpy(&w[static_cast<std::size_t>(program - 1)], cells, sizeof cells);
    CMNOBV.FSTBLK[kSection - 1] = program;
    CMNOBV.LABCNT[kSection - 1] = length + 1;
    CMNOBV.CURBLK[kSection - 1] = stack;
    CMNOBV.MAXSTK = 6;
    y_operand = program + 2;
    x_operand = program + 5;
  }
  void set_value(std::int64_t k, double v) { std::memcpy(reinterpret_cast<char*>(w.data()) + (k - 1) * 8, &v, 8); }
  double value(std::int64_t k) const {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(w.data()) + (k - 1) * 8, 8);
    return v;
  }
  // Points the program at case I (its X and Y).
  void select(std::int32_t i) {
    w[static_cast<std::size_t>(x_operand - 1)] = cases + 2 * i;
    w[static_cast<std::size_t>(y_operand - 1)] = cases + 2 * i + 1;
  }
  std::int32_t x_operand = 0;
  std::int32_t y_operand = 0;
  std::int32_t constants = 0;  // value index of the constant pool
};

void BM_ExecutorComputeChain(benchmark::State& state) {
  LoadedProgram p;
  for (std::int32_t i = 0; i < kCases; ++i) p.set_value(p.cases + 2 * i, i);
  std::int32_t section = kSection;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCases; ++i) {
      p.select(i);
      OBEXEC(reinterpret_cast<double*>(p.w.data()), p.w.data(), p.w.data(), &section);
    }
    benchmark::DoNotOptimize(p.value(p.cases + 1));
  }
  if (p.value(p.cases + 2 * 9 + 1) != -5.0) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases * kOperations);
}
BENCHMARK(BM_ExecutorComputeChain)->Unit(benchmark::kMillisecond);

// P = CDF.NORMAL(X, 0, 1) (LDDA, LDDV, LDCN 0, LDCN 1, FUNC 56 3 10, ASGN)
// or P = X (LDDA, LDDV, ASGN) over 10^6 cases.
void compute_per_case(benchmark::State& state, bool with_function) {
  LoadedProgram p;
  const std::int32_t program = CMNOBV.FSTBLK[kSection - 1];
  const std::int32_t constants = p.constants;
  p.set_value(constants, 0.0);
  p.set_value(constants + 1, 1.0);
  const std::vector<std::int32_t> cells =
      with_function
          ? std::vector<std::int32_t>{code(Op::LDDA), 1, 0, code(Op::LDDV), 1, 0,
                                      code(Op::LDCN), constants, code(Op::LDCN), constants + 1,
                                      code(Op::FUNC), 56, 3, 10, code(Op::ASGN)}
          : std::vector<std::int32_t>{code(Op::LDDA), 1, 0, code(Op::LDDV), 1, 0, code(Op::ASGN)};
  std::memcpy(&p.w[static_cast<std::size_t>(program - 1)], cells.data(), cells.size() * 4);
  CMNOBV.LABCNT[kSection - 1] = static_cast<std::int32_t>(cells.size()) + 1;
  for (std::int32_t i = 0; i < kCases; ++i) p.set_value(p.cases + 2 * i, (i % 1000) / 250.0 - 2);
  std::int32_t section = kSection;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCases; ++i) {
      p.select(i);
      OBEXEC(reinterpret_cast<double*>(p.w.data()), p.w.data(), p.w.data(), &section);
    }
    benchmark::DoNotOptimize(p.value(p.cases + 1));
  }
  const double want = with_function ? 0.5 : 0.0;  // case 500: X = 0
  if (std::abs(p.value(p.cases + 2 * 500 + 1) - want) > 1e-10) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases);
}
void BM_ComputeCdfNormalPerCase(benchmark::State& state) { compute_per_case(state, true); }
void BM_ComputeCopyPerCase(benchmark::State& state) { compute_per_case(state, false); }
BENCHMARK(BM_ComputeCdfNormalPerCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeCopyPerCase)->Unit(benchmark::kMillisecond);

void BM_PlainLoopComputeChain(benchmark::State& state) {
  std::vector<double> x(kCases), y(kCases);
  for (std::int32_t i = 0; i < kCases; ++i) x[static_cast<std::size_t>(i)] = i;
  for (auto _ : state) {
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = -(((x[i] + 1.0) * 2.0) / 4.0);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCases * kOperations);
}
BENCHMARK(BM_PlainLoopComputeChain)->Unit(benchmark::kMillisecond);

}  // namespace
