// The function evaluator per call, as the executor calls it once per FUNC
// operation and case: MEAN of ten values against the same mean written as a
// plain loop (the limit), and three string functions (SUBSTR copies nothing,
// CONCAT and INDEX work over their texts).
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/function_evaluator.h"
#include "engine/casepass/function_numbers.h"

namespace {

using zevo::casepass::Function;

constexpr std::int32_t kStack = 10;     // value position of the first argument
constexpr std::int32_t kText = 1001;    // text position of the string arguments
constexpr std::int32_t kSlots = 4001;   // text position of the string work area

struct Workspace {
  std::vector<double> cells = std::vector<double>(1024, 0.0);
  char* bytes() { return reinterpret_cast<char*>(cells.data()); }
  double text(std::int32_t position, const char* s) {
    const auto n = static_cast<std::int32_t>(std::strlen(s));
    std::memcpy(bytes() + position - 1, s, static_cast<std::size_t>(n));
    return position * 256.0 + n;
  }
};

// Runs FUNCTION on the ARGUMENTS cells, restoring them first as the
// executor's loads would.
void run(benchmark::State& state, Workspace& ws, Function function,
         const std::vector<double>& arguments, std::int32_t third) {
  CMNOBV.STRPOS = kSlots;
  std::int32_t count = 3;
  for (auto _ : state) {
    std::memcpy(&ws.cells[kStack - 1], arguments.data(), arguments.size() * sizeof(double));
    CMNOLC.FNCNUM = static_cast<std::int32_t>(function);
    CMNOLC.FNCARG = static_cast<std::int32_t>(arguments.size());
    CMNOLC.obnmis = third;
    CMNOLC.ISP = kStack + CMNOLC.FNCARG;
    zevo::casepass::OBFUNC(ws.cells.data(), ws.cells.data(), ws.cells.data(), &count);
    benchmark::DoNotOptimize(ws.cells[kStack - 1]);
  }
}

const std::vector<double> kTen = {1, 2, -DBL_MAX, 4, 5, 6, 7, 8, 9, 10};

void BM_Mean10_Obfunc(benchmark::State& state) {
  Workspace ws;
  run(state, ws, Function::MEAN, kTen, 1);
}

void BM_Mean10_PlainLoop(benchmark::State& state) {
  std::vector<double> cells(kTen);
  for (auto _ : state) {
    benchmark::DoNotOptimize(cells.data());
    double sum = 0.0;
    int n = 0;
    for (double x : cells) {
      if (x == -DBL_MAX) continue;
      sum += x;
      ++n;
    }
    double mean = n > 0 ? sum / n : -DBL_MAX;
    benchmark::DoNotOptimize(mean);
  }
}

void BM_Substr_Obfunc(benchmark::State& state) {
  Workspace ws;
  run(state, ws, Function::SUBSTR, {ws.text(kText, "the quick brown fox"), 5, 5}, 1);
}

void BM_Concat_Obfunc(benchmark::State& state) {
  Workspace ws;
  run(state, ws, Function::CONCAT,
      {ws.text(kText, "the quick brown fox"), ws.text(kText + 40, " jumps")}, 1);
}

void BM_Index_Obfunc(benchmark::State& state) {
  Workspace ws;
  run(state, ws, Function::INDEX,
      {ws.text(kText, "the quick brown fox jumps over the lazy dog"), ws.text(kText + 80, "lazy")},
      1);
}

BENCHMARK(BM_Mean10_Obfunc);
BENCHMARK(BM_Mean10_PlainLoop);
BENCHMARK(BM_Substr_Obfunc);
BENCHMARK(BM_Concat_Obfunc);
BENCHMARK(BM_Index_Obfunc);

}  // namespace
