// The command tokenizer on a command file of 10 MB and of 100 MB: tokens per
// second, and the cost per byte at both sizes (equal when the cost is linear
// in the input).
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace {

struct Fixture : zevo::bench::FileLayerSession {
  std::map<std::int64_t, std::string> files;
  Fixture() {
  }
  // A command file of MB megabytes: a mix of names, numbers, strings,
  // operators, continuation lines and comments.
  const std::string& file(std::int64_t mb) {
    auto& name = files[mb];
    if (!name.empty()) return name;
    name = dir + "/commands" + std::to_string(mb) + ".zvs";
    zevo::bench::write_command_mix(name, mb);
    return name;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_TokenizeCommandFile(benchmark::State& state) {
  const std::string& file = fixture().file(state.range(0));
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(file));
  std::int64_t tokens = 0;
  for (auto _ : state) {
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0,
                static_cast<std::size_t>(CMNIO.NWORDS) * 4);
    CMNIO.KIND = 1;
    zevo::blocks::set_text(CMNIO.FNAME, file);
    zevo::blocks::blank(CMNIO.STDNAM);
    zevo::blocks::blank(CMNIO.RECFM);
    std::int32_t handle = 0, flag = 0, rc = 0, mode = 1;
    FDEFIN2(&handle, "COMMANDS", &flag, &rc);
    FOPEN2(&handle, &mode, &rc);
    CMNSYS.INUNIT = handle;
    CMNGLB.INTACT.set(false);
    CMNSYS.ATTACH.set(false);
    SSINIT();
    const std::int64_t count = zevo::bench::read_command_tokens();
    benchmark::DoNotOptimize(count);
    tokens = count;
    FUNDEF(&handle);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * tokens);
  state.SetComplexityN(bytes);
}

BENCHMARK(BM_TokenizeCommandFile)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
