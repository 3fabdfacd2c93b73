// Keyed cell tables through their exported interface, on a workspace of
// their own: the store and its counters, lookup and bucket growth, the
// accumulation operations, and the catastrophic errors (with ERROR hooked,
// so that they return). What needs a dictionary is tested from C
// (tests/c_api/tables_c_library.c).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/table_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/tables.h"
#include "zevo/workspace.h"

namespace zevo::sort {
namespace {

// Exercises keyed cell tables end to end: a workspace is set up, tables are made in it, cells are
// reached by key or filled by passing case buffers through a list of nodes, and the stored words
// are then read straight from the raw cells. Shared state is the workspace array and the counters
// CMNTMO.CELLS and CMNTMO.ELEMS, which serve as leak checks beside the free-cell count. Order
// matters throughout: INMEM and TMOPEN come before a table is made, a node names a table that
// exists already, and node lists are released before their tables. Expected failures run under an
// ErrorCapture, which collects the reports for comparison.
constexpr double kMissing = -DBL_MAX;

// Gives a test its own zeroed workspace, opened for tables, and readers that use the 1-based
// indexes the interface hands out. The same pointer w() is passed twice to calls that take both a
// 4-byte and an 8-byte view, because both views lie over one buffer.
class CellTables : public ::testing::Test {
 protected:
  static constexpr std::int32_t kCells = 20000;
  CellTables() : cells_(kCells, 0) {
    std::int32_t n = kCells;
    INMEM(&n, w());
    TMOPEN();
  }
  std::int32_t* w() { return cells_.data(); }
  std::int32_t cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }
  // Element k covers cells 2k - 1 and 2k, so it starts at vector index 2k - 2: element 5 is cells
  // 9 and 10, at indexes 8 and 9. The copy goes through memcpy because the storage is an array of
  // 32-bit integers.
  double real(std::int32_t k) const {
    double v;
    std::memcpy(&v, &cells_[static_cast<std::size_t>(2 * k - 2)], sizeof v);
    return v;
  }
  std::int32_t free_cells() const { return cell(2); }

  std::int32_t new_table(std::int32_t kl, std::int32_t nv) { return TMNEWT(w(), w(), &kl, &nv); }
  // The index returned is that of the first value word, or 0 when a new cell found no room. An
  // empty key vector suits a keyless table, since with key length 0 the lookup reads no key byte.
  std::int32_t get(std::int32_t table, std::vector<double> key, bool* created = nullptr) {
    // Starts at neither 0 nor 1, so a call that left the flag alone would show up as "created"
    // where a test expects false.
    std::uint8_t made = 9;
    const std::int32_t v = TMGETV(w(), w(), &table, key.data(), &made);
    if (created) *created = made != 0;
    return v;
  }
  std::int32_t find(std::int32_t table, std::vector<double> key) { return TMCGET(w(), w(), &table, key.data()); }
  // A handle is the index of the header's first cell, so offset 9 is kBucketCount.
  std::int32_t buckets(std::int32_t table) const { return cell(table + 9); }
  // Caps the free workspace at the given number of 4-byte cells to provoke shortages. Tests call
  // it with 0 to lift the cap, after which free_cells() is expected back at its earlier value.
  void limit_free(std::int32_t cells) {
    std::int32_t n = cells, elsize = 4, got = 0;
    MAXMEM(&n, &elsize, &got, w());
  }

  std::vector<std::int32_t> cells_;
};

TEST_F(CellTables, OpenNewFreeCloseBalances) {
  kernel::ErrorCapture capture;
  std::int32_t table = new_table(1, 1);
  ASSERT_GT(table, 0);
  // 12 header cells and the single bucket a new table starts with; no record block is taken before
  // the first cell.
  EXPECT_EQ(CMNTMO.CELLS, 13);
  TMFREE(w(), w(), &table);
  EXPECT_EQ(table, 0);
  TMCLOS();
  EXPECT_EQ(CMNTMO.CELLS, 0);
  EXPECT_EQ(CMNTMO.ELEMS, 0);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CellTables, CloseWithATableLeftWarns) {
  kernel::ErrorCapture capture;
  new_table(1, 1);
  TMCLOS();
  ASSERT_EQ(capture.errors.size(), 1u);
  // The last field is 2 here, against 5 in the reports that the catastrophic cases expect.
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{13904, 1, 2}));
}

