// Case accumulation into keyed cell tables: 10^6 cases through TMREPV and
// TMAPUL into 1 or 3 tables (key lengths 1 and 3), each cell keeping a sum,
// a minimum, a maximum and the weighted moments (operations 1, 2, 3 and 11
// on six value words), over 10, 10^3 or 10^5 distinct keys. The yardstick
// does the same updates in one std::unordered_map per table. Items are
// case-table updates, so the rates compare time per case and table; the
// counters give the cells and the buckets each table ended with.
#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "zevo/tables.h"
#include "zevo/workspace.h"

namespace {

constexpr std::int32_t kCases = 1000000;
constexpr double kMissing = -DBL_MAX;
constexpr std::int32_t kValues = 6;
constexpr double kBound = 50.0;

// Position 1 the weight, 2 the constant 1, 3..5 the key words (5 alone
// takes every distinct value), 6 the value,
// 7 an indicator that TMREPV sets.
constexpr std::int32_t kPositions = 7;

struct Case {
  double keys[3];
  double x;
};

std::vector<Case> make_cases(std::int32_t distinct) {
  std::vector<Case> cases(kCases);
  std::uint64_t state = 12345;
  for (Case& c : cases) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto k = static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(distinct));
    // Three key words whose combination takes DISTINCT values.
    c.keys[0] = k % 97;
    c.keys[1] = k / 97;
    c.keys[2] = 0.5 * k;
    c.x = static_cast<double>((state >> 20) % 1000) / 10.0;
  }
  return cases;
}

struct Workspace {
  std::vector<std::int32_t> cells;
  explicit Workspace(std::int32_t n) : cells(static_cast<std::size_t>(n)) { INMEM(&n, cells.data()); }
  std::int32_t* w() { return cells.data(); }
  std::int32_t cell(std::int32_t i) const { return cells[static_cast<std::size_t>(i - 1)]; }
};

