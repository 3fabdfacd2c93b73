// The keyed cell-table store: tables of cells in the workspace, each cell a
// key of 8-byte words and a fixed number of 8-byte value words, found
// through a hash of the key. Procedure libraries reach it through
// table_exports.cc (zevo/tables.h); the specification runs
// (cell_table_runs.cc) and the accumulation (cell_table_accumulation.cc)
// build on it.
#pragma once

#include <climits>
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
  // The usable area is fixed once the workspace is made, so it is read
  // once here rather than at every check.
  explicit TableSpace(std::int32_t* w)
      : w_(w), cells_(w), first_(memory::Workspace(w).first_usable()), last_(memory::Workspace(w).last_usable()) {}

  std::int32_t* w() const { return w_; }
  std::int32_t at(std::int64_t i) const { return cells_.cell(i); }
  void put(std::int64_t i, std::int32_t v) { cells_.set_cell(i, v); }
  void add(std::int64_t i, std::int32_t v) { put(i, at(i) + v); }
  double real(std::int64_t k) const { return cells_.real(k); }
  void put_real(std::int64_t k, double v) { cells_.set_real(k, v); }
  // The first byte of D(k).
  std::byte* element(std::int64_t k) const { return cells_.address(2 * k - 1); }
  // The first byte of W(i).
  std::byte* element_cells(std::int64_t i) const { return cells_.address(i); }
  std::int32_t* cell_address(std::int64_t i) const { return reinterpret_cast<std::int32_t*>(cells_.address(i)); }

  // True when cells FIRST .. FIRST + COUNT - 1 lie in the workspace's usable
  // area; indexes read from the workspace are checked with it before use.
  bool holds(std::int64_t first, std::int64_t count) const {
    return count >= 0 && first >= first_ && first + count - 1 <= last_;
  }
  // The most nodes of a list the usable area can hold at distinct cells: a
  // walk that goes on longer has come back to a node it passed.
  std::int64_t most_nodes() const { return last_ - first_ + 1; }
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
  std::int64_t first_, last_;
};

// The two usage counters of CMNTMO.
void count_cells(std::int32_t delta);
void count_reals(std::int32_t delta);

// TMOPEN and TMCLOS.
void open_tables();
void close_tables();

// TMVPTR: 0 for a live table, else 13903. Besides the validity word, the
// header must describe blocks inside the workspace, so that a damaged
// header is refused before anything is read through it. In line, as every
// case checks each of its tables.
inline std::int32_t table_status(const TableSpace& s, std::int32_t table) {
  if (table <= 0 || !s.holds(table, kHeaderCells)) return 13903;
  const std::byte* const header = s.element_cells(table);
  auto at = [header](std::int32_t k) {
    std::int32_t v;
    std::memcpy(&v, header + 4 * k, 4);
    return v;
  };
  if (at(kValidity) != kTableValid) return 13903;
  const std::int32_t kl = at(kKeyLength), nv = at(kValueWords), buckets = at(kBucketCount);
  if (kl < 0 || nv < 0 || kl + nv < 1 || buckets < 1 || !s.holds(at(kBucketBlock), buckets)) return 13903;
  return 0;
}
// Checks a handle and throws 13903 for a bad one.
inline void check_table(const TableSpace& s, std::int32_t table) {
  if (table_status(s, table) != 0) [[unlikely]]
    table_error(13903);
}

// TMNEWT: the handle, 0 when the workspace is short.
std::int32_t new_table(TableSpace& s, std::int32_t key_length, std::int32_t values);
// TMSTRP and TMFREE (the handle becomes 0).
void strip_table(TableSpace& s, std::int32_t table);
void free_table(TableSpace& s, std::int32_t& table);


// TMGETV (CREATE true) and TMCGET: the D index of the cell's first value
// word; 0 when absent (TMCGET) or when a new cell found no workspace.
std::int32_t find_cell(TableSpace& s, std::int32_t table, const void* key, bool create, bool& created);
// A new cell for KEY at the head of the chain of BUCKET: its record, 0
// when short (nothing changed).
std::int32_t link_new_cell(TableSpace& s, std::int32_t table, std::int32_t bucket, const void* key, std::int32_t hash);
// TMCELL: the next free record, 0 when short.
std::int32_t next_record(TableSpace& s, std::int32_t table);
// TMRORG.
void rebuild_buckets(TableSpace& s, std::int32_t table);

