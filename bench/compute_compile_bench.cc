// Compiling COMPUTE commands into one pending program through the
// compiler's dispatcher: N commands COMPUTE X = Y * c, where c runs through
// N / 2 distinct constants (each value twice), so the program and the
// constant pool grow with N. The time per command (items) must not grow
// with N: 10,000 to 300,000 commands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

constexpr std::int32_t kF8_2 = 5 * 65536 + 8 * 256 + 2;
constexpr std::int32_t kConstantToken = 6;
constexpr std::int32_t kComputeCode = 4;

void define(std::vector<std::int32_t>& cells, const char* name) {
  std::memset(CMADIC.NAME, ' ', sizeof CMADIC.NAME);
  std::memcpy(CMADIC.NAME, name, std::strlen(name));
  CMNDIC.WIDTH = 0;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = kF8_2;
  CMNDIC.MISCOD = 0;
  CMNDIC.VLSNUM = 0;
  CMNDIC.VRLPOS = 0;
  std::int32_t n = 0, expected = 0;
  DICPUT(&n, &expected, cells.data());
}

// An empty program in a fresh workspace with the variables X and Y.
void start(std::vector<std::int32_t>& cells) {
  auto size = static_cast<std::int32_t>(cells.size());
  INMEM(&size, cells.data());
  DIINIT();
  define(cells, "X");
  define(cells, "Y");
  CMNOBV = zevo::blocks::CmnObv{};
  for (std::int32_t& label : CMNOBV.LABCNT) label = 1;
  CMNOBV.AREA[0] = CMNDIC.HANDLE;
  CMNTPM = zevo::blocks::CmnTpm{};
  CMNTPM.CURSEC = zevo::blocks::kEndCaseSection;
  CMNTLC = zevo::blocks::CmnTlc{};
  CMNGLB.EDMODE.set(true);
}

void put(std::int32_t* w, std::int32_t s, std::int32_t type, std::int32_t code, const char* text,
         double value = 0) {
  CMNSYM.TYPE = type;
  CMNSYM.CODE = code;
  CMNSYM.VALUE = value;
  CMNSYM.LENGTH = static_cast<std::int32_t>(std::strlen(text));
  CMNSYM.LINE = 1;
  CMNSYM.COLUMN = 1;
  std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, text, std::strlen(text));
  zevo::command::put_token(w, s);
}

// The stream of COMPUTE X = Y * 1; its constant is replaced per command.
std::int32_t compute_stream(std::int32_t* w) {
  using namespace zevo::blocks;
  std::int32_t s = 0;
  zevo::command::start_stream(w, s);
  put(w, s, kName, 0, "COMPUTE");
  put(w, s, kName, 0, "X");
  put(w, s, kSpecial, 3, "=");
  put(w, s, kName, 0, "Y");
  put(w, s, kSpecial, 10, "*");
  put(w, s, kNumber, 0, "1", 1);
  put(w, s, kEndOfCommand, 0, "");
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
    start(cells);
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
