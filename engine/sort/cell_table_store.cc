// The keyed cell-table store: creating, emptying and freeing tables, the
// validity check of handles, and the lookup that finds or makes the cell of
// a key (a hash chain per bucket, the buckets rebuilt as the table grows).
// The layouts and the growth rule are those a procedure library relies on:
// a 12-cell header, record blocks of ten records, data blocks of ten cells.
#include "engine/sort/cell_table_store.h"

#include <algorithm>
#include <climits>

#include "engine/blocks/table_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/distributions.h"
#include "zevo/workspace.h"

namespace zevo::sort {
namespace {

// Clamps a 64-bit product to the 32-bit range, so that three times 800,000,000 cells gives
// 2,147,483,647 and not a wrapped negative number.
std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// UNIT is the item size in bytes, 4 for cells and 8 for reals. Index 0 stands for "nothing taken",
// both for a count below 1 and when QNOMEM reports a failure, and the callers test for it.
std::int32_t take(std::int32_t* w, std::int32_t unit, std::int32_t count) {
  std::int32_t index = 0;
  std::int32_t elsize = unit;
  if (count <= 0) return 0;
  if (QNOMEM(&index, &unit, &count, &elsize, w)) return 0;
  return index;
}

// COUNT must be the number the block was taken with. INDEX goes to FREMEM by address, so callers
// pass a variable of their own.
void release(std::int32_t* w, std::int32_t unit, std::int32_t& index, std::int32_t count) {
  std::int32_t elsize = unit;
  FREMEM(&index, &unit, &elsize, &count, w);
}

}  // namespace

std::int32_t TableSpace::take_cells(std::int32_t count) { return take(w_, 4, count); }
std::int32_t TableSpace::take_reals(std::int32_t count) { return take(w_, 8, count); }
void TableSpace::release_cells(std::int32_t& index, std::int32_t count) { release(w_, 4, index, count); }
void TableSpace::release_reals(std::int32_t& index, std::int32_t count) { release(w_, 8, index, count); }

// The two counters are kept by hand beside the takes and releases, because take_cells and
// release_cells do not touch them. A path that changes table storage without the matching call
// here unbalances the test in close_tables.
void count_cells(std::int32_t delta) { CMNTMO.CELLS += delta; }
void count_reals(std::int32_t delta) { CMNTMO.ELEMS += delta; }

// Resets the counters, so a table made before this call and freed after it would drive them below
// zero.
void open_tables() {
  CMNTMO.CELLS = 0;
  CMNTMO.ELEMS = 0;
}

// Storage still counted here, or released more often than counted, is reported as 13904.
void close_tables() {
  if (CMNTMO.CELLS != 0 || CMNTMO.ELEMS != 0) kernel::report_error(13904, 1, 2);
}

// A key length of 0 is accepted as long as there are value words, and the reverse. The table
// starts with one bucket and no record block; zero free records make the first new cell take a
// block.
std::int32_t new_table(TableSpace& s, std::int32_t key_length, std::int32_t values) {
  if (key_length < 0) table_error(13901);
  if (values < 0) table_error(13902);
  if (static_cast<std::int64_t>(key_length) + values <= 0) table_error(13918);
  std::int32_t header = s.take_cells(kHeaderCells);
  std::int32_t bucket = header ? s.take_cells(1) : 0;
  if (bucket == 0) {
    // Without its bucket the header is given back, and nothing has been counted yet.
    if (header) s.release_cells(header, kHeaderCells);
    return 0;
  }
  s.put(header + kKeyLength, key_length);
  s.put(header + kValueWords, values);
  s.put(header + kCellCount, 0);
  s.put(header + kValidity, kTableValid);
  s.put(header + kNewestBlock, 0);
  s.put(header + kLastRecord, 0);
  s.put(header + kLastData, 0);
  s.put(header + kFreeRecords, 0);
  s.put(header + kBucketBlock, bucket);
  s.put(header + kBucketCount, 1);
  s.put(header + kProbes, 0);
  s.put(header + kLookups, 0);
  s.put(bucket, 0);
  count_cells(kHeaderCells + 1);
  return header;
}

// Empties the table but keeps its header and its bucket array at the size it has grown to. Record
// blocks are walked from the newest through the link in their first cell; the second cell holds
// the index of their data block.
void strip_table(TableSpace& s, std::int32_t table) {
  check_table(s, table);
  const std::int32_t n = s.at(table + kKeyLength) + s.at(table + kValueWords);
  std::int32_t block = s.at(table + kNewestBlock);
  while (block != 0) {
    if (!s.holds(block, kRecordBlockCells)) table_error(13903);
    std::int32_t data = s.at(block + 1);
    s.release_reals(data, kRecordsPerBlock * n);
    count_reals(-kRecordsPerBlock * n);
    // The link is read before the block that holds it is released.
    const std::int32_t previous = s.at(block);
    s.release_cells(block, kRecordBlockCells);
    count_cells(-kRecordBlockCells);
    block = previous;
  }
  const std::int32_t buckets = s.at(table + kBucketBlock), b = s.at(table + kBucketCount);
  for (std::int32_t k = 0; k < b; ++k) s.put(buckets + k, 0);
  // The last record and last data cells may stay stale: with no free records, next_record takes a
  // new block and sets both.
  for (TableHeader c : {kCellCount, kNewestBlock, kFreeRecords, kProbes, kLookups}) s.put(table + c, 0);
}

void free_table(TableSpace& s, std::int32_t& table) {
  strip_table(s, table);
  std::int32_t buckets = s.at(table + kBucketBlock);
  const std::int32_t b = s.at(table + kBucketCount);
  s.release_cells(buckets, b);
  count_cells(-b);
  // A released header must not pass the validity check of a stale handle.
  s.put(table + kValidity, 0);
  s.release_cells(table, kHeaderCells);
  count_cells(-kHeaderCells);
}

// Hands out the next unused record and moves kLastData to its data. A block has two leading cells,
// then three cells per record: chain link, data index, hash. With the block at 100 and n = 5, the
// first record is 102, the second 105, its data 5 reals further on.
std::int32_t next_record(TableSpace& s, std::int32_t table) {
  const std::int32_t n = s.at(table + kKeyLength) + s.at(table + kValueWords);
  std::int32_t record;
  if (s.at(table + kFreeRecords) > 0) {
    s.add(table + kFreeRecords, -1);
    s.add(table + kLastData, n);
    record = s.at(table + kLastRecord) + 3;
    s.put(table + kLastRecord, record);
  } else {
    // The data block's size must fit 32 bits; a wider cell is treated like a short workspace.
    if (static_cast<std::int64_t>(kRecordsPerBlock) * n > INT32_MAX) return 0;
    std::int32_t data = s.take_reals(kRecordsPerBlock * n);
    std::int32_t block = data ? s.take_cells(kRecordBlockCells) : 0;
    if (block == 0) {
      if (data) s.release_reals(data, kRecordsPerBlock * n);
      return 0;
    }
    count_cells(kRecordBlockCells);
    count_reals(kRecordsPerBlock * n);
    s.put(block + 1, data);
    s.put(block, s.at(table + kNewestBlock));
    s.put(table + kNewestBlock, block);
    record = block + 2;
    s.put(table + kLastRecord, record);
    s.put(table + kLastData, data);
    // The first record of the new block is handed out at once, which leaves nine.
    s.put(table + kFreeRecords, kRecordsPerBlock - 1);
  }
  s.add(table + kCellCount, 1);
  return record;
}

std::int32_t find_cell(TableSpace& s, std::int32_t table, const void* key, bool create, bool& created) {
  check_table(s, table);
  return find_cell_in_checked(s, table, key, create, created);
}

// Puts the new record at the head of its bucket's chain. Only the key words are copied; the value
// words are not set here. The full hash is kept so that rebuild_buckets can place the record
// without reading its key.
std::int32_t link_new_cell(TableSpace& s, std::int32_t table, std::int32_t bucket, const void* key,
                           std::int32_t hash) {
  const std::int32_t record = next_record(s, table);
  if (record == 0) return 0;
  const std::int32_t data = s.at(table + kLastData);
  s.put(record + 1, data);
  const std::int32_t kl = s.at(table + kKeyLength);
  if (kl) std::memcpy(s.element(data), key, 8 * static_cast<std::size_t>(kl));
  s.put(record, s.at(bucket));
  s.put(bucket, record);
  s.put(record + 2, hash);
  return record;
}

// Moves every record into a larger or smaller bucket array by relinking it; records and data stay
// where they are, so their indexes remain valid. With 40 cells BIGPRM is asked with 120.
void rebuild_buckets(TableSpace& s, std::int32_t table) {
  const std::int32_t b = s.at(table + kBucketCount);
  const std::int32_t wanted = saturate(3 * static_cast<std::int64_t>(s.at(table + kCellCount)));
  const std::int32_t nb = BIGPRM(&wanted);
  // If no array can be had, the old buckets stay in use and the table still works, with longer
  // chains.
  std::int32_t fresh = nb > 0 ? s.take_cells(nb) : 0;
  if (fresh == 0) {
    // Postpones the next attempt.
    s.put(table + kLookups, saturate(10 * static_cast<std::int64_t>(s.at(table + kLookups))));
    s.put(table + kProbes, 0);
    return;
  }
  for (std::int32_t k = 0; k < nb; ++k) s.put(fresh + k, 0);
  count_cells(nb - b);
  std::int32_t old = s.at(table + kBucketBlock);
  for (std::int32_t k = 0; k < b; ++k) {
    std::int32_t record = s.at(old + k);
    while (record != 0) {
      // The link is saved first, since the record is about to be linked into its new chain.
      const std::int32_t next = s.at(record);
      const std::int32_t o = s.at(record + 2) % nb;
      s.put(record, s.at(fresh + o));
      s.put(fresh + o, record);
      record = next;
    }
  }
  s.put(table + kProbes, 0);
  s.put(table + kLookups, 0);
  s.release_cells(old, b);
  s.put(table + kBucketBlock, fresh);
  s.put(table + kBucketCount, nb);
}

// The array keeps its length in the cell before its first pointer, so that
// its release and its readers use the length it was made with even when
// the table grew since.
std::int32_t pointer_array(TableSpace& s, std::int32_t table) {
  // Returns -1 for an empty table and 0 for a short workspace, so callers can tell them apart. The
  // pointers are data indexes in bucket order, not in key order.
  check_table(s, table);
  const std::int32_t n = s.at(table + kCellCount);
  if (n == 0) return -1;
  // The length cell makes n + 1 cells, which would overflow here.
  if (n == INT32_MAX) return 0;
  const std::int32_t block = s.take_cells(n + 1);
  if (block == 0) return 0;
  count_cells(n + 1);
  s.put(block, n);
  const std::int32_t array = block + 1;
  std::int32_t k = 0;
  const std::int32_t buckets = s.at(table + kBucketBlock), b = s.at(table + kBucketCount);
  for (std::int32_t o = 0; o < b; ++o) {
    for (std::int32_t record = s.at(buckets + o); record != 0 && k < n; record = s.at(record))
      s.put(array + k++, s.at(record + 1));
  }
  return array;
}

// The length cell lies before the array, so an index below 2 cannot be one. The length and the
// whole extent are checked before a caller relies on them.
std::int32_t pointer_array_length(const TableSpace& s, std::int32_t array) {
  if (array < 2 || !s.holds(array - 1, 1)) table_error(13913);
  const std::int32_t n = s.at(array - 1);
  if (n < 1 || !s.holds(array, n)) table_error(13913);
  return n;
}

// Returns the number of pointers released, 0 when there was no array, and clears the caller's
// index. For 25 pointers, 26 cells go back.
std::int32_t release_pointer_array(TableSpace& s, std::int32_t table, std::int32_t& array) {
  check_table(s, table);
  if (array == 0) return 0;
  const std::int32_t n = pointer_array_length(s, array);
  std::int32_t block = array - 1;
  s.release_cells(block, n + 1);
  count_cells(-(n + 1));
  array = 0;
  return n;
}

}  // namespace zevo::sort
