// 1,000,000 cases of 10 numeric values read with FPCRD from the earlier
// personal-computer product's compressed stream (three system values before
// each case, the length map of a data file set) against the same values read
// with FBREAD from the engine's compressed stream.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "zevo/files.h"

namespace {

constexpr int kCases = 1000000;
constexpr int kValues = 10;

struct Fixture : zevo::bench::FileLayerSession {
  std::vector<double> cases;
  std::string earlier = dir + "/pc.dat";
  std::string engine = dir + "/engine.bin";
  Fixture() {
    // Mostly small integers: one code each in both streams.
    cases = zevo::bench::sample_values(static_cast<std::size_t>(kCases) * kValues);
    write_earlier();
    write_engine();
  }
  // The earlier stream: control blocks of eight codes, each followed by the
  // raw values of its code-1 entries; the system values are code 106 (1).
  void write_earlier() {
    std::FILE* out = std::fopen(earlier.c_str(), "wb");
    std::uint8_t block[8];
    std::vector<double> raws;
    int used = 0;
    auto flush = [&] {
      std::fwrite(block, 1, 8, out);
      std::fwrite(raws.data(), 8, raws.size(), out);
      raws.clear();
      used = 0;
    };
    auto put = [&](double v) {
      const bool small = v == static_cast<int>(v) && v >= -99 && v <= 150;
      block[used++] = small ? static_cast<std::uint8_t>(static_cast<int>(v) + 105) : 1;
      if (!small) raws.push_back(v);
      if (used == 8) flush();
    };
    for (int c = 0; c < kCases; ++c) {
      for (int s = 0; s < 3; ++s) put(1);
      for (int k = 0; k < kValues; ++k) put(cases[static_cast<std::size_t>(c) * kValues + k]);
    }
    do block[used++] = 2;  // the end of the data
    while (used < 8);
    flush();
    std::fclose(out);
  }
  // True when BUF holds the last case.
  bool last_case(const std::vector<double>& buf) const {
    return std::memcmp(buf.data(), cases.data() + cases.size() - kValues, kValues * sizeof(double)) == 0;
  }
  void write_engine() {
    std::int32_t handle = zevo::bench::define_file("ENG", engine, 2);
    std::int32_t mode = 2, rc = 0, count = kValues, size = 8;
    std::uint8_t compress = 1;
    FOPEN2(&handle, &mode, &rc);
    for (int c = 0; c < kCases; ++c)
      FBWRTR(&handle, cases.data() + static_cast<std::size_t>(c) * kValues, &count, &size, &compress);
    FBFLSH(&handle);
    FUNDEF(&handle);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_EarlierProductRead(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<double> buf(kValues);
  std::vector<std::int32_t> lengths(kValues, 0);
  for (auto _ : state) {
    std::int32_t handle = zevo::bench::define_file("PC", f.earlier, 2);
    std::int32_t mode = 1, rc = 0, count = kValues, size = 8, n = kValues;
    FOPEN2(&handle, &mode, &rc);
    FPCSTP(&handle, lengths.data(), &n, &rc);
    std::uint8_t compress = 1, eof = 0;
    for (int c = 0; c < kCases; ++c) FPCRD(&handle, buf.data(), &count, &size, &compress, &eof);
    benchmark::DoNotOptimize(buf.data());
    if (eof || !f.last_case(buf)) state.SkipWithError("the earlier stream was not read back");
    FUNDEF(&handle);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

void BM_EngineStreamRead(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<double> buf(kValues);
  for (auto _ : state) {
    std::int32_t handle = zevo::bench::define_file("ENG", f.engine, 2);
    std::int32_t mode = 1, rc = 0, count = kValues, size = 8;
    FOPEN2(&handle, &mode, &rc);
    std::uint8_t compress = 1, eof = 0;
    for (int c = 0; c < kCases; ++c) FBREAD(&handle, buf.data(), &count, &size, &compress, &eof);
    benchmark::DoNotOptimize(buf.data());
    if (eof || !f.last_case(buf)) state.SkipWithError("the engine stream was not read back");
    FUNDEF(&handle);
  }
  state.SetItemsProcessed(state.iterations() * kCases);
}

BENCHMARK(BM_EarlierProductRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStreamRead)->Unit(benchmark::kMillisecond);

}  // namespace
