// Text-line reading through the file layer (FCGMN) against std::getline on
// the same 100 MB file of lines of varied length.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/blocks/file_blocks.h"
#include "zevo/files.h"

namespace {

// 104,857,600 bytes. The file ends with the first line that reaches this size, so it can run over
// by at most 147 bytes.
constexpr std::size_t kFileBytes = 100u << 20;

struct Fixture : zevo::bench::FileLayerSession {
  std::string file;
  Fixture() {
    file = dir + "/lines.txt";
    std::ofstream out(file, std::ios::binary);
    std::string line;
    std::size_t written = 0;
    // A fixed seed gives the same file on every run; the unsigned arithmetic wraps by definition.
    std::uint64_t state = 7;
    while (written < kFileBytes) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      std::size_t length = 20 + (state >> 58) * 2;  // 20..146 characters
      line.assign(length, 'x');
      // Every seventh character becomes a digit: positions 0, 7, 14 and 21 get 0, 7, 4 and 1.
      for (std::size_t i = 0; i < length; i += 7) line[i] = static_cast<char>('0' + i % 10);
      // Multiplier and increment are both odd, so the low bit flips at each step: the endings
      // strictly alternate, starting with a bare newline.
      line += (state & 1) ? "\r\n" : "\n";
      out << line;
      written += line.size();
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_FileLayerLines(benchmark::State& state) {
  for (auto _ : state) {
    // Clears NWORDS words after the first four bytes, which are kept. It must come before the
    // fields below are set, or it would wipe them.
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
    CMNIO.KIND = 1;
    // FDEFIN2 is given no path, so the request travels through CMNIO and has to be filled in
    // first.
    zevo::blocks::set_text(CMNIO.FNAME, fixture().file);
    zevo::blocks::blank(CMNIO.STDNAM);
    zevo::blocks::blank(CMNIO.RECFM);
    std::int32_t handle = 0, flag = 0, rc = 0, mode = 1;
    FDEFIN2(&handle, "LINES   ", &flag, &rc);
    FOPEN2(&handle, &mode, &rc);
    // Longer than the longest line, 146 characters and its ending.
    char buf[256];
    std::int32_t len = 256;
    std::uint8_t eof = 0;
    std::size_t lines = 0;
    while (true) {
      FCGMN(&handle, buf, &len, &eof);
      // Tested before counting, so the call that reports the end adds no line.
      if (eof) break;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    FUNDEF(&handle);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_StdGetline(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(fixture().file, std::ios::binary);
    // Declared outside the read loop so that its capacity is reused from line to line. In binary
    // mode the carriage return of a CRLF line stays in it.
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

BENCHMARK(BM_FileLayerLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdGetline)->Unit(benchmark::kMillisecond);

}  // namespace
