// Sorting, results and saved tables of keyed cell tables through their
// exported interface, on a workspace of their own: the sort-key list and
// the order it gives, the catastrophic argument errors (ERROR hooked), the
// running and grand totals, the calculations of a cell's value words, the
// release of the work areas, and tables written to a binary record file
// and read back. What needs a dictionary (the auxiliary statistics) is
// tested from C (tests/c_api/tables_c_library.c).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/table_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/error_report.h"
#include "zevo/files.h"
#include "zevo/tables.h"
#include "zevo/workspace.h"

namespace zevo::sort {
namespace {

// The missing value as the cells hold it. Tests store it in a count to see it skipped and expect
// exactly this value back where a statistic is undefined, so the comparisons with it use plain
// equality.
constexpr double kMissing = -DBL_MAX;

// Packs text into the eight bytes of one key word: shorter text is padded with blanks, longer text
// is cut at eight bytes, and the bytes are copied unchanged into the double. "KEY" becomes K, E, Y
// and five blanks. The result is a bit pattern and not a number to calculate with.
double text8(const char* s) {
  char chunk[8];
  std::memset(chunk, ' ', 8);
  std::memcpy(chunk, s, std::min<std::size_t>(std::strlen(s), 8));
  double v;
  std::memcpy(&v, chunk, 8);
  return v;
}

class Workspace {
 public:
  static constexpr std::int32_t kCells = 40000;
  // The vector gets its full size before INMEM receives its address and is not resized afterwards,
  // because the library goes on working in this storage. INMEM has to come before TMOPEN.
  Workspace() : cells_(kCells, 0) {
    std::int32_t n = kCells;
    INMEM(&n, w());
    TMOPEN();
  }
  std::int32_t* w() { return cells_.data(); }
  // Workspace indexes count from 1, so cell 1 is element 0 of the vector.
  std::int32_t cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }
  void set_cell(std::int32_t i, std::int32_t v) { cells_[static_cast<std::size_t>(i - 1)] = v; }
  // Reals lie over the same storage, two cells each: real K covers cells 2K-1 and 2K, so real 3
  // starts at element 4, which is cell 5. The copy by memcpy reads the double without relying on
  // the type of the vector's elements.
  double real(std::int32_t k) const {
    double v;
    std::memcpy(&v, &cells_[static_cast<std::size_t>(2 * k - 2)], sizeof v);
    return v;
  }
  void set_real(std::int32_t k, double v) { std::memcpy(&cells_[static_cast<std::size_t>(2 * k - 2)], &v, 8); }
  double* address(std::int32_t k) { return reinterpret_cast<double*>(&cells_[static_cast<std::size_t>(2 * k - 2)]); }

  // The one workspace is passed twice, as the integer and as the real view. The returned index is
  // what all later calls on the table take.
  std::int32_t new_table(std::int32_t kl, std::int32_t nv) { return TMNEWT(w(), w(), &kl, &nv); }
  // A cell of KEY with its value words VALUES.
  void put(std::int32_t table, std::vector<double> key, std::vector<double> values) {
    // TMGETV gives the real index of the cell's first value word. Fewer VALUES than the table has
    // value words leave the remaining words as the library made them. A failed ASSERT here leaves
    // only this helper, and the calling test goes on.
    std::uint8_t made = 0;
    const std::int32_t v = TMGETV(w(), w(), &table, key.data(), &made);
    ASSERT_GT(v, 0);
    for (std::size_t j = 0; j < values.size(); ++j) set_real(v + static_cast<std::int32_t>(j), values[j]);
  }
  // The first word of each cell of ARRAY, in array order.
  std::vector<double> words(std::int32_t array, std::int32_t n, std::int32_t word = 1) const {
    std::vector<double> out;
    // A pointer array holds, for each cell, the real index of its first key word, and the value
    // words follow the key. With a key of one word, WORD 1 is the key and WORD 2 the first value
    // word.
    for (std::int32_t k = 0; k < n; ++k) out.push_back(real(cell(array + k) + word - 1));
    return out;
  }