TEST_F(CellTables, BadArgumentsAndHandlesAreCatastrophic) {
  struct Case {
    const char* what;
    std::int32_t kl, nv, number;
  };
  for (const Case& c : {Case{"key length -1", -1, 5, 13901}, Case{"values -1", 1, -1, 13902},
                        Case{"no key, no values", 0, 0, 13918}}) {
    kernel::ErrorCapture capture;
    // A refused table must cost nothing, so the free count is compared around each call.
    const std::int32_t free_before = free_cells();
    EXPECT_EQ(new_table(c.kl, c.nv), 0) << c.what;
    ASSERT_EQ(capture.errors.size(), 1u) << c.what;
    EXPECT_EQ(capture.errors[0], (kernel::ReportedError{c.number, 1, 5})) << c.what;
    EXPECT_EQ(free_cells(), free_before) << c.what;
  }
  kernel::ErrorCapture capture;
  // Both handles are refused on their index alone: 0 is not positive, and 20100 lies past the
  // 20000 cells, so no header is read through them.
  std::int32_t zero = 0, outside = kCells + 100;
  TMKEYL(w(), &zero);
  TMSIZE(w(), &outside);
  std::int32_t table = new_table(1, 1);
  // TMFREE sets the variable it is given to 0, so a copy is needed to present the old index
  // afterwards.
  const std::int32_t stale = table;
  TMFREE(w(), w(), &table);
  EXPECT_EQ(TMVPTR(&stale, w()), 13903);
  TMVALL(w(), &stale);
  get(stale, {1.0});
  // TMKEYL, TMSIZE, TMVALL and TMGETV report one error each. TMVPTR adds none, as it hands the
  // number back as its result.
  ASSERT_EQ(capture.errors.size(), 4u);
  for (const kernel::ReportedError& e : capture.errors) EXPECT_EQ(e, (kernel::ReportedError{13903, 1, 5}));
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

// With one bucket, creating key k walks k - 1 records, counts one more for the new cell and
// subtracts 3, so k - 3 is added to the probe total. After 8 keys the total is 12 and 2 x 12 > 3 x
// 8 fails; after 9 it is 18, and 36 > 27 triggers the rebuild. Changing the probe accounting or
// the threshold moves this point.
TEST_F(CellTables, NinthDistinctKeyRebuildsTheBuckets) {
  const std::int32_t table = new_table(1, 1);
  for (int k = 1; k <= 9; ++k) {
    bool created = false;
    EXPECT_GT(get(table, {k * 1.5}, &created), 0);
    EXPECT_TRUE(created);
    EXPECT_EQ(buckets(table), k < 9 ? 1 : 23) << "after key " << k;
  }
  // Header, new buckets and one record block: the nine cells still fit in the ten records of the
  // first block.
  EXPECT_EQ(CMNTMO.CELLS, 12 + 23 + 32);
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t v = find(table, {k * 1.5});
    ASSERT_GT(v, 0);
    EXPECT_EQ(real(v - 1), k * 1.5);  // the key sits before the value words
  }
  // A lookup that does not create leaves the table alone, which the size of 9 below confirms.
  EXPECT_EQ(find(table, {100.0}), 0);
  std::int32_t t = table;
  EXPECT_EQ(TMSIZE(w(), &t), 9);
}

