// The list parsers and the index sort at two sizes. PRVRLT reads V1 TO Vn
// from a stored stream over a dictionary of n numeric variables: the time
// per variable (items) must not grow with n. GRSIA orders n random 8-byte
// names; std::stable_sort of the positions with the same comparison (ICMPNN)
// runs beside it in the same program, and GRSIA must stay within twice its
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/sort.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace {

// Times two kinds of work on data made before the clock starts: reading a range of variables from
// a stored token stream, and ordering positions by 8-byte names. In the first, one vector of cells
// holds the dictionary and the stream, while variable attributes and tokens are handed over
// through global blocks that are filled just before each call. The two sort benchmarks build
// identical keys for the same count, so their times can be set side by side.
constexpr std::int32_t kF8_2 = 5 * 65536 + 8 * 256 + 2;

std::string name_of(std::int32_t i) {
  char text[16];
  std::snprintf(text, sizeof text, "V%d", i);
  return text;
}

// A workspace with COUNT numeric variables V1 .. Vcount and the stream
// "V1 TO Vcount" of the list; returns the stream.
std::int32_t prepare(std::vector<std::int32_t>& cells, std::int32_t count) {
  auto size = static_cast<std::int32_t>(cells.size());
  INMEM(&size, cells.data());
  DIINIT();
  std::uint8_t fail = 0;
  DICNEW(cells.data(), &fail);
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string name = name_of(i);
    // The global name field keeps its contents between passes and carries no terminating null, so
    // it is blanked before the shorter name is copied in.
    std::memset(CMADIC.NAME, ' ', sizeof CMADIC.NAME);
    std::memcpy(CMADIC.NAME, name.data(), name.size());
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = kF8_2;
    CMNDIC.MISCOD = CMNDIC.VLSNUM = CMNDIC.VRLPOS = 0;
    std::int32_t n = 0;
    DICPUT(&n, &count, cells.data());
  }
  std::int32_t s = 0;
  SSTART(cells.data(), &s, &fail);
  // SSPUTS has no token argument: it takes the token from the global symbol blocks, so they must
  // be complete, with the text blank-padded, before the call.
  auto put = [&](std::int32_t type, std::int32_t code, const std::string& text) {
    CMNSYM.TYPE = type;
    CMNSYM.CODE = code;
    CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
    CMNSYM.VALUE = 0;
    std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
    std::memcpy(CMASYM.TEXT, text.data(), text.size());
    SSPUTS(cells.data(), &s, &fail);
  };
  put(2, 0, "V1");
  put(2, 30, "TO");
  put(2, 0, name_of(count));
  put(1, 0, "");
  SSENDS(cells.data(), &s);
  return s;
}

void BM_VariableListRange(benchmark::State& state) {
  auto count = static_cast<std::int32_t>(state.range(0));
  // The workspace grows with the dictionary: 40 cells a variable plus a fixed 65536, so 20000
  // variables get 865536 cells.
  std::vector<std::int32_t> cells(static_cast<std::size_t>(count) * 40 + 65536, 0);
  std::int32_t s = prepare(cells, count);
  std::vector<std::int32_t> vars(static_cast<std::size_t>(count));
  std::int32_t got = 0;
  std::uint8_t error = 0, live = 0;
  std::int32_t mode = 3, none = 0, zero = 0;
  for (auto _ : state) {
    // Each pass has to rewind the stream and read its first token again, because the previous pass
    // left the stream at the end of the list. Both calls are inside the measured time.
    SSETPT(cells.data(), &s, &zero);
    SSNXT1(cells.data(), &s);
    got = 0;
    PRVRLT(cells.data(), &s, &live, &mode, nullptr, &none, vars.data(), &count, &got, &error);
    benchmark::DoNotOptimize(vars.data());
  }
  // Variables were entered in order, so the last one read must carry the number count. The test
  // sees the last pass only, since got is reset in each.
  if (got != count || error || vars.back() != count) state.SkipWithError("the range was not read whole");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VariableListRange)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The fixed seed gives both sorts the same keys. Lengths run from 1 to 8 and the remainder stays
// blank. About one name in eight is a single letter, some 2500 of 20000 over 26 letters, so equal
// keys are certain and their order matters.
std::vector<char> random_names(std::int32_t count) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::vector<char> keys(static_cast<std::size_t>(count) * 8, ' ');
  for (std::int32_t i = 0; i < count; ++i) {
    const int length = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < length; ++c) keys[static_cast<std::size_t>(i) * 8 + static_cast<std::size_t>(c)] = static_cast<char>(letter(random));
  }
  return keys;
}

void BM_IndexSortNames(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const std::vector<char> keys = random_names(count);
  std::vector<std::int32_t> ix(static_cast<std::size_t>(count));
  const std::int32_t words = 2, unused = 0;
  for (auto _ : state) {
    GRSIA(&count, keys.data(), &words, &unused, ix.data());
    benchmark::DoNotOptimize(ix.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IndexSortNames)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_StableSortNames(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  const std::vector<char> keys = random_names(count);
  std::vector<std::int32_t> ix(static_cast<std::size_t>(count));
  const std::int32_t one = 1, eight = 8;
  for (auto _ : state) {
    // Positions are refilled in each pass; otherwise later passes would sort an already ordered
    // index. The refill is part of the measured time.
    std::iota(ix.begin(), ix.end(), 1);
    std::stable_sort(ix.begin(), ix.end(), [&](std::int32_t p, std::int32_t q) {
      // Positions count from 1, so position 3 starts at byte 16. Equal names compare as not less,
      // which leaves them in their original order.
      return ICMPNN(&keys[static_cast<std::size_t>(p - 1) * 8], &one, &keys[static_cast<std::size_t>(q - 1) * 8],
                    &one, &eight) < 0;
    });
    benchmark::DoNotOptimize(ix.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StableSortNames)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
