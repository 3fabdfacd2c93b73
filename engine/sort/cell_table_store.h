// The keyed cell-table store: tables of cells in the workspace, each cell a
// key of 8-byte words and a fixed number of 8-byte value words, found
// through a hash of the key. Procedure libraries reach it through
// table_exports.cc (zevo/tables.h); the specification runs
// (cell_table_runs.cc) and the accumulation (cell_table_accumulation.cc)
// build on it.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/memory/workspace.h"

namespace zevo::sort {

// A damaged structure or an invalid argument: the message number that the
// exported edge reports (catastrophically) through TMERRO.
struct CellTableError {
  std::int32_t number;
};
[[noreturn]] inline void table_error(std::int32_t number) { throw CellTableError{number}; }

// The service's validity word and node mark.
inline constexpr std::int32_t kTableValid = 32706;
inline constexpr std::int32_t kNodeMark = 32649;
inline constexpr std::int32_t kMaxKeyWords = 100;

// Cells of a CellTableHeader.
enum TableHeader : std::int32_t {
  kKeyLength = 0,    // KL
  kValueWords = 1,   // NV
  kCellCount = 2,
  kValidity = 3,
  kNewestBlock = 4,  // head of the record-block chain
  kLastRecord = 5,
  kLastData = 6,     // D index of the cell data handed out last
  kFreeRecords = 7,  // records left in the newest record block
  kBucketBlock = 8,
  kBucketCount = 9,
  kProbes = 10,      // since the last rebuild
  kLookups = 11,
};
inline constexpr std::int32_t kHeaderCells = 12;
inline constexpr std::int32_t kRecordBlockCells = 32;
inline constexpr std::int32_t kRecordsPerBlock = 10;

// The workspace seen as W (32-bit cells from 1) and D (8-byte elements from
// 1) over one buffer: element k covers cells 2k - 1 and 2k. Every read and
// write goes through memcpy.
class TableSpace {
 public:
  explicit TableSpace(std::int32_t* w) : w_(w), cells_(w) {}

  std::int32_t* w() const { return w_; }
  std::int32_t at(std::int64_t i) const { return cells_.cell(i); }
  void put(std::int64_t i, std::int32_t v) { cells_.set_cell(i, v); }
  void add(std::int64_t i, std::int32_t v) { put(i, at(i) + v); }
  double real(std::int64_t k) const { return cells_.real(k); }
  void put_real(std::int64_t k, double v) { cells_.set_real(k, v); }
  // The first byte of D(k).
  std::byte* element(std::int64_t k) const { return cells_.address(2 * k - 1); }
  std::int32_t* cell_address(std::int64_t i) const { return reinterpret_cast<std::int32_t*>(cells_.address(i)); }

  // True when cells FIRST .. FIRST + COUNT - 1 lie in the workspace's usable
  // area; indexes read from the workspace are checked with it before use.
  bool holds(std::int64_t first, std::int64_t count) const {
    return memory::Workspace(w_).holds(first, count);
  }
  bool holds_reals(std::int64_t first, std::int64_t count) const {
    return first >= 1 && holds(2 * first - 1, 2 * count);
  }

  // Allocation all or nothing (QNOMEM); 0 when short. Cells are units of 4
  // bytes, reals units of 8.
  std::int32_t take_cells(std::int32_t count);
  std::int32_t take_reals(std::int32_t count);
  void release_cells(std::int32_t& index, std::int32_t count);
  void release_reals(std::int32_t& index, std::int32_t count);

 private:
  std::int32_t* w_;
  memory::Cells cells_;
};

// The two usage counters of CMNTMO.
void count_cells(std::int32_t delta);
void count_reals(std::int32_t delta);

// TMOPEN and TMCLOS.
void open_tables();
void close_tables();

// TMVPTR: 0 for a live table, else 13903.
std::int32_t table_status(const TableSpace& s, std::int32_t table);
// Checks a handle and throws 13903 for a bad one.
void check_table(const TableSpace& s, std::int32_t table);

// TMNEWT: the handle, 0 when the workspace is short.
std::int32_t new_table(TableSpace& s, std::int32_t key_length, std::int32_t values);
// TMSTRP and TMFREE (the handle becomes 0).
void strip_table(TableSpace& s, std::int32_t table);
void free_table(TableSpace& s, std::int32_t& table);

// TMKHSH: the 31-bit hash of a key of KL words.
std::int32_t key_hash(const void* key, std::int32_t key_length);

// TMGETV (CREATE true) and TMCGET: the D index of the cell's first value
// word; 0 when absent (TMCGET) or when a new cell found no workspace.
std::int32_t find_cell(TableSpace& s, std::int32_t table, const void* key, bool create, bool& created);
// TMCELL: the next free record, 0 when short.
std::int32_t next_record(TableSpace& s, std::int32_t table);
// TMRORG.
void rebuild_buckets(TableSpace& s, std::int32_t table);
// TMPOIN: -1 for an empty table, 0 when short, else the pointer array.
std::int32_t pointer_array(TableSpace& s, std::int32_t table);
// TMDSCP: the array's length (0 for index 0); the index becomes 0.
std::int32_t release_pointer_array(TableSpace& s, std::int32_t table, std::int32_t& array);
// The length of a pointer array that pointer_array made.
std::int32_t pointer_array_length(const TableSpace& s, std::int32_t array);

}  // namespace zevo::sort