TEST_F(CellTables, CellsComeTenAtATimeAndStrippingReturnsThem) {
  std::int32_t table = new_table(2, 3);
  for (int k = 1; k <= 25; ++k) {
    // The bucket count is taken out of the counter because a rebuild may change it in the same
    // call; what remains is growth from record blocks alone.
    const std::int32_t cells_before = CMNTMO.CELLS - cell(table + 9);
    get(table, {1.0 * k, -1.0 * k});
    const std::int32_t grew = CMNTMO.CELLS - cell(table + 9) - cells_before;
    // Cells 1, 11 and 21 each find no free record and bring a new block of 32 cells.
    EXPECT_EQ(grew, k % 10 == 1 ? 32 : 0) << "cell " << k;
  }
  // Three blocks of ten cells, each cell 2 key words and 3 value words: 150 elements, although
  // only 25 cells are in use.
  EXPECT_EQ(CMNTMO.ELEMS, 3 * 10 * 5);
  const std::int32_t b = buckets(table), cells = CMNTMO.CELLS;
  TMSTRP(w(), w(), &table);
  EXPECT_EQ(TMSIZE(w(), &table), 0);
  EXPECT_EQ(buckets(table), b);
  // Stripping gives back the three record blocks and all cell data but keeps the header and the
  // buckets at their grown size, so the handle stays usable.
  EXPECT_EQ(CMNTMO.CELLS, cells - 3 * 32);
  EXPECT_EQ(CMNTMO.ELEMS, 0);
  EXPECT_EQ(find(table, {1.0, -1.0}), 0);
  TMFREE(w(), w(), &table);
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(CellTables, AKeylessTableHoldsOneCell) {
  std::int32_t table = new_table(0, 1);
  // An empty table gives -1, which keeps it distinct from 0, the answer for a short workspace.
  EXPECT_EQ(TMPOIN(w(), &table), -1);
  std::int32_t none = 0;
  EXPECT_EQ(TMDSCP(w(), &table, &none), 0);
  bool created = false;
  const std::int32_t first = get(table, {}, &created);
  EXPECT_TRUE(created);
  // Without key words the hash is 0 and the key comparison has nothing to compare, so any later
  // lookup matches the one cell there is.
  EXPECT_EQ(get(table, {}, &created), first);
  EXPECT_FALSE(created);
  EXPECT_EQ(TMSIZE(w(), &table), 1);
  TMFREE(w(), w(), &table);
}

TEST_F(CellTables, PointerArrayKeepsItsLength) {
  std::int32_t table = new_table(1, 1);
  for (int k = 1; k <= 5; ++k) get(table, {1.0 * k});
  std::int32_t array = TMPOIN(w(), &table);
  ASSERT_GT(array, 0);
  std::vector<double> keys;
  // Each array entry is the element index of a cell's data, where the key comes first, so with a
  // one-word key reading that element yields the key.
  for (int k = 0; k < 5; ++k) keys.push_back(real(cell(array + k)));
  // The array promises no key order here, so the keys are sorted before the comparison.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<double>{1, 2, 3, 4, 5}));
  for (int k = 6; k <= 30; ++k) get(table, {1.0 * k});  // grows after the array was made
  // The length belongs to the array and not to the table: the table has 30 cells by now, yet 5 is
  // returned. Releasing by the current cell count would give back more than was taken.
  EXPECT_EQ(TMDSCP(w(), &table, &array), 5);
  EXPECT_EQ(array, 0);
  TMFREE(w(), w(), &table);
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(CellTables, ShortWorkspaceLeavesTheTableAsItWas) {
  std::int32_t table = new_table(1, 100);
  for (int k = 1; k <= 10; ++k) ASSERT_GT(get(table, {1.0 * k}), 0);
  // The data block needs 1010 doubles, that is 2020 cells. A record block of 32 cells would fit
  // under the limit, so the test also covers a shortage that hits only one of the two blocks a new
  // cell needs.
  limit_free(100);  // not enough for a data block of 10 x 101 doubles
  bool created = false;
  EXPECT_EQ(get(table, {11.0}, &created), 0);
  // The flag is set before the new cell is linked, so it is true even when the workspace is short.
  // Callers must test the index for 0 and not rely on the flag.
  EXPECT_TRUE(created);
  EXPECT_EQ(TMSIZE(w(), &table), 10);
  EXPECT_EQ(find(table, {11.0}), 0);
  limit_free(0);
  TMFREE(w(), w(), &table);
  EXPECT_EQ(CMNTMO.CELLS, 0);
  EXPECT_EQ(CMNTMO.ELEMS, 0);
}

// Accumulation straight from nodes made by TMANLL, with the value buffer
// laid out as the test says.
class Accumulation : public CellTables {
 protected:
  // Appends one node to the list at head, which is updated when the list was empty. Keys and
  // operands are positions in the case buffer, counted from 1, and there is one operand and one
  // operation for each value word.
  std::int32_t node(std::int32_t& head, std::int32_t table, std::vector<std::int32_t> keys,
                    std::vector<std::int32_t> operands, std::vector<std::int32_t> operations) {
    // Starting from 7 makes a status that was never written fail the comparisons with 0.
    std::int32_t status = 7;
    TMANLL(w(), &head, &table, keys.data(), operands.data(), operations.data(), &status);
    return status;
  }
  // Passes one case through the whole list, with kMissing as the missing-value marker. The
  // buffer's size is passed as the number of positions, so a short vector makes a node's position
  // fall out of range.
  std::int32_t add(std::int32_t head, std::vector<double> buffer, std::int32_t mode = 0) {
    std::int32_t status = 7, n = static_cast<std::int32_t>(buffer.size());
    double marker = kMissing;
    TMAPUL(w(), w(), &head, &marker, &mode, buffer.data(), &n, &status);
    return status;
  }
  // Packs up to 8 characters, padded with blanks, into the bytes of a double, the form in which
  // text sits in buffers and cells. The empty string becomes eight blanks and not zero bytes.
  static double text(const char* s) {
    char chunk[8];
    std::memset(chunk, ' ', 8);
    std::memcpy(chunk, s, std::min<std::size_t>(8, std::strlen(s)));
    double v;
    std::memcpy(&v, chunk, 8);
    return v;
  }
};

// Two large tables in one list (their chains fetched ahead of the lookups):
// every case reaches both, and a damaged second node keeps the case out of
// the first as well.
TEST(LargeAccumulation, TwoLargeTablesOfOneListGetEveryCase) {
  std::vector<std::int32_t> cells(400000, 0);
  std::int32_t n = static_cast<std::int32_t>(cells.size());
  std::int32_t* w = cells.data();
  INMEM(&n, w);
  TMOPEN();
  std::int32_t one = 1, two = 2, head = 0, status = 7;
  std::int32_t first = TMNEWT(w, w, &one, &one), second = TMNEWT(w, w, &two, &one);
  // The first table is keyed by buffer position 3, the second by position 4 and then 3, so lookups
  // in the second must give the 0.5 * (k % 7) word first. Both sum position 1.
  const std::int32_t keys1[1] = {3}, keys2[2] = {4, 3}, operands[1] = {1}, sum[1] = {1};
  TMANLL(w, &head, &first, keys1, operands, sum, &status);
  TMANLL(w, &head, &second, keys2, operands, sum, &status);
  ASSERT_EQ(status, 0);
  double marker = kMissing;
  std::int32_t mode = 1, positions = 4;
  // The first round creates the cells and the second finds them again, so each sum ends at 2.0 and
  // a case lost in either round would show.
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 6000; ++k) {
      double buffer[4] = {1.0, 1.0, static_cast<double>(k), 0.5 * (k % 7)};
      TMAPUL(w, w, &head, &marker, &mode, buffer, &positions, &status);
      ASSERT_EQ(status, 0);
    }
  EXPECT_EQ(TMSIZE(w, &first), 6000);
  EXPECT_EQ(TMSIZE(w, &second), 6000);
  auto value = [&](std::int32_t table, std::vector<double> key) {
    const std::int32_t v = TMCGET(w, w, &table, key.data());
    double x = 0;
    // A missing cell leaves x at 0, which cannot pass for the expected 2.0.
    if (v > 0) std::memcpy(&x, w + 2 * v - 2, 8);
    return x;
  };
  for (int k : {0, 1, 4095, 4096, 5999}) {
    EXPECT_EQ(value(first, {static_cast<double>(k)}), 2.0) << k;
    EXPECT_EQ(value(second, {0.5 * (k % 7), static_cast<double>(k)}), 2.0) << k;
  }
  // The link to the next node is the node's second cell; with a zero-based array, w[head] is cell
  // head + 1.
  const std::int32_t second_node = w[head];  // cell 2 of the first node
  w[second_node - 1] = 0;                    // its mark
  {
    kernel::ErrorCapture capture;
    double buffer[4] = {1.0, 1.0, 7.0, 0.0};
    TMAPUL(w, w, &head, &marker, &mode, buffer, &positions, &status);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{13906, 1, 5}}));
  }
  // The damage sits in the second node, so the sum stays 2.0 only if the list is checked before
  // the first table is updated.
  EXPECT_EQ(value(first, {7.0}), 2.0) << "the first table did not get the case either";
  // The mark must be back before TMDSLL, which refuses a node without it.
  w[second_node - 1] = 32649;
  TMDSLL(w, &head);
  TMFREE(w, w, &first);
  TMFREE(w, w, &second);
  TMCLOS();
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(Accumulation, WeightedMomentsOfThreeCases) {
  std::int32_t table = new_table(0, 3), head = 0;
  // Operation 11 fills three words from two operands, the weight in position 1 and the value in
  // position 3; the two words after the first carry operation 0.
  ASSERT_EQ(node(head, table, {}, {1, 3, 0}, {11, 0, 0}), 0);
  for (double x : {2.0, 4.0, 9.0}) ASSERT_EQ(add(head, {1.0, 1.0, x}), 0);
  const std::int32_t v = find(table, {});
  EXPECT_EQ(real(v), 3.0);
  EXPECT_EQ(real(v + 1), 15.0);
  // The sum of squared deviations from the mean: 15 / 3 is 5, and 9 + 1 + 16 gives 26.
  EXPECT_EQ(real(v + 2), 26.0);
  TMDSLL(w(), &head);
  TMFREE(w(), w(), &table);
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

TEST_F(Accumulation, ExclusionModeOneDropsAMissingBreakOnly) {
  // Position 1 the count, 2 the break value; a keyed and a keyless table.
  std::int32_t keyed = new_table(1, 1), keyless = new_table(0, 1), head = 0;
  ASSERT_EQ(node(head, keyed, {2}, {1}, {1}), 0);
  ASSERT_EQ(node(head, keyless, {}, {1}, {1}), 0);
  ASSERT_EQ(add(head, {1.0, 5.0}, 1), 0);
  ASSERT_EQ(add(head, {1.0, kMissing}, 1), 0);
  EXPECT_EQ(TMSIZE(w(), &keyed), 1);
  EXPECT_EQ(find(keyed, {kMissing}), 0);
  // The keyless table has no break to be missing, so it counts both cases while the keyed one
  // takes only the first.
  EXPECT_EQ(real(find(keyless, {})), 2.0);
  // In mode 0 the marker is a key like any other and gets a cell of its own.
  ASSERT_EQ(add(head, {1.0, kMissing}, 0), 0);
  EXPECT_GT(find(keyed, {kMissing}), 0);
  TMDSLL(w(), &head);
  TMFREE(w(), w(), &keyed);
  TMFREE(w(), w(), &keyless);
}

TEST_F(Accumulation, ACellOfMissingCountsKeepsTheMarker) {
  std::int32_t table = new_table(1, 1), head = 0;
  ASSERT_EQ(node(head, table, {2}, {1}, {1}), 0);
  add(head, {kMissing, 1.0});
  add(head, {kMissing, 1.0});
  add(head, {2.0, 3.0});
  // The cell exists because its key is valid, but no valid count reached it, so it holds the
  // marker and not 0.
  EXPECT_EQ(real(find(table, {1.0})), kMissing);
  EXPECT_EQ(real(find(table, {3.0})), 2.0);
  TMDSLL(w(), &head);
  TMFREE(w(), w(), &table);
}

TEST_F(Accumulation, MinimaMaximaFirstAndLast) {
  // Words: minimum, maximum, first, last of position 3; a string minimum
  // and maximum of the 16-byte text in positions 4 and 5.
  std::int32_t table = new_table(0, 8), head = 0;
  ASSERT_EQ(node(head, table, {}, {3, 3, 3, 3, 4, 5, 4, 5}, {2, 3, 8, 9, 4, 5, 6, 7}), 0);
  // The missing x in the second case must leave all four numeric words alone. The texts share
  // prefixes so that the blank padding and the second chunk decide the order.
  const struct {
    double x;
    const char *a, *b;
  } cases[] = {{5.0, "BETA", ""}, {kMissing, "ALPHA", "Z"}, {2.0, "ALPHA", "B"}, {7.0, "ALPHABET", ""}};
  for (const auto& c : cases) add(head, {1.0, 1.0, c.x, text(c.a), text(c.b)});
  const std::int32_t v = find(table, {});
  EXPECT_EQ(real(v), 2.0);
  EXPECT_EQ(real(v + 1), 7.0);
  EXPECT_EQ(real(v + 2), 5.0);
  EXPECT_EQ(real(v + 3), 7.0);
  // "ALPHA" padded with blanks sorts before "ALPHABET", and among the two cases with "ALPHA" the
  // second chunk "B" beats "Z".
  EXPECT_EQ(real(v + 4), text("ALPHA"));
  EXPECT_EQ(real(v + 5), text("B"));  // the second chunk of the least text
  EXPECT_EQ(real(v + 6), text("BETA"));
  // The second chunk follows the text that won as a whole. Taking the greatest of each chunk
  // separately would give "Z" here.
  EXPECT_EQ(real(v + 7), text(""));
  TMDSLL(w(), &head);
  TMFREE(w(), w(), &table);
}

TEST_F(Accumulation, IndicatorsOfARangeTest) {
  // One argument record of code 115 (test 3) on numeric variable 1, its
  // indicator in position 3; bounds 1 and 5 in the store.
  const std::int32_t record[6] = {1, 3, 1, 115, 0, 1};
  const double store[2] = {1.0, 5.0};
  std::int32_t width = 6, count = 1;
  // Both bounds count as inside: 1.0 and 5.0 give 1, while 0.5 and 6.0 give 0.
  for (const auto& [x, expected] : {std::pair{1.0, 1.0}, {5.0, 1.0}, {0.5, 0.0}, {6.0, 0.0}, {3.0, 1.0}}) {
    double buffer[3] = {1.0, 1.0, x};
    const double cases[1] = {x};
    TMREPV(&width, record, &count, store, buffer, cases);
    EXPECT_EQ(buffer[2], expected) << x;
  }
  double buffer[3] = {1.0, 1.0, kMissing};
  const double cases[1] = {kMissing};
  TMREPV(&width, record, &count, store, buffer, cases);
  // A missing argument makes the indicator missing and not 0, so it is not taken for a failed
  // test.
  EXPECT_EQ(buffer[2], kMissing);
}

TEST_F(Accumulation, AOneBoundTestReadsOneArgumentValue) {
  // Code 114 (value above a) with its one bound alone in a store of its
  // own size: the test reads nothing past it.
  const std::int32_t record[6] = {1, 3, 1, 114, 0, 1};
  // Exactly one double on the heap, so reading a second bound would leave the allocation, which a
  // memory checker can catch.
  const auto store = std::make_unique<double[]>(1);
  store[0] = 50.0;
  std::int32_t width = 6, count = 1;
  // The comparison is strict: 50.0 against the bound 50.0 gives 0.
  for (const auto& [x, expected] : {std::pair{50.0, 0.0}, {50.5, 1.0}, {-3.0, 0.0}}) {
    double buffer[3] = {1.0, 1.0, 0.0};
    const double cases[1] = {x};
    TMREPV(&width, record, &count, store.get(), buffer, cases);
    EXPECT_EQ(buffer[2], expected) << x;
  }
}

TEST_F(Accumulation, DamagedListsAndPositionsAreCatastrophic) {
  std::int32_t table = new_table(1, 1), head = 0;
  // Position 4 is accepted when the node is made, as no buffer length is known then; it can only
  // be refused when a case arrives.
  ASSERT_EQ(node(head, table, {4}, {1}, {1}), 0);
  struct Case {
    const char* what;
    std::int32_t number;
  };
  {
    kernel::ErrorCapture capture;
    add(head, {1.0, 2.0});  // key position 4 beyond 2 positions
    // The key position is still out of range here, yet 13911 is expected, so the mode is checked
    // before the positions.
    add(head, {1.0, 2.0}, 2);
    std::int32_t bad = -1;
    add(bad, {1.0});
    const std::vector<kernel::ReportedError> expected = {{13907, 1, 5}, {13911, 1, 5}, {13906, 1, 5}};
    EXPECT_EQ(capture.errors, expected);
    EXPECT_EQ(TMSIZE(w(), &table), 0);
  }
  {
    kernel::ErrorCapture capture;
    std::int32_t other = 0;
    node(other, table, {-1}, {1}, {1});
    node(other, table, {1}, {-1}, {1});
    node(other, table, {1}, {1}, {12});
    node(other, table, {1}, {1}, {10});  // a two-word operation in one word
    const std::vector<kernel::ReportedError> expected = {
        {13907, 1, 5}, {13908, 1, 5}, {13909, 1, 5}, {13909, 1, 5}};
    EXPECT_EQ(capture.errors, expected);
    // A refused node must not become the head of the list.
    EXPECT_EQ(other, 0);
  }
  {
    kernel::ErrorCapture capture;
    // One word over kMaxKeyWords. The table itself can be made; the limit is enforced when a node
    // is built on it.
    std::int32_t wide = new_table(101, 1), other = 0;
    node(other, wide, std::vector<std::int32_t>(101, 1), {1}, {1});
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{13920, 1, 5}}));
    TMFREE(w(), w(), &wide);
  }
  TMDSLL(w(), &head);
  {
    kernel::ErrorCapture capture;
    TMDSLL(w(), &head);  // released already: its mark is gone
    std::int32_t zero = 0;
    TMDSLL(w(), &zero);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{13906, 1, 5}, {13906, 1, 5}}));
  }
  TMFREE(w(), w(), &table);
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

