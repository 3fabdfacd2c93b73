// 10^6 points of one scatterplot written to a chart file through XYSCAT
// (XYBEG, XYIDNW, the points, XYENDC, XYENDF), against fwrite of the same
// 32-byte records (code 180, the id, length 20, I, x, y) to a file of the
// same directory. The items are points. The chart file's writer is to cost
// at most three times the fwrite loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/chart_blocks.h"
#include "zevo/charts.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kPoints = 1000000;
constexpr std::int32_t kCells = 100000;

double x_of(std::int32_t k) { return k * 0.25; }
double y_of(std::int32_t k) { return (k % 1000) * 1.5 - 7; }

void put32(unsigned char*& p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>(u >> (8 * i));
}

void put_real(unsigned char*& p, double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof v);
  for (int i = 0; i < 8; ++i) *p++ = static_cast<unsigned char>(u >> (8 * i));
}

void BM_XyscatPoints(benchmark::State& state) {
  zevo::bench::FileLayerSession files;
  std::vector<std::int32_t> cells(kCells, 0);
  std::int32_t n = kCells;
  INMEM(&n, cells.data());
  for (auto _ : state) {
    XYINIT(cells.data());
    std::int32_t five = 5, id = 0, a = 7, b = 8, kind = 1, one = 1;
    std::uint8_t ok = 0;
    XYBEG(cells.data(), &five, &ok);
    XYIDNW(&id, &a, &b, &kind, cells.data());
    for (std::int32_t k = 0; k < kPoints; ++k) {
      double x = x_of(k), y = y_of(k);
      XYSCAT(&id, &one, &x, &y);
    }
    XYENDC(&id, cells.data());
    XYENDF(cells.data());
    if (!ok || id != 1) state.SkipWithError("no chart file");
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_XyscatPoints)->Unit(benchmark::kMillisecond);

void BM_FwritePoints(benchmark::State& state) {
  zevo::bench::FileLayerSession files;
  const std::string path = files.dir + "/points.bin";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    unsigned char record[32];
    for (std::int32_t k = 0; k < kPoints; ++k) {
      unsigned char* p = record;
      put32(p, 180);
      put32(p, 1);
      put32(p, 20);
      put32(p, 1);
      put_real(p, x_of(k));
      put_real(p, y_of(k));
      std::fwrite(record, 1, sizeof record, f);
    }
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FwritePoints)->Unit(benchmark::kMillisecond);

}  // namespace
