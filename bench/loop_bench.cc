// LOOP in the executor: LOOP #I = 1 TO 20. COMPUTE S = S + X * #I. END LOOP.
// compiled through the command entry, stored and loaded as a data pass
// loads it, and run by OBEXEC over 10^5 cases; against the same body
// written out 20 times (COMPUTE S = S + X * 1. ... * 20.) and against a
// plain C++ loop of the 20 multiply-adds. The items are multiply-adds: the
// rate reads as time per pass through the body. The loop is to cost at
// most 1.6 times the written-out body.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_state.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kCases = 100000;
constexpr std::int32_t kTrips = 20;
constexpr std::int32_t kCells = 400000;
constexpr std::int32_t kComputeCode = 4, kLoopCode = 20, kEndLoopCode = 13;

// One token of a hand-made command stream.
struct Token {
  std::int32_t type;
  std::int32_t code;
  const char* text;
  double value = 0;
};

// A compiled and loaded program over the active file X, S in a workspace
// of its own; the case vector's X and S are set per case.
class Program {
 public:
  Program() : cells_(kCells, 0) {
    zevo::bench::start_program(w(), kCells, {"X", "S"});
    CMNGLB.NOPASS.set(false);
    CMNSYS.INSTD = 40;
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
  }
  void compile(std::int32_t code, std::initializer_list<Token> tokens) {
    std::int32_t s = 0;
    zevo::command::start_stream(w(), s);
    for (const Token& t : tokens) put(s, t);
    put(s, {zevo::blocks::kEndOfCommand, 0, ""});
    zevo::command::end_stream(w(), s);
    zevo::command::set_stream_position(w(), s, 1);
    zevo::transform::dispatch(zevo::memory::Workspace(w()), code, s, ++line_);
    zevo::command::delete_stream(w(), s);
  }

  // Stores the sections on the program file and lays out the pass areas.
  bool load() {
    CMNOBV.NSCRCL = 1;  // #I
    return zevo::bench::load_program(w(), files_.dir);
  }

  // Runs End Case over the cases; the last case's S.
  double run() {
    std::int32_t section = zevo::blocks::kEndCaseSection;
    double s = 0;
    for (std::int32_t i = 0; i < kCases; ++i) {
      set(1, i % 97);
      set(2, 0.0);
      OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
      s = get(2);
    }
    return s;
  }

 private:
  std::int32_t* w() { return cells_.data(); }
  void put(std::int32_t s, const Token& t) { zevo::bench::put_token(w(), s, t.type, t.code, t.text, t.value, line_ + 1); }
  void set(std::int32_t slot, double v) { zevo::bench::set_case_value(w(), slot, v); }
  double get(std::int32_t slot) { return zevo::bench::case_value(w(), slot); }

  zevo::bench::FileLayerSession files_;
  std::vector<std::int32_t> cells_;
  std::int32_t line_ = 0;
};

using zevo::blocks::kName;
using zevo::blocks::kNumber;
using zevo::blocks::kSpecial;
constexpr std::int32_t kEquals = 3, kPlus = 8, kTimes = 10, kTo = 30;

// The last case's X is 99999 % 97.
constexpr double kExpected = (99999 % 97) * 210.0;

// Times the runs of P over the cases, which must leave S = X * 210.
void measure(benchmark::State& state, Program& p, const zevo::kernel::ErrorCapture& capture) {
  if (!p.load() || !capture.errors.empty()) return state.SkipWithError("the program did not compile");
  double s = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s = p.run());
  if (s != kExpected || !capture.errors.empty()) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases * kTrips);
}

void BM_LoopOf20(benchmark::State& state) {
  zevo::kernel::ErrorCapture capture;
  Program p;
  p.compile(kLoopCode, {{kName, 0, "LOOP"}, {kName, 0, "#I"}, {kSpecial, kEquals, "="}, {kNumber, 0, "1", 1},
                        {kName, kTo, "TO"}, {kNumber, 0, "20", 20}});
  p.compile(kComputeCode, {{kName, 0, "COMPUTE"}, {kName, 0, "S"}, {kSpecial, kEquals, "="}, {kName, 0, "S"},
                           {kSpecial, kPlus, "+"}, {kName, 0, "X"}, {kSpecial, kTimes, "*"}, {kName, 0, "#I"}});
  p.compile(kEndLoopCode, {{kName, 0, "LOOP"}});
  measure(state, p, capture);
}
BENCHMARK(BM_LoopOf20)->Unit(benchmark::kMillisecond);

void BM_BodyWrittenOut20Times(benchmark::State& state) {
  zevo::kernel::ErrorCapture capture;
  Program p;
  static const char* const kNumbers[kTrips] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                               "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
  for (std::int32_t k = 1; k <= kTrips; ++k)
    p.compile(kComputeCode, {{kName, 0, "COMPUTE"}, {kName, 0, "S"}, {kSpecial, kEquals, "="}, {kName, 0, "S"},
                             {kSpecial, kPlus, "+"}, {kName, 0, "X"}, {kSpecial, kTimes, "*"},
                             {kNumber, 0, kNumbers[k - 1], static_cast<double>(k)}});
  measure(state, p, capture);
}
BENCHMARK(BM_BodyWrittenOut20Times)->Unit(benchmark::kMillisecond);

void BM_PlainLoopOf20(benchmark::State& state) {
  std::vector<double> x(kCases), s(kCases);
  for (std::int32_t i = 0; i < kCases; ++i) x[static_cast<std::size_t>(i)] = i % 97;
  for (auto _ : state) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      double sum = 0;
      for (int k = 1; k <= kTrips; ++k) sum = sum + x[i] * k;
      s[i] = sum;
    }
    benchmark::DoNotOptimize(s.data());
    benchmark::ClobberMemory();
  }
  if (s.back() != kExpected) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases * kTrips);
}
BENCHMARK(BM_PlainLoopOf20)->Unit(benchmark::kMillisecond);

}  // namespace