// A table freed or a node damaged in the middle of a pass is reported on
// the case that meets it, and that case goes into no table of the list; a
// list that comes back to one of its nodes is damaged too, for the walk
// that appends a node as for the accumulation.
TEST_F(Accumulation, DamageInTheMiddleOfAPassIsReportedOnItsCase) {
  struct Damage {
    const char* what;
    std::int32_t number;
  };
  for (const Damage& d : {Damage{"the second table freed", 13903}, Damage{"the second node's mark", 13906},
                          Damage{"the list looping back", 13906}}) {
    SCOPED_TRACE(d.what);
    std::int32_t first = new_table(1, 1), second = new_table(1, 1), head = 0;
    ASSERT_EQ(node(head, first, {2}, {1}, {1}), 0);
    ASSERT_EQ(node(head, second, {2}, {1}, {1}), 0);
    // 50 cases over the keys 0 to 4 put 10 in each cell, the value that must survive the damaged
    // case below.
    for (int k = 0; k < 50; ++k) ASSERT_EQ(add(head, {1.0, static_cast<double>(k % 5)}), 0);
    const std::int32_t second_node = cell(head + 1);
    kernel::ErrorCapture capture;
    // The freeing goes through a copy, so second keeps the old handle; the node still refers to
    // the freed table.
    std::int32_t freed = second;
    if (d.number == 13903) TMFREE(w(), w(), &freed);
    else if (std::string(d.what).find("mark") != std::string::npos) cells_[second_node - 1] = 0;
    else cells_[second_node] = head;  // the second node's next is the first
    add(head, {1.0, 2.0});
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{d.number, 1, 5}}));
    EXPECT_EQ(real(find(first, {2.0})), 10.0) << "the first table did not get the case either";
    // Appending is tried only when the list itself is damaged, since with a freed table the nodes
    // are still intact.
    if (d.number == 13906) {
      std::int32_t other = new_table(1, 1), status = 7;
      const std::int32_t keys[1] = {2}, operands[1] = {1}, sum[1] = {1};
      TMANLL(w(), &head, &other, keys, operands, sum, &status);
      EXPECT_EQ(capture.errors.size(), 2u);
      EXPECT_EQ(capture.errors.back().number, 13906);
      TMFREE(w(), w(), &other);
      // The list is repaired, mark first and then the end of the chain, because TMDSLL has to walk
      // both nodes to release them.
      if (cells_[second_node - 1] == 0) cells_[second_node - 1] = 32649;
      cells_[second_node] = 0;
      EXPECT_EQ(real(find(second, {2.0})), 10.0);
    }
    TMDSLL(w(), &head);
    TMFREE(w(), w(), &first);
    // In the freed-table round this table is gone already, and freeing the old handle would report
    // an error.
    if (d.number == 13906) TMFREE(w(), w(), &second);
  }
  EXPECT_EQ(CMNTMO.CELLS, 0);
}