// TMKHSH: the 31-bit hash of a key of KL words: SYSHSH's fold over the
// key's 32-bit words, in line because it runs once per case and table (a
// key is whole words, so no tail).
inline std::int32_t key_hash(const void* key, std::int32_t key_length) {
  std::uint32_t hash = 0;
  const auto* bytes = static_cast<const unsigned char*>(key);
  for (std::int32_t k = 0; k < 2 * key_length; ++k) {
    std::uint32_t word;
    std::memcpy(&word, bytes + 4 * k, 4);
    hash = (((hash << 11) | (hash >> 21)) ^ word) & 0x7FFFFFFFu;
  }
  return static_cast<std::int32_t>(hash);
}

// KL 8-byte words compared as bytes (so -0 and +0, or two NaNs, are told
// apart or matched exactly as their bytes are).
inline bool same_key(const std::byte* stored, const void* key, std::int32_t kl) {
  const auto* wanted = static_cast<const std::byte*>(key);
  for (std::int32_t k = 0; k < kl; ++k) {
    std::uint64_t a, b;
    std::memcpy(&a, stored + 8 * k, 8);
    std::memcpy(&b, wanted + 8 * k, 8);
    if (a != b) return false;
  }
  return true;
}

// The probe statistics stop at the largest count rather than wrapping.
inline std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

// Cell K and 8-byte word J from the byte P of a block's first cell: one
// load at a fixed offset, where a workspace index would be converted and
// scaled at every read.
inline std::int32_t cell_in(const std::byte* p, std::int32_t k) {
  std::int32_t v;
  std::memcpy(&v, p + 4 * static_cast<std::ptrdiff_t>(k), 4);
  return v;
}
inline void set_cell_in(std::byte* p, std::int32_t k, std::int32_t v) {
  std::memcpy(p + 4 * static_cast<std::ptrdiff_t>(k), &v, 4);
}
inline double real_in(const std::byte* p, std::int32_t j) {
  double v;
  std::memcpy(&v, p + 8 * static_cast<std::ptrdiff_t>(j), 8);
  return v;
}
inline void set_real_in(std::byte* p, std::int32_t j, double v) {
  std::memcpy(p + 8 * static_cast<std::ptrdiff_t>(j), &v, 8);
}

// The lookup of find_cell in a table its caller has checked already; in
// line, as the accumulation of every case runs it for each table.
inline std::int32_t find_cell_in_checked(TableSpace& space, std::int32_t table, const void* key, bool create,
                                         bool& created) {
  // A copy whose address stays here, so that the stores into the workspace
  // do not make the compiler read the view again after each one.
  TableSpace s = space;
  std::byte* const header = s.element_cells(table);
  const std::int32_t kl = cell_in(header, kKeyLength);
  const std::int32_t b = cell_in(header, kBucketCount);
  std::int32_t hash = 0, offset = 0;
  if (kl != 0) {
    hash = key_hash(key, kl);
    if (b != 1) offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) % static_cast<std::uint32_t>(b));
  }
  const std::int32_t bucket = cell_in(header, kBucketBlock) + offset;
  created = false;
  std::int32_t probes = 0;
  std::int32_t record = s.at(bucket);
  std::int32_t data = 0;
  while (record != 0) {
    ++probes;
    const std::byte* const r = s.element_cells(record);
    data = cell_in(r, 1);
    if (cell_in(r, 2) == hash && same_key(s.element(data), key, kl)) break;
    record = cell_in(r, 0);
  }
  if (record == 0) {
    if (!create) return 0;
    created = true;
    record = link_new_cell(space, table, bucket, key, hash);
    if (record == 0) return 0;
    data = s.at(record + 1);
    ++probes;
  }
  const std::int32_t value_index = data + kl;
  // With one bucket the chain may reach six records before a rebuild is
  // tried.
  if (b == 1) probes -= 3;
  const std::int32_t total = saturating_add(cell_in(header, kProbes), probes);
  const std::int32_t lookups = saturating_add(cell_in(header, kLookups), 1);
  set_cell_in(header, kProbes, total);
  set_cell_in(header, kLookups, lookups);
  if (probes >= 3 && 2 * static_cast<std::int64_t>(total) > 3 * static_cast<std::int64_t>(lookups) &&
      cell_in(header, kCellCount) > b)
    rebuild_buckets(space, table);
  return value_index;
}

// TMPOIN: -1 for an empty table, 0 when short, else the pointer array.
std::int32_t pointer_array(TableSpace& s, std::int32_t table);
// TMDSCP: the array's length (0 for index 0); the index becomes 0.
std::int32_t release_pointer_array(TableSpace& s, std::int32_t table, std::int32_t& array);
// The length of a pointer array that pointer_array made.
std::int32_t pointer_array_length(const TableSpace& s, std::int32_t array);

}  // namespace zevo::sort