// range(0): distinct keys; range(1): tables (1: key length 1; 3: key lengths
// 1, 3 and 3). The workspace is made once, and made empty again (INMEM)
// with the timer stopped, so neither its pages nor their release are timed.
void CellTables(benchmark::State& state) {
  const auto distinct = static_cast<std::int32_t>(state.range(0));
  const auto ntables = static_cast<std::int32_t>(state.range(1));
  const std::vector<Case> cases = make_cases(distinct);
  // The indicator of "value above 50" (code 114) into position 7, from
  // variable 1 of the case.
  const std::int32_t record[6] = {1, 7, 1, 114, 0, 1};
  const double store[1] = {kBound};
  double cells_made = 0, buckets = 0;
  Workspace ws(24 * 1000 * 1000);
  for (auto _ : state) {
    state.PauseTiming();
    std::int32_t size = static_cast<std::int32_t>(ws.cells.size());
    INMEM(&size, ws.w());
    TMOPEN();
    std::int32_t head = 0, status = 0;
    std::vector<std::int32_t> tables;
    for (std::int32_t t = 0; t < ntables; ++t) {
      std::int32_t kl = t == 0 ? 1 : 3, nv = kValues;
      const std::int32_t table = TMNEWT(ws.w(), ws.w(), &kl, &nv);
      tables.push_back(table);
      // The one-word key is the word that alone takes every distinct value.
      std::vector<std::int32_t> keys = kl == 1 ? std::vector<std::int32_t>{5} : std::vector<std::int32_t>{3, 4, 5};
      const std::int32_t operands[kValues] = {1, 6, 6, 1, 6, 0};
      const std::int32_t operations[kValues] = {1, 2, 3, 11, 0, 0};
      TMANLL(ws.w(), &head, &table, keys.data(), operands, operations, &status);
    }
    state.ResumeTiming();
    double buffer[kPositions];
    std::int32_t width = 6, one = 1, mode = 1, positions = kPositions;
    double marker = kMissing;
    for (const Case& c : cases) {
      buffer[0] = 1.0;
      buffer[1] = 1.0;
      buffer[2] = c.keys[0];
      buffer[3] = c.keys[1];
      buffer[4] = c.keys[2];
      buffer[5] = c.x;
      buffer[6] = 0.0;
      TMREPV(&width, record, &one, store, buffer, &c.x);
      TMAPUL(ws.w(), ws.w(), &head, &marker, &mode, buffer, &positions, &status);
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(buffer);
    cells_made = 0;
    buckets = 0;
    for (std::int32_t table : tables) {
      cells_made += TMSIZE(ws.w(), &table);
      buckets += ws.cell(table + 9);
    }
    TMDSLL(ws.w(), &head);
    for (std::int32_t table : tables) TMFREE(ws.w(), ws.w(), &table);
    TMCLOS();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCases * ntables);
  state.counters["cells"] = cells_made;
  state.counters["buckets"] = buckets;
}

template <std::size_t KL>
struct Key {
  std::array<double, KL> words;
  bool operator==(const Key& o) const { return std::memcmp(words.data(), o.words.data(), 8 * KL) == 0; }
};
template <std::size_t KL>
struct KeyHash {
  std::size_t operator()(const Key<KL>& k) const {
    std::size_t h = 0;
    for (double d : k.words) {
      std::uint64_t bits;
      std::memcpy(&bits, &d, 8);
      h = (h ^ bits) * 0x9E3779B97F4A7C15ULL;
    }
    return h;
  }
};
using Accumulators = std::array<double, kValues>;

// The same updates as the tables get: a key holding the marker is left out
// (exclusion mode 1), a new cell starts with the marker in every word.
template <std::size_t KL>
void update(std::unordered_map<Key<KL>, Accumulators, KeyHash<KL>>& map, const Case& c, double w) {
  Key<KL> key;
  for (std::size_t k = 0; k < KL; ++k) {
    key.words[k] = c.keys[3 - KL + k];
    if (key.words[k] == kMissing) return;
  }
  auto [it, created] = map.try_emplace(key);
  Accumulators& y = it->second;
  const double x = c.x;
  if (created) y.fill(kMissing);
  y[0] = y[0] == kMissing ? w : y[0] + w;
  y[1] = y[1] == kMissing ? x : (x < y[1] ? x : y[1]);
  y[2] = y[2] == kMissing ? x : (x > y[2] ? x : y[2]);
  if (y[3] == kMissing) {
    y[3] = w;
    y[4] = x * w;
    y[5] = 0;
  } else {
    const double d = x * y[3] - y[4], old = y[3];
    y[3] += w;
    y[4] += x * w;
    if (std::fabs(d) > 1.5e-154 * y[3]) y[5] += d * d * w / (y[3] * old);
  }
}

// The maps are made and destroyed with the timer stopped, as the tables'
// workspace is; the indicator that TMREPV sets is set here too.
void UnorderedMaps(benchmark::State& state) {
  const auto distinct = static_cast<std::int32_t>(state.range(0));
  const auto ntables = static_cast<std::int32_t>(state.range(1));
  const std::vector<Case> cases = make_cases(distinct);
  double cells_made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto one = std::make_unique<std::unordered_map<Key<1>, Accumulators, KeyHash<1>>>();
    auto two = std::make_unique<std::unordered_map<Key<3>, Accumulators, KeyHash<3>>>();
    auto three = std::make_unique<std::unordered_map<Key<3>, Accumulators, KeyHash<3>>>();
    state.ResumeTiming();
    double indicator = 0;
    for (const Case& c : cases) {
      indicator = c.x > kBound ? 1.0 : 0.0;
      benchmark::DoNotOptimize(indicator);
      update(*one, c, 1.0);
      if (ntables == 3) {
        update(*two, c, 1.0);
        update(*three, c, 1.0);
      }
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(*one);
    cells_made = static_cast<double>(one->size() + two->size() + three->size());
    one.reset();
    two.reset();
    three.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCases * ntables);
  state.counters["cells"] = cells_made;
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (std::int64_t tables : {1, 3})
    for (std::int64_t distinct : {10, 1000, 100000}) b->Args({distinct, tables});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(CellTables)->Apply(Arguments);
BENCHMARK(UnorderedMaps)->Apply(Arguments);

}  // namespace
