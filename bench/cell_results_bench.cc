// Results of keyed cell tables after the pass. Median: 10^6 cases of X (ten
// distinct values, each met in every group) in 10^3, 10^4 or 10^5 groups of
// G go into an entry keyed
// by G and its auxiliary entry keyed by G and X; the timed part is TMCALC
// of the median (110) for every group in key order, so the rate reads as
// time per group, which is to stay within 1.5x across the three (each
// group finds its cells of the auxiliary table by binary search). Sort:
// TMSORT of the pointer array of 10^5 cells by one numeric word, beside
// std::sort of the same pointers with the same comparison of the same
// words (from the same unsorted order each time).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/blocks/block_types.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/tables.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kCases = 1000000;
constexpr double kMissing = -DBL_MAX;

// A workspace with a dictionary of two numeric variables, G (1) and X (2),
// over a file layer whose label file is a virtual file.
class Dictionary {
 public:
  Dictionary() : cells_(24 * 1000 * 1000) {
    char pattern[] = "/tmp/zevo-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    setenv("ZEVOTMP", dir_.c_str(), 1);
    double sysmis = kMissing;
    std::uint8_t attach = 1;
    CIOINI(&sysmis, &attach, nullptr);
    const std::int32_t words = CMNIO.NWORDS;
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(words) * 4);
    CMNIO.KIND = 3;
    CMNIO.SCRTCH = 1;
    char name[8] = {'L', 'A', 'B', 'E', 'L', 'S', ' ', ' '};
    std::int32_t handle = 0, flag = 0, rc = 0, mode = 2;
    FDEFIN2(&handle, name, &flag, &rc);
    FOPEN2(&handle, &mode, &rc);
    CMNGLB.LABFIL = handle;
    std::int32_t n = static_cast<std::int32_t>(cells_.size());
    INMEM(&n, w());
    DIINIT();
    for (const char* variable : {"G", "X"}) {
      zevo::blocks::set_text(CMADIC.NAME, variable);
      CMNDIC.WIDTH = 0;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = 5 * 65536 + 8 * 256 + 2;
      CMNDIC.MISCOD = 0;
      CMNDIC.VLSNUM = 0;
      CMNDIC.VRLPOS = 0;
      std::int32_t at = 0, expected = 0;
      DICPUT(&at, &expected, w());
    }
  }
  ~Dictionary() {
    FCLALL();
    unsetenv("ZEVOTMP");
    std::filesystem::remove_all(dir_);
  }
  std::int32_t* w() { return cells_.data(); }
  std::int32_t cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }
  double* address(std::int32_t k) { return reinterpret_cast<double*>(&cells_[static_cast<std::size_t>(2 * k - 2)]); }

 private:
  std::vector<std::int32_t> cells_;
  std::string dir_;
};