 private:
  std::vector<std::int32_t> cells_;
};

class CellSorting : public ::testing::Test, public Workspace {
 protected:
  // The vectors come by value because the library takes pointers to data that is not const. The
  // key count is the length of POSITIONS, so empty vectors ask for a sort with count 0.
  void sort(std::int32_t table, std::int32_t array, std::vector<std::int32_t> positions,
            std::vector<std::int32_t> directions) {
    std::int32_t count = static_cast<std::int32_t>(positions.size());
    TMSORT(w(), w(), &table, &array, positions.data(), directions.data(), &count);
  }
  // Entry K of the sort-key list in CMNTMK.
  static std::pair<std::int32_t, std::int32_t> sort_key(int k) {
    // Each list entry is two 4-byte integers: the word a comparison starts at, negative when
    // descending, and its length in bytes. A length of -1 ends the list. K counts from 0.
    std::int32_t pair[2];
    std::memcpy(pair, reinterpret_cast<const char*>(CMNTMK.KEY) + 8 * k, 8);
    return {pair[0], pair[1]};
  }
};

TEST_F(CellSorting, ConsecutiveTextPositionsCompareAsOneText) {
  // Word 1 a number, words 2 and 3 a 16-byte text.
  std::int32_t table = new_table(3, 0);
  // Keys 1 and 2 differ only in the second text. Key 3 has the smallest second text but a larger
  // first one, so it must come last whenever the first text ascends.
  put(table, {1, text8("AAAAAAAA"), text8("BBBBBBBB")}, {});
  put(table, {2, text8("AAAAAAAA"), text8("CCCCCCCC")}, {});
  put(table, {3, text8("AAAAAAAB"), text8("AAAAAAAA")}, {});
  std::int32_t array = TMPOIN(w(), &table);
  sort(table, array, {2, 3}, {1, 1});
  // Two adjacent text words, both ascending, merge into one comparison of 16 bytes from word 2,
  // and the end mark follows directly.
  EXPECT_EQ(sort_key(0), std::make_pair(2, 16));
  EXPECT_EQ(sort_key(1).second, -1);
  EXPECT_EQ(words(array, 3), (std::vector<double>{1, 2, 3}));
  sort(table, array, {2, 3}, {1, 2});
  // Mixed directions cannot merge: word 2 ascends over 8 bytes and word 3, written as -3, descends
  // over 8. Among the two keys with equal first text, the Cs now precede the Bs, which gives 2, 1,
  // 3.
  EXPECT_EQ(sort_key(0), std::make_pair(2, 8));
  EXPECT_EQ(sort_key(1), std::make_pair(-3, 8));
  EXPECT_EQ(sort_key(2).second, -1);
  EXPECT_EQ(words(array, 3), (std::vector<double>{2, 1, 3})) << "the second text descending";
  TMDSCP(w(), &table, &array);
  TMFREE(w(), w(), &table);
  TMCLOS();
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(CellSorting, DirectionFourPutsTheLargestFirstOverManyCells) {
  std::int32_t table = new_table(1, 1);
  std::uint64_t state = 99;
  for (int k = 0; k < 500; ++k) {
    // A fixed-seed generator that relies on unsigned wraparound, so each run sorts the same keys.
    // The shift by 40 leaves 24 bits, which a double holds exactly.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    put(table, {static_cast<double>(state >> 40)}, {static_cast<double>(k % 7)});
  }
  // The number of cells is asked for and not assumed to be 500, since equal keys would share one
  // cell.
  const std::int32_t n = TMSIZE(w(), &table);
  std::int32_t array = TMPOIN(w(), &table);
  sort(table, array, {1}, {4});
  std::vector<double> keys = words(array, n);
  // Ascending when read backwards means descending from the front, with equal neighbours allowed.
  EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
  // By the value word ascending, then the key descending.
  sort(table, array, {2, 1}, {3, 4});
  std::vector<std::pair<double, double>> pairs;
  // The key is negated so that one ascending comparison of pairs checks both directions: value
  // word up, then key down. The value word follows the single key word, hence the + 1.
  for (std::int32_t k = 0; k < n; ++k) pairs.push_back({real(cell(array + k) + 1), -real(cell(array + k))});
  EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
  TMDSCP(w(), &table, &array);
  TMFREE(w(), w(), &table);
}

TEST_F(CellSorting, APartOfTheArraySortsAloneAndTheRestStays) {
  std::int32_t table = new_table(1, 0);
  // 37 and 21 have no common factor, so K = 1 to 20 gives twenty different keys from 1 to 20: K =
  // 20 gives 740 % 21 = 5 and K = 19 gives 10.
  for (int k = 20; k >= 1; --k) put(table, {static_cast<double>(k * 37 % 21)}, {});
  std::int32_t array = TMPOIN(w(), &table);
  const std::vector<double> before = words(array, 20);
  // FIRST and LAST count from 1 and both belong to the part: elements 5 to 15 are the vector
  // indexes 4 to 14, eleven in all.
  std::int32_t one = 1, pos = 1, dir = 3, first = 5, last = 15;
  TMSBSR(w(), w(), &table, &array, &pos, &dir, &one, &first, &last);
  const std::vector<double> after = words(array, 20);
  for (int k = 0; k < 20; ++k)
    if (k < 4 || k > 14) {
      EXPECT_EQ(after[k], before[k]) << k;
    }
  // The expected part is sorted from the order before the call, so the test does not depend on the
  // order TMPOIN happens to give.
  std::vector<double> part(before.begin() + 4, before.begin() + 15);
  std::sort(part.begin(), part.end());
  EXPECT_EQ(std::vector<double>(after.begin() + 4, after.begin() + 15), part);
  TMDSCP(w(), &table, &array);
  TMFREE(w(), w(), &table);
}

TEST_F(CellSorting, TheArraySortsToTheLengthItWasMadeWith) {
  std::int32_t table = new_table(1, 0);
  for (double k : {5.0, 3.0, 4.0}) put(table, {k}, {});
  std::int32_t array = TMPOIN(w(), &table);
  // The table grows after the array was made: the array keeps its three.
  for (double k : {1.0, 2.0, 9.0}) put(table, {k}, {});
  kernel::ErrorCapture capture;
  sort(table, array, {1}, {3});
  EXPECT_EQ(words(array, 3), (std::vector<double>{3, 4, 5}));
  // The release reports the three elements the array was made with, although the table holds six
  // cells by now. The counter check below would fail if the release went by the table's size.
  EXPECT_EQ(TMDSCP(w(), &table, &array), 3);
  TMFREE(w(), w(), &table);
  TMCLOS();
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(CellSorting, BadSortArgumentsAreCatastrophic) {
  std::int32_t table = new_table(100, 20);  // 120 words
  put(table, std::vector<double>(100, 1.0), {});
  put(table, std::vector<double>(100, 2.0), {});
  std::int32_t array = TMPOIN(w(), &table);
  // Each of the 101 positions and directions is valid by itself, so the number of keys is the only
  // thing the second case can be refused for.
  std::vector<std::int32_t> many(101, 1), dirs(101, 3);
  struct Case {
    const char* what;
    std::vector<std::int32_t> positions, directions;
    std::int32_t array, number;
  };
  const Case cases[] = {
      {"count 0", {}, {}, array, 13914},
      {"101 keys", many, dirs, array, 13919},
      {"position 0", {0}, {3}, array, 13916},
      {"position 121", {121}, {3}, array, 13916},
      {"direction 5", {1}, {5}, array, 13915},
      {"array 0", {1}, {3}, 0, 13913},
      {"array not made by TMPOIN", {1}, {3}, array + 1, 13913},
  };
  for (const Case& c : cases) {
    kernel::ErrorCapture capture;
    // With the errors captured, the call comes back to the test. Each case has one fault and must
    // report one error, so a check that also set off a later one would show up in the count.
    sort(table, c.array, c.positions, c.directions);
    ASSERT_EQ(capture.errors.size(), 1u) << c.what;
    EXPECT_EQ(capture.errors[0], (kernel::ReportedError{c.number, 1, 5})) << c.what;
  }
  kernel::ErrorCapture capture;
  // The array has two elements, one for each cell put above, so a last element of 3 is one too
  // many.
  std::int32_t one = 1, pos = 1, dir = 3, first = 1, beyond = 3;
  TMSBSR(w(), w(), &table, &array, &pos, &dir, &one, &first, &beyond);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0].number, 13913) << "elements beyond the array";
  TMDSCP(w(), &table, &array);
  TMFREE(w(), w(), &table);
}

// A run of one entry keyed by one numeric word (its key type set as
// TMSTKY sets it for a numeric variable) and a keyless entry with no cells.
class CellResults : public ::testing::Test, public Workspace {
 protected:
  // The constructor checks with EXPECT because the ASSERT macros return from the function they are
  // in, which a constructor does not allow.
  CellResults() {
    std::int32_t positions = 4, records = 1, values = 1, status = -1;
    TMGOPB(w(), w(), &positions, &records, &values, &run, &status);
    EXPECT_EQ(status, 0);
    std::int32_t one = 1, zero = 0, nv = 3;
    TMGTPB(w(), &one, &one, &nv, &run, &entry, &status);
    EXPECT_EQ(status, 0);
    TMGTPB(w(), &zero, &zero, &nv, &run, &empty, &status);
    EXPECT_EQ(status, 0);
    // Entry cell 18 holds the index of the key type list, hence the nested lookup. Type 3 makes
    // TMSRT2 order the keys as numbers.
    set_cell(cell(entry + 17), 3);
    table = cell(entry + 16);
  }
  ~CellResults() override {
    std::int32_t ignored = 0;
    TMDETM(w(), w(), &ignored, &run);
  }
  // TMCALC of CODE for every cell in sorted order, its value words from
  // word SLOT; the results.
  std::vector<double> results(std::int32_t code, std::int32_t slot = 1) {
    std::int32_t status = -1, offsets = 0, totals = 0, ntotals = 0, count = 1, variable = 1;
    // TMSRT2 has to run first: it makes the sorted pointer array in entry cell 19 that the loop
    // below walks.
    TMSRT2(w(), &run, &status);
    EXPECT_EQ(status, 0);
    TMGRWK(w(), w(), w(), &run, &code, &variable, &count, &offsets, &totals, &ntotals, &status);
    EXPECT_EQ(status, 0);
    std::vector<double> out;
    const std::int32_t array = cell(entry + 18), n = TMSIZE(w(), &table);
    for (std::int32_t k = 0; k < n; ++k) {
      double result[4] = {0, 0, 0, 0};
      // Slot and output position start afresh for each cell because TMCALC advances both. The
      // running totals stay in the totals array between calls, so each cell must be passed once
      // and in sorted order.
      std::int32_t s = slot, o = 0, c = cell(array + k), ignored = 0;
      const double argument = 0;
      // OFFSETS is the index of a list, and its first cell holds the real index of this
      // specification's totals.
      TMCALC(w(), w(), result, address(cell(offsets)), &code, &variable, &argument, &run, &ignored, &s, &o, &c,
             &status);
      EXPECT_EQ(o, 1);
      out.push_back(result[0]);
    }
    // Releasing here lets a test call results() several times, since each call sorts and makes its
    // work areas anew.
    TMDRWK(w(), w(), &run, &count, &offsets, &totals, &ntotals);
    EXPECT_EQ(offsets, 0);
    EXPECT_EQ(totals, 0);
    EXPECT_EQ(cell(entry + 18), 0);
    return out;
  }
  std::int32_t run = 0, entry = 0, empty = 0, table = 0;
};

TEST_F(CellResults, RunningAndGrandTotalsFollowTheKeyOrder) {
  // Keys 3, 1, 2 with counts 5, 2, 3: in key order 2, 3, 5.
  put(table, {3}, {5, 0, 0});
  put(table, {1}, {2, 0, 0});
  put(table, {2}, {3, 0, 0});
  // The running count is 2, then 2 + 3 = 5, then 5 + 5 = 10. Code 103 gives the same sums as
  // percentages of the grand total 10, and code 123 gives each count alone as a percentage of it.
  EXPECT_EQ(results(102), (std::vector<double>{2, 5, 10}));
  EXPECT_EQ(results(103), (std::vector<double>{20, 50, 100}));
  EXPECT_EQ(results(123), (std::vector<double>{20, 30, 50}));
  EXPECT_EQ(cell(empty + 18), 0) << "the empty table got no pointer array";
}

TEST_F(CellResults, AMissingCountAddsNothing) {
  put(table, {1}, {2, 0, 0});
  put(table, {2}, {kMissing, 0, 0});
  put(table, {3}, {8, 0, 0});
  // The missing count is left out of the grand total, 2 + 8 = 10, and out of the running sum. The
  // middle cell therefore repeats the 20 percent of the cell before it.
  EXPECT_EQ(results(103), (std::vector<double>{20, 20, 100}));
  EXPECT_EQ(results(102), (std::vector<double>{2, 2, 10}));
}

TEST_F(CellResults, AGrandTotalAfterAnAuxiliaryStatisticReadsItsOwnWord) {
  // The median (110) takes no word of these cells: the count of 103 is
  // word 1, not word 2.
  put(table, {1}, {2, 50, 0});
  put(table, {2}, {3, 70, 0});
  std::int32_t status = -1, offsets = 0, totals = 0, ntotals = 0, count = 2, codes[2] = {110, 103},
               variables[2] = {1, 1};
  TMSRT2(w(), &run, &status);
  TMGRWK(w(), w(), w(), &run, codes, variables, &count, &offsets, &totals, &ntotals, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ntotals, 2) << "103's grand total and running percentage";
  EXPECT_EQ(cell(offsets), cell(offsets + 1)) << "110 has no totals";
  // The counts in word 1 add up to 2 + 3 = 5. A slot moved on by the median would have read word 2
  // and given 120. The running percentage behind it starts at 0, because no cell has been
  // calculated yet.
  EXPECT_EQ(real(cell(offsets + 1)), 5);
  EXPECT_EQ(real(cell(offsets + 1) + 1), 0);
  TMDRWK(w(), w(), &run, &count, &offsets, &totals, &ntotals);
}

TEST_F(CellResults, MomentsAndMeans) {
  // Weight sum, weighted sum, sum of squared deviations: 2, 4, 9 leave 3,
  // 15, 26; one case leaves 1, 4, 0; a weight sum 0 leaves 0, 0, 0.
  put(table, {1}, {3, 15, 26});
  put(table, {2}, {1, 4, 0});
  put(table, {3}, {0, 0, 0});
  // 26 / (3 - 1) = 13. With a weight sum of 1 the divisor is 0, so the result is missing, as it is
  // for a weight sum of 0.
  EXPECT_EQ(results(133), (std::vector<double>{13, kMissing, kMissing}));
  EXPECT_EQ(results(127)[1], kMissing) << "one case";
  // The roots are compared with a tolerance of a few units in the last place, while the results
  // that come out whole are compared exactly.
  EXPECT_DOUBLE_EQ(results(127)[0], std::sqrt(13.0 / 3));
  EXPECT_DOUBLE_EQ(results(130)[0], std::sqrt(13.0));
  EXPECT_EQ(results(109), (std::vector<double>{5, 4, kMissing})) << "a weight sum 0 has no mean";
  EXPECT_EQ(results(119, 1)[2], kMissing) << "nor a percentage";
  EXPECT_EQ(results(132), (std::vector<double>{3, 1, 0}));
}

TEST_F(CellResults, TheReleasesBalanceTheCounters) {
  put(table, {1}, {1, 1, 0});
  results(101);
  // A second release frees nothing twice: the first cleared entry cell 19.
  std::int32_t count = 0, offsets = 0, totals = 0, ntotals = 0;
  {
    kernel::ErrorCapture capture;
    TMDRWK(w(), w(), &run, &count, &offsets, &totals, &ntotals);
    EXPECT_TRUE(capture.errors.empty());
  }
  std::int32_t ignored = 0;
  // The run is released here and not left to the destructor, because the counters are read before
  // the test ends.
  TMDETM(w(), w(), &ignored, &run);
  kernel::ErrorCapture capture;
  TMCLOS();
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(CMNTMO.CELLS, 0);
  EXPECT_EQ(CMNTMO.ELEMS, 0);
}

// Tables written to a binary record file and read back.
class SavedTables : public testing::FileLayerTest, public Workspace {
 protected:
  std::int32_t create(const std::string& leaf) { return open_file("TAB", path(leaf), 2, 2); }
  std::int32_t save(std::int32_t file, std::int32_t table) {
    // The status starts at a value that none of these tests expects, so a call that left it unset
    // would be noticed.
    std::int32_t status = 9;
    TMBSAV(w(), w(), &file, &table, &status);
    return status;
  }
  std::pair<std::int32_t, std::int32_t> retrieve(std::int32_t file) {
    // Both starting values differ from the pair 0 and -1 that a failed read returns, so that pair
    // proves both were set.
    std::int32_t table = -5, status = 9;
    TMBRTV(w(), w(), &file, &table, &status);
    return {table, status};
  }
};

TEST_F(SavedTables, CellsSaveInPointerArrayOrderAndReadBack) {
  std::int32_t table = new_table(2, 3);
  for (int k = 0; k < 25; ++k) put(table, {static_cast<double>(k), text8("KEY")}, {k * 1.5, -k * 1.0, kMissing});
  std::int32_t file = create("t.bin");
  std::int32_t array = TMPOIN(w(), &table);
  // The expected order is taken from a pointer array of the test's own, released before the save.
  // TMBSAV has to arrive at the same order by itself.
  const std::vector<double> order = words(array, 25);
  TMDSCP(w(), &table, &array);
  ASSERT_EQ(save(file, table), 0);
  FICLOS(&file);
  const std::string bytes = contents(path("t.bin"));
  // Record 1 is three 4-byte integers: cells, key words and value words. Each cell record is its 2
  // key words and 3 value words, 5 * 8 = 40 bytes.
  ASSERT_EQ(bytes.size(), 12u + 25u * 40u);
  std::int32_t header[3];
  std::memcpy(header, bytes.data(), 12);
  EXPECT_EQ(header[0], 25);
  EXPECT_EQ(header[1], 2);
  EXPECT_EQ(header[2], 3);
  for (int k = 0; k < 25; ++k) {
    double first;
    std::memcpy(&first, bytes.data() + 12 + 40 * k, 8);
    EXPECT_EQ(first, order[k]) << k;
  }
  // The same file number is read after its close, and the read starts again at record 1.
  const auto [back, status] = retrieve(file);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(TMSIZE(w(), &back), 25);
  for (int k = 0; k < 25; ++k) {
    // Cells are looked up by key, since the table read back need not place them where the saved
    // table did.
    double key[2] = {static_cast<double>(k), text8("KEY")};
    const std::int32_t v = TMCGET(w(), w(), &back, key);
    ASSERT_GT(v, 0) << k;
    EXPECT_EQ(real(v), k * 1.5);
    EXPECT_EQ(real(v + 1), -k * 1.0);
    EXPECT_EQ(real(v + 2), kMissing);
  }
  std::int32_t t = back;
  TMFREE(w(), w(), &t);
  TMFREE(w(), w(), &table);
  TMCLOS();
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(SavedTables, EmptyAndKeylessTablesAndTwoInARow) {
  std::int32_t empty = new_table(1, 2), keyless = new_table(0, 2);
  put(keyless, {}, {7, 8});
  std::int32_t file = create("two.bin");
  ASSERT_EQ(save(file, empty), 0);
  ASSERT_EQ(save(file, keyless), 0);
  FICLOS(&file);
  // The empty table writes its 12 bytes only. The keyless one adds a single cell of two value
  // words, 16 bytes.
  EXPECT_EQ(contents(path("two.bin")).size(), 12u + 12u + 16u) << "record 1 alone, then one cell record";
  const auto [a, sa] = retrieve(file);
  // The second read goes on where the first one stopped, so the order of these calls must match
  // the order of the saves.
  const auto [b, sb] = retrieve(file);
  ASSERT_EQ(sa, 0);
  ASSERT_EQ(sb, 0);
  EXPECT_EQ(TMSIZE(w(), &a), 0);
  EXPECT_EQ(TMKEYL(w(), &a), 1);
  EXPECT_EQ(TMVALL(w(), &a), 2);
  EXPECT_EQ(TMSIZE(w(), &b), 1);
  const std::int32_t v = TMCGET(w(), w(), &b, nullptr);
  EXPECT_EQ(real(v), 7);
  EXPECT_EQ(real(v + 1), 8);
  EXPECT_EQ(retrieve(file), std::make_pair(0, -1)) << "nothing more";
  for (std::int32_t t : {a, b, empty, keyless}) TMFREE(w(), w(), &t);
  TMCLOS();
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(SavedTables, ACutOrDamagedSavedTableLeavesNoTable) {
  std::int32_t table = new_table(1, 1);
  for (int k = 0; k < 3; ++k) put(table, {static_cast<double>(k)}, {1});
  std::int32_t file = create("whole.bin");
  ASSERT_EQ(save(file, table), 0);
  FICLOS(&file);
  const std::string whole = contents(path("whole.bin"));
  std::string bad_kl = whole;
  const std::int32_t minus = -1;
  // Bytes 4 to 7 of record 1 hold the number of key words, so only that number is damaged and the
  // length of the file stays right.
  std::memcpy(bad_kl.data() + 4, &minus, 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut after record 1", whole.substr(0, 12)},
      {"cut inside a cell record", whole.substr(0, 12 + 16 + 5)},
      {"cut inside record 1", whole.substr(0, 7)},
      {"KL -1", bad_kl},
  };
  // The saved table is still allocated, so the counters are compared with their values before the
  // reads and not with 0.
  const std::int32_t cells_before = CMNTMO.CELLS, elems_before = CMNTMO.ELEMS;
  for (const Case& c : cases) {
    write_contents(path("cut.bin"), c.bytes);
    const std::int32_t in = open_file("CUT", path("cut.bin"), 2, 1);
    EXPECT_EQ(retrieve(in), std::make_pair(0, -1)) << c.what;
    EXPECT_EQ(CMNTMO.CELLS, cells_before) << c.what;
    EXPECT_EQ(CMNTMO.ELEMS, elems_before) << c.what;
    // FUNDEF takes the address of a file number it may change, so it gets a copy. It runs before
    // the next case writes and opens the same path again.
    std::int32_t h = in;
    FUNDEF(&h);
  }
  EXPECT_TRUE(capture.errors.empty());
  TMFREE(w(), w(), &table);
}

}  // namespace
}  // namespace zevo::sort
