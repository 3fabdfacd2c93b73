// Compressed case I/O through the file layer against a raw fwrite/fread of
// the same cases: 100,000 cases of 100 mixed values (small integers, other
// doubles, missing values, blanks).
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <stdlib.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blocks/file_blocks.h"
#include "zevo/files.h"

namespace {

// One fill is 100,000 * 100 * 8 = 80,000,000 bytes of values, held in memory for the whole run.
constexpr int kCases = 100000;
constexpr int kValues = 100;

struct Fixture : zevo::bench::FileLayerSession {
  std::vector<double> cases;
  Fixture() {
    // The cast comes first, so the product is formed in std::size_t.
    cases.resize(static_cast<std::size_t>(kCases) * kValues);
    // The fixed seed gives each run the same cases, so timings of different runs compare.
    std::uint64_t state = 99;
    double blanks;
    // A blank value is eight space characters seen as the bits of a double, so it is copied in and
    // not computed.
    std::memcpy(&blanks, "        ", 8);
    for (double& v : cases) {
      // The step relies on unsigned arithmetic wrapping modulo 2^64.
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // The top four bits give 0 to 15, so of 16 picks about 9 are small integers, 5 other
      // doubles, 1 missing and 1 blanks.
      unsigned pick = static_cast<unsigned>(state >> 60);
      // The shift leaves 24 bits, so the int is not negative and the result lies between -50 and
      // 149.
      if (pick < 9) v = static_cast<double>(static_cast<int>(state >> 40) % 200 - 50);
      else if (pick < 14) v = static_cast<double>(state >> 20) / 1024.0;
      else if (pick < 15) v = -DBL_MAX;
      else v = blanks;
    }
  }
};

// The cases are built at the first call. Each benchmark calls this for its path before its loop,
// which keeps the building out of the timing.
Fixture& fixture() {
  static Fixture f;
  return f;
}

std::int32_t open_binary(const std::string& file, std::int32_t mode) {
  // NWORDS counts the words after the first four bytes; those bytes stay, and what an earlier open
  // left in the rest is cleared before the fields are set.
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = 2;
  zevo::blocks::set_text(CMNIO.FNAME, file);
  zevo::blocks::blank(CMNIO.STDNAM);
  zevo::blocks::blank(CMNIO.RECFM);
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, "BENCH   ", &flag, &rc);
  FOPEN2(&handle, &mode, &rc);
  return handle;
}

void write_compressed(const std::string& file) {
  std::int32_t handle = open_binary(file, 2);
  std::int32_t count = kValues, size = 8;
  std::uint8_t compress = 1;
  // Case c starts at element c * 100, so case 3 is elements 300 to 399.
  for (int c = 0; c < kCases; ++c)
    FBWRTR(&handle, fixture().cases.data() + static_cast<std::size_t>(c) * kValues, &count, &size,
           &compress);
  FUNDEF(&handle);
}

void BM_CompressedWrite(benchmark::State& state) {
  std::string file = fixture().dir + "/c.bin";
  for (auto _ : state) write_compressed(file);
  // The rate counts the values before compression, so it can be set directly against the raw
  // benchmarks.
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_CompressedRead(benchmark::State& state) {
  std::string file = fixture().dir + "/c.bin";
  // Written here, outside the loop, so the read does not depend on BM_CompressedWrite having run.
  write_compressed(file);
  std::vector<double> buf(kValues);
  for (auto _ : state) {
    std::int32_t handle = open_binary(file, 1);
    std::int32_t count = kValues, size = 8;
    std::uint8_t compress = 1, eof = 0;
    for (int c = 0; c < kCases; ++c) FBREAD(&handle, buf.data(), &count, &size, &compress, &eof);
    benchmark::DoNotOptimize(buf.data());
    FUNDEF(&handle);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_RawWrite(benchmark::State& state) {
  std::string file = fixture().dir + "/r.bin";
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    // One call per case, as with FBWRTR, and not one call for the whole array.
    for (int c = 0; c < kCases; ++c)
      std::fwrite(fixture().cases.data() + static_cast<std::size_t>(c) * kValues, 8, kValues, f);
    // Closing inside the loop counts the flush of what stdio still buffers.
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

void BM_RawRead(benchmark::State& state) {
  std::string file = fixture().dir + "/r.bin";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(fixture().cases.data(), 8, fixture().cases.size(), f);
    std::fclose(f);
  }
  std::vector<double> buf(kValues);
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    for (int c = 0; c < kCases; ++c) std::fread(buf.data(), 8, kValues, f);
    benchmark::DoNotOptimize(buf.data());
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * kCases * kValues * 8);
}

BENCHMARK(BM_CompressedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