// Runs without a dictionary: entries keyed by no variable.
TEST_F(CellTables, ShortWorkspaceMakesNoRunAndNoEntry) {
  const std::int32_t free_before = free_cells();
  std::int32_t positions = 400, records = 10, values = 10, run = -1, status = -1;
  // 300 free cells cannot hold a list of 400 positions, so opening the run fails with status 1 and
  // sets the run index to 0.
  limit_free(300);
  TMGOPB(w(), w(), &positions, &records, &values, &run, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run, 0);
  limit_free(0);
  EXPECT_EQ(free_cells(), free_before);
  positions = 10;
  TMGOPB(w(), w(), &positions, &records, &values, &run, &status);
  ASSERT_EQ(status, 0);
  const std::int32_t with_run = free_cells();
  std::int32_t keys = 0, slots = 0, nv = 2000, entry = -1;
  limit_free(2000);  // room for the entry's lists, not for its table
  TMGTPB(w(), &keys, &slots, &nv, &run, &entry, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(entry, 0);
  limit_free(0);
  // The lists taken for the entry before its table failed must have been given back.
  EXPECT_EQ(free_cells(), with_run);
  EXPECT_EQ(CMNTMO.CELLS, 0);
  positions = 0;
  // A separate variable receives the refused run, so that run keeps the live index for the release
  // below. Status 2 marks the bad argument, apart from 1 for a shortage.
  std::int32_t none = -1;
  TMGOPB(w(), w(), &positions, &records, &values, &none, &status);
  EXPECT_EQ(status, 2);
  TMDETM(w(), w(), &keys, &run);
  EXPECT_EQ(run, 0);
  EXPECT_EQ(free_cells(), free_before);
}

TEST_F(CellTables, AnUnfinishedRunIsReleasedWhole) {
  const std::int32_t free_before = free_cells();
  kernel::ErrorCapture capture;
  for (int failing : {0, 1}) {
    std::int32_t positions = 5000, records = 1, values = 1, run = 0, status = -1;
    TMGOPB(w(), w(), &positions, &records, &values, &run, &status);
    ASSERT_EQ(status, 0);
    std::int32_t keys = 0, slots = 0, nv = 3, entry = 0;
    for (int k = 0; k < 3; ++k) {
      TMGTPB(w(), &keys, &slots, &nv, &run, &entry, &status);
      ASSERT_EQ(status, 0);
    }
    // The three nodes of 10 cells fit but the value buffer does not; or
    // not even the second node does.
    limit_free(failing == 0 ? 30 : 12);
    // The first cell of the run holds a cell index, and cell i lies at w() + i - 1.
    TMANL2(w(), w(), w() + cell(run) - 1, &run, &status);
    // The two shortages are told apart: 1 when the value buffer does not fit, -1 when a node does
    // not.
    EXPECT_EQ(status, failing == 0 ? 1 : -1);
    limit_free(0);
    EXPECT_EQ(cell(run + 12), 0);  // no node list
    EXPECT_EQ(cell(run + 1), 0);   // no value buffer
    TMDETM(w(), w(), &keys, &run);
    EXPECT_EQ(CMNTMO.CELLS, 0);
    EXPECT_EQ(CMNTMO.ELEMS, 0);
    EXPECT_EQ(free_cells(), free_before);
  }
  // Shortage is told through the status alone; nothing is reported as an error.
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(CellTables, AFinishedRunAccumulatesAndIsReleased) {
  const std::int32_t free_before = free_cells();
  std::int32_t positions = 10, records = 1, values = 1, run = 0, status = -1;
  TMGOPB(w(), w(), &positions, &records, &values, &run, &status);
  std::int32_t keys = 0, slots = 0, nv = 1, entry = 0;
  TMGTPB(w(), &keys, &slots, &nv, &run, &entry, &status);
  ASSERT_EQ(status, 0);
  // Code 101 counts cases: no variable, so no dictionary is needed.
  std::int32_t code = 101, variable = 0;
  std::uint8_t flag = 1;
  double none[1] = {0};
  TMSPEC(w(), &variable, &code, &flag, none, &run, &entry, &status);
  ASSERT_EQ(status, 0);
  TMANL2(w(), w(), w() + cell(run) - 1, &run, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cell(run + 2), 2);  // the position list shrunk to its count
  EXPECT_GT(cell(run + 1), 0);  // the value buffer
  // The head of the node list that TMANL2 built, used directly for accumulation.
  const std::int32_t head = cell(run + 12);
  for (double weight : {1.5, 2.0, kMissing}) {
    double buffer[2] = {weight, 1.0};
    std::int32_t n = 2, mode = 1;
    double marker = kMissing;
    TMAPUL(w(), w(), &head, &marker, &mode, buffer, &n, &status);
    ASSERT_EQ(status, 0);
  }
  const std::int32_t table = cell(entry + 16);
  // 1.5 + 2.0: the case with a missing weight is accepted with status 0 but adds nothing.
  EXPECT_EQ(real(find(table, {})), 3.5);
  TMDETM(w(), w(), &keys, &run);
  EXPECT_EQ(CMNTMO.CELLS, 0);
  EXPECT_EQ(free_cells(), free_before);
  kernel::ErrorCapture capture;
  // Closing reports nothing, which shows that releasing the run freed the entry's table too; a
  // table left over would bring 13904.
  TMCLOS();
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::sort