// range(0): groups.
void Medians(benchmark::State& state) {
  const auto groups = static_cast<std::int32_t>(state.range(0));
  Dictionary dict;
  std::int32_t* w = dict.w();
  TMOPEN();
  std::int32_t positions = 4, records = 1, values = 1, run = 0, status = 0;
  TMGOPB(w, w, &positions, &records, &values, &run, &status);
  std::int32_t one = 1, two = 2, by_g = 0, aux = 0, g = 1, x = 2;
  TMGTPB(w, &one, &one, &one, &run, &by_g, &status);
  TMGTPB(w, &two, &two, &one, &run, &aux, &status);
  TMSTKY(w, &g, &run, &by_g, &status);
  TMSTKY(w, &g, &run, &aux, &status);
  TMSTKY(w, &x, &run, &aux, &status);
  const std::uint8_t flagged = 1;
  const double none[2] = {0, 0};
  std::int32_t c101 = 101, c110 = 110, ld = 1;
  TMSPEC(w, &x, &c101, &flagged, none, &run, &by_g, &status);
  TMASPC(w, &one, &one, &x, &c110, &ld, none, &run, &by_g, &status);
  TMANL2(w, w, w + dict.cell(run) - 1, &run, &status);
  const std::int32_t head = dict.cell(run + 12);
  // Every group meets each of the ten values of X, so that each has ten
  // cells in the auxiliary table at every size.
  for (std::int32_t k = 0; k < kCases; ++k) {
    double buffer[4] = {1.0, 1.0, static_cast<double>(k % groups), static_cast<double>((k / groups + k) % 10)};
    std::int32_t mode = 1;
    TMAPUL(w, w, &head, &kMissing, &mode, buffer, &positions, &status);
  }
  TMSRT2(w, &run, &status);
  std::int32_t offsets = 0, totals = 0, ntotals = 0;
  TMGRWK(w, w, w, &run, &c110, &x, &one, &offsets, &totals, &ntotals, &status);
  const std::int32_t array = dict.cell(by_g + 18);
  double sum = 0;
  for (auto _ : state) {
    for (std::int32_t k = 0; k < groups; ++k) {
      std::int32_t cell = dict.cell(array + k), slot = 1, out = 0, ignored = 0, st = 0;
      double result = 0;
      const double argument = 0;
      TMCALC(w, w, &result, dict.address(dict.cell(offsets)), &c110, &x, &argument, &run, &ignored, &slot, &out,
             &cell, &st);
      sum += result;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * groups);
  const std::int32_t aux_table = dict.cell(aux + 16);
  state.counters["aux_cells"] = TMSIZE(w, &aux_table);
  TMDRWK(w, w, &run, &one, &offsets, &totals, &ntotals);
  std::int32_t ignored = 0;
  TMDETM(w, w, &ignored, &run);
  TMCLOS();
}
BENCHMARK(Medians)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 10^5 cells of one numeric key word in random order; the pointer array.
struct SortFixture {
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(8 * 1000 * 1000);
  std::int32_t table = 0, array = 0;
  std::vector<std::int32_t> unsorted;
  SortFixture() {
    std::int32_t n = static_cast<std::int32_t>(cells.size()), kl = 1, nv = 1;
    INMEM(&n, cells.data());
    TMOPEN();
    table = TMNEWT(cells.data(), cells.data(), &kl, &nv);
    std::uint64_t seed = 11;
    for (int k = 0; k < 100000; ++k) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      double key = static_cast<double>(seed >> 11);
      std::uint8_t made = 0;
      TMGETV(cells.data(), cells.data(), &table, &key, &made);
    }
    array = TMPOIN(cells.data(), &table);
    unsorted.assign(cells.begin() + array - 1, cells.begin() + array - 1 + 100000);
  }
  ~SortFixture() {
    TMDSCP(cells.data(), &table, &array);
    TMFREE(cells.data(), cells.data(), &table);
    TMCLOS();
  }
  void restore() { std::copy(unsorted.begin(), unsorted.end(), cells.begin() + array - 1); }
  double word(std::int32_t k) const {
    double v;
    std::memcpy(&v, &cells[static_cast<std::size_t>(2 * k - 2)], 8);
    return v;
  }
};

void SortCells(benchmark::State& state) {
  SortFixture f;
  std::int32_t position = 1, direction = 3, count = 1;
  for (auto _ : state) {
    state.PauseTiming();
    f.restore();
    state.ResumeTiming();
    TMSORT(f.cells.data(), f.cells.data(), &f.table, &f.array, &position, &direction, &count);
  }
  if (!std::is_sorted(f.cells.begin() + f.array - 1, f.cells.begin() + f.array - 1 + 100000,
                      [&](std::int32_t a, std::int32_t b) { return f.word(a) < f.word(b); }))
    state.SkipWithError("TMSORT left the cells unsorted");
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(SortCells)->Unit(benchmark::kMillisecond);

void StdSortPointers(benchmark::State& state) {
  SortFixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.restore();
    state.ResumeTiming();
    std::sort(f.cells.begin() + f.array - 1, f.cells.begin() + f.array - 1 + 100000, [&](std::int32_t a, std::int32_t b) {
      const double x = f.word(a), y = f.word(b);
      return (x > y ? 1 : x < y ? -1 : 0) < 0;
    });
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(StdSortPointers)->Unit(benchmark::kMillisecond);

}  // namespace
