// RECODE and COUNT in the executor: RECODE V1 TO V10 with four
// specifications (a range, a single value, a second range, ELSE) and COUNT
// of the same ten variables over three values, compiled through the command
// entry, stored and loaded as a data pass loads them, and run by OBEXEC
// over 10^6 cases; against a plain C++ loop making the same tests on the
// same values. The items are variables: the rate reads as time per variable
// recoded and counted. The executors are to cost at most 10 times the plain
// loop.
#include <benchmark/benchmark.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/token_streams.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_state.h"
#include "zevo/casepass.h"
#include "zevo/files.h"

namespace {

constexpr std::int32_t kCases = 1000000;
constexpr std::int32_t kVariables = 10;
constexpr std::int32_t kCells = 400000;
constexpr std::int32_t kRecodeCode = 25, kCountCode = 5;

// The value of variable K (0 .. 9) in case I: every code 0 .. 9 in turn.
double value_of(std::int32_t i, std::int32_t k) { return (i + k) % 10; }

// The recoding and the counting, written out.
double recoded(double v) {
  if (1 <= v && v <= 3) return 1;
  if (v == 4) return 2;
  if (5 <= v && v <= 7) return 3;
  return 0;
}
bool counted(double v) { return v == 1 || v == 4 || v == 9; }

class Program {
 public:
  Program() : cells_(kCells, 0) {
    zevo::bench::start_program(w(), kCells, {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "V10", "N"});
    CMNGLB.NOPASS.set(false);
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
  }
  // Compiles TEXT (its words, numbers and = ( ) / separated by blanks).
  void compile(std::int32_t code, const std::string& text) {
    std::int32_t s = 0;
    zevo::command::start_stream(w(), s);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::string word = text.substr(at, end - at);
      at = end + 1;
      if (std::isdigit(static_cast<unsigned char>(word[0])))
        put(s, zevo::blocks::kNumber, 0, word, std::stod(word));
      else if (std::isalpha(static_cast<unsigned char>(word[0])))
        put(s, zevo::blocks::kName, word == "TO" ? 30 : 0, word);
      else
        put(s, zevo::blocks::kSpecial, word == "=" ? 3 : word == "(" ? 13 : word == ")" ? 14 : 11, word);
    }
    put(s, zevo::blocks::kEndOfCommand, 0, "");
    zevo::command::end_stream(w(), s);
    zevo::command::set_stream_position(w(), s, 1);
    zevo::transform::dispatch(zevo::memory::Workspace(w()), code, s, ++line_);
    zevo::command::delete_stream(w(), s);
  }
  bool load() {
    return zevo::bench::load_program(w(), files_.dir);
  }
  // Runs End Case over the cases; the sum of the recoded values and counts.
  double run() {
    std::int32_t section = zevo::blocks::kEndCaseSection;
    double sum = 0;
    for (std::int32_t i = 0; i < kCases; ++i) {
      for (std::int32_t k = 0; k < kVariables; ++k) set(k + 1, value_of(i, k));
      OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
      for (std::int32_t k = 1; k <= kVariables + 1; ++k) sum += get(k);
    }
    return sum;
  }

 private:
  std::int32_t* w() { return cells_.data(); }
  void put(std::int32_t s, std::int32_t type, std::int32_t code, const std::string& text, double value = 0) {
    zevo::bench::put_token(w(), s, type, code, text.c_str(), value, line_ + 1);
  }
  void set(std::int32_t slot, double v) { zevo::bench::set_case_value(w(), slot, v); }
  double get(std::int32_t slot) { return zevo::bench::case_value(w(), slot); }

  zevo::bench::FileLayerSession files_;
  std::vector<std::int32_t> cells_;
  std::int32_t line_ = 0;
};

// COUNT sees the values before RECODE changes them.
double expected_sum() {
  double sum = 0;
  for (std::int32_t i = 0; i < kCases; ++i) {
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < kVariables; ++k) {
      n += counted(value_of(i, k));
      sum += recoded(value_of(i, k));
    }
    sum += n;
  }
  return sum;
}

void BM_RecodeAndCount(benchmark::State& state) {
  zevo::kernel::ErrorCapture capture;
  Program p;
  p.compile(kCountCode, "COUNT N = V1 TO V10 ( 1 4 9 )");
  p.compile(kRecodeCode, "RECODE V1 TO V10 ( 1 THRU 3 = 1 ) ( 4 = 2 ) ( 5 THRU 7 = 3 ) ( ELSE = 0 )");
  if (!capture.errors.empty() || !p.load()) return state.SkipWithError("the program did not compile");
  double sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum = p.run());
  if (sum != expected_sum() || !capture.errors.empty()) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases * kVariables);
}
BENCHMARK(BM_RecodeAndCount)->Unit(benchmark::kMillisecond);

void BM_PlainRecodeAndCount(benchmark::State& state) {
  std::array<double, kVariables + 1> v{};
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (std::int32_t i = 0; i < kCases; ++i) {
      for (std::int32_t k = 0; k < kVariables; ++k) v[static_cast<std::size_t>(k)] = value_of(i, k);
      benchmark::DoNotOptimize(v.data());
      std::int32_t n = 0;
      for (std::int32_t k = 0; k < kVariables; ++k) n += counted(v[static_cast<std::size_t>(k)]);
      v[kVariables] = n;
      for (std::int32_t k = 0; k < kVariables; ++k) v[static_cast<std::size_t>(k)] = recoded(v[static_cast<std::size_t>(k)]);
      for (double x : v) sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (sum != expected_sum()) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kCases * kVariables);
}
BENCHMARK(BM_PlainRecodeAndCount)->Unit(benchmark::kMillisecond);

}  // namespace
