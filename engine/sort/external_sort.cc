// The external sort of cases (external_sort.h). The work area is laid out
// as the memory plan says: the output block, the case buffer of compact
// records, then either the record slots and index vector of run formation
// or the input blocks, record slots, heap and free-block table of a merge,
// and after the longer of the two the key list and the value map.
#include "engine/sort/external_sort.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/sort/sort_keys.h"
#include "engine/sort/sort_work_file.h"
#include "zevo/notices.h"

namespace zevo::sort {
namespace {

constexpr std::int32_t kCountsDiffer = 2;
constexpr std::int32_t kEmptyRun = 8;
constexpr std::int32_t kTooLittleWork = 11;
// Words a merge needs beyond its slots, so that two record slots and two
// merge ways fit: 2 x 1024 input blocks, 2 heap entries and a free-block
// table of 2 x BPR + 1 entries.
constexpr std::int64_t kTwoWayWords = 2 * kBlockWords + 2 + 1;

struct Plan {
  std::int64_t record = 0;    // RW
  std::int64_t keys = 0;      // KL
  std::int64_t map = 0;       // MW
  std::int64_t blocks = 0;    // BPR
  std::int64_t fixed = 0;
};

Plan plan_for(std::int32_t w, bool compact, std::int32_t nk, const KeyCounts& counts) {
  Plan p;
  p.record = record_words(w, compact, counts.nkv);
  p.keys = 3 * (static_cast<std::int64_t>(std::max(nk, 0)) + 1);
  p.map = compact ? 2 * static_cast<std::int64_t>(counts.nmap) : 0;
  p.blocks = (p.record + 1019) / 1021 + 1;
  p.fixed = kBlockWords + p.keys + (compact ? p.record + p.map : 0);
  return p;
}

std::int64_t least_work(const Plan& p) { return p.fixed + 2 * p.record + 2 * p.blocks + kTwoWayWords; }

std::int32_t capped(std::int64_t words) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(words, std::numeric_limits<std::int32_t>::max()));
}

// The merge's binary min-heap of N entries of IX (0-based): RECORD(entry)
// is the sort record of an entry, BEFORE(a, b) the order of two records.
// The sift takes the smaller child at every level down to a leaf and then
// moves the entry up to its place: half the comparisons of the plain sift,
// and the same heap.
template <typename Record, typename Before>
void sift_down(std::int32_t* ix, std::int32_t from, std::int32_t n, Record record, Before before) {
  const std::int32_t moving = ix[from];
  std::int32_t hole = from;
  for (;;) {
    std::int32_t child = 2 * hole + 1;
    if (child >= n) break;
    // The records two levels down are fetched while this level compares.
    const std::int64_t grandchild = 4 * static_cast<std::int64_t>(hole) + 3;
    if (grandchild + 3 < n)
      for (std::int64_t g = grandchild; g < grandchild + 4; ++g) __builtin_prefetch(record(ix[g]));
    if (child + 1 < n && before(record(ix[child + 1]), record(ix[child]))) ++child;
    ix[hole] = ix[child];
    hole = child;
  }
  const std::int32_t* const moving_record = record(moving);
  while (hole > from) {
    const std::int32_t parent = (hole - 1) / 2;
    if (!before(moving_record, record(ix[parent]))) break;
    ix[hole] = ix[parent];
    hole = parent;
  }
  ix[hole] = moving;
}

template <typename Record, typename Before>
void make_heap(std::int32_t* ix, std::int32_t n, Record record, Before before) {
  for (std::int32_t i = n / 2 - 1; i >= 0; --i) sift_down(ix, i, n, record, before);
}

class Sorter {
 public:
  Sorter(const SortRequest& request, std::int32_t* work, const Plan& plan, std::int32_t slots,
         std::int32_t ways, const KeyCounts& counts)
      : r_(request),
        counts_(counts),
        rw_(static_cast<std::int32_t>(plan.record)),
        nrec_(slots),
        ways_(ways),
        table_size_(ways * static_cast<std::int32_t>(plan.blocks) + 1),
        store_(work, rw_) {
    std::int32_t* at = work + kBlockWords;
    if (r_.compact) {
      case_buffer_ = reinterpret_cast<double*>(at);
      at += rw_;
    }
    slots_ = at;
    index_ = slots_ + static_cast<std::ptrdiff_t>(nrec_) * rw_;
    inputs_ = at;
    merge_slots_ = inputs_ + static_cast<std::ptrdiff_t>(ways_) * kBlockWords;
    heap_ = merge_slots_ + static_cast<std::ptrdiff_t>(ways_) * rw_;
    table_ = heap_ + ways_;
    const std::int64_t formation = static_cast<std::int64_t>(nrec_) * (rw_ + 1);
    const std::int64_t merging = static_cast<std::int64_t>(ways_) * (kBlockWords + rw_ + 1) + table_size_;
    key_list_ = at + std::max(formation, merging);
    map_ = key_list_ + 3 * (std::max(r_.nk, 0) + 1);
  }

  std::int32_t* key_list() { return key_list_; }
  std::int32_t* value_map() { return map_; }

  std::int32_t run(bool& in_order) {
    in_order = r_.check_order;
    if (std::int32_t rc = form_runs(in_order)) return rc;
    if (in_order || !store_.is_open()) return 0;
    return merge();
  }
  void release() { store_.release(); }
  // The work file given up while an exception leaves the sort; a failure of
  // the file layer then changes nothing of what is already under way.
  void release_quietly() noexcept {
    try {
      store_.release();
    } catch (...) {
    }
  }
  std::int32_t cases_read() const { return read_; }
  std::int32_t cases_written() const { return written_; }

 private:
  std::int32_t* slot(std::int32_t s) { return slots_ + static_cast<std::ptrdiff_t>(s - 1) * rw_; }
  std::int32_t* merge_slot(std::int32_t i) { return merge_slots_ + static_cast<std::ptrdiff_t>(i - 1) * rw_; }
  static double* values_of(std::int32_t* record) { return reinterpret_cast<double*>(record + 2); }
  bool before(const std::int32_t* a, const std::int32_t* b) const { return compare_records(a, b, key_list_) < 0; }

  // The next case into RECORD: 0, 1 at the end of the input, or the read
  // routine's error.
  std::int32_t read_case(std::int32_t* record) {
    std::int32_t width = r_.w;
    const std::int32_t rc = r_.read(r_.context, r_.compact ? case_buffer_ : values_of(record), &width);
    if (rc != 0) return rc;
    ++read_;
    if (r_.compact) {
      compact_case(case_buffer_, record, read_, map_, counts_);
    } else {
      record[0] = rw_;
      record[1] = read_;
    }
    return 0;
  }

  // Checks the order of the case just read against the one read before.
  void note_order(const std::int32_t* record, bool& in_order) {
    if (in_order && previous_ && before(record, previous_)) in_order = false;
    previous_ = record;
  }

  std::int32_t emit(std::int32_t* record, bool to_store) {
    if (to_store) return store_.put_record(record);
    std::int32_t width = r_.w;
    double* values = values_of(record);
    if (r_.compact) {
      expand_record(record, case_buffer_, map_, counts_);
      values = case_buffer_;
    }
    if (std::int32_t rc = r_.write(r_.context, values, &width)) return rc;
    ++written_;
    return 0;
  }

  // Replacement selection over a tree of losers: leaf i is record slot
  // i + 1, internal node k (1 .. leaves - 1) holds the leaf that lost the
  // match there, node 0 the winner. A case read that sorts before the one
  // just written belongs to the next run; the run of a slot's record is the
  // top bit of its sequence word (the other bits the sequence number), a
  // slot whose input has ended has length 0. A leaf's way to the winner is
  // known before it is played, so its records are all fetched at once: the
  // records of a large memory mostly lie outside the cache. The spare slot
  // (the last) takes each case read until it is known where it goes.
  static constexpr std::uint32_t kRunBit = 0x80000000u;

  // 0 the run being written, 1 the next one, 2 no record.
  std::int32_t rank(const std::int32_t* record) const {
    if (record[0] == 0) return 2;
    return (static_cast<std::uint32_t>(record[1]) & kRunBit) == run_bit_ ? 0 : 1;
  }
  bool ahead(std::int32_t p, std::int32_t q) {
    const std::int32_t* a = slot(p + 1);
    const std::int32_t* b = slot(q + 1);
    const std::int32_t ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return ra != 2 && before(a, b);
  }
  std::int32_t winner_of(std::int64_t node, std::int32_t leaves) {
    return node >= leaves ? static_cast<std::int32_t>(node - leaves) : index_[node];
  }
  // Node k first holds the winner of its subtree; then, from the top, the
  // loser of its match.
  void build_tree(std::int32_t leaves) {
    for (std::int32_t k = leaves - 1; k >= 1; --k) {
      const std::int32_t x = winner_of(2 * static_cast<std::int64_t>(k), leaves);
      const std::int32_t y = winner_of(2 * static_cast<std::int64_t>(k) + 1, leaves);
      index_[k] = ahead(y, x) ? y : x;
    }
    index_[0] = leaves > 1 ? index_[1] : 0;
    for (std::int32_t k = 1; k < leaves; ++k) {
      const std::int32_t x = winner_of(2 * static_cast<std::int64_t>(k), leaves);
      const std::int32_t y = winner_of(2 * static_cast<std::int64_t>(k) + 1, leaves);
      index_[k] = index_[k] == x ? y : x;
    }
  }
  // Plays LEAF, whose record changed, up to the top.
  void replay(std::int32_t leaf, std::int32_t leaves) {
    for (std::int64_t k = (static_cast<std::int64_t>(leaf) + leaves) / 2; k >= 1; k /= 2)
      __builtin_prefetch(slot(index_[k] + 1));
    std::int32_t current = leaf;
    for (std::int64_t k = (static_cast<std::int64_t>(leaf) + leaves) / 2; k >= 1; k /= 2)
      if (ahead(index_[k], current)) std::swap(index_[k], current);
    index_[0] = current;
  }

  std::int32_t form_runs(bool& in_order) {
    bool ended = false;
    std::int32_t leaves = 0;
    while (leaves < nrec_ - 1) {
      std::int32_t* record = slot(leaves + 1);
      const std::int32_t rc = read_case(record);
      if (rc == kRunEnded) {
        ended = true;
        break;
      }
      if (rc != 0) return rc;
      note_order(record, in_order);
      ++leaves;
    }
    const bool to_store = !ended;
    if (to_store)
      if (std::int32_t rc = store_.open_for_runs()) return rc;
    if (leaves == 0) return 0;
    std::int32_t* const spare = slot(nrec_);
    run_bit_ = 0;
    build_tree(leaves);
    bool run_open = false;
    for (;;) {
      const std::int32_t leaf = index_[0];
      std::int32_t* record = slot(leaf + 1);
      const std::int32_t r = rank(record);
      if (r != 0) {
        // The run is complete; every record left belongs to the next, which
        // keeps the tree's order.
        if (to_store && run_open) {
          if (std::int32_t rc = store_.end_run()) return rc;
          ++runs_;
        }
        run_open = false;
        if (r == 2) return 0;
        run_bit_ ^= kRunBit;
        continue;
      }
      record[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(record[1]) & ~kRunBit);
      if (std::int32_t rc = emit(record, to_store)) return rc;
      run_open = true;
      if (!ended) {
        const std::int32_t rc = read_case(spare);
        if (rc == kRunEnded)
          ended = true;
        else if (rc != 0)
          return rc;
      }
      if (!ended) {
        note_order(spare, in_order);
        const bool next_run = before(spare, record);
        std::memcpy(record, spare, static_cast<std::size_t>(spare[0]) * 4);
        previous_ = record;
        if (next_run ^ (run_bit_ != 0)) record[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(record[1]) | kRunBit);
      } else {
        record[0] = 0;
      }
      replay(leaf, leaves);
    }
  }

  std::int32_t merge() {
    if (std::int32_t rc = store_.start_merge(inputs_, table_, table_size_)) return rc;
    std::int32_t remaining = runs_;
    auto record = [this](std::int32_t p) { return merge_slot(p); };
    auto less = [this](const std::int32_t* a, const std::int32_t* b) { return before(a, b); };
    for (;;) {
      const bool final = remaining <= ways_;
      const std::int32_t k = std::min(remaining, ways_);
      store_.reset_progress();
      for (std::int32_t i = 1; i <= k; ++i)
        if (std::int32_t rc = store_.open_run(i, final)) return rc;
      for (std::int32_t i = 1; i <= k; ++i) {
        const std::int32_t rc = store_.next_record(i, merge_slot(i), final);
        if (rc == kRunEnded) return kEmptyRun;
        if (rc != 0) return rc;
        heap_[i - 1] = i;
      }
      std::int32_t heap = k;
      make_heap(heap_, heap, record, less);
      while (heap > 0) {
        const std::int32_t top = heap_[0];
        if (std::int32_t rc = emit(merge_slot(top), !final)) return rc;
        const std::int32_t rc = store_.next_record(top, merge_slot(top), final);
        if (rc == kRunEnded) {
          heap_[0] = heap_[heap - 1];
          --heap;
        } else if (rc != 0) {
          return rc;
        }
        if (heap > 0) sift_down(heap_, 0, heap, record, less);
      }
      if (!final) {
        if (std::int32_t rc = store_.end_run()) return rc;
        ++runs_;
        remaining -= k - 1;
      }
      std::int32_t done = -1;
      CASCTR(&done);
      if (final) return 0;
    }
  }

  const SortRequest& r_;
  KeyCounts counts_;
  std::int32_t rw_;
  std::int32_t nrec_;
  std::int32_t ways_;
  std::int32_t table_size_;
  RunStore store_;
  double* case_buffer_ = nullptr;
  std::int32_t* slots_ = nullptr;
  std::int32_t* index_ = nullptr;
  std::int32_t* inputs_ = nullptr;
  std::int32_t* merge_slots_ = nullptr;
  std::int32_t* heap_ = nullptr;
  std::int32_t* table_ = nullptr;
  std::int32_t* key_list_ = nullptr;
  std::int32_t* map_ = nullptr;
  const std::int32_t* previous_ = nullptr;
  std::uint32_t run_bit_ = 0;
  std::int32_t read_ = 0;
  std::int32_t written_ = 0;
  std::int32_t runs_ = 0;
};

}  // namespace

std::int32_t sort_cases(const SortRequest& request, bool& in_order) {
  in_order = false;
  if (request.w < 1) return kInvalidKeys;
  KeyCounts counts;
  if (std::int32_t rc =
          build_key_list(request.nk, request.keys, nullptr, nullptr, counts, request.w, request.compact, false))
    return rc;
  // Record slots hold doubles: an area lent off an 8-byte boundary starts
  // one word later.
  std::int32_t* work = request.work;
  std::int64_t size = request.work_size;
  if (reinterpret_cast<std::uintptr_t>(work) % 8 != 0) {
    ++work;
    --size;
  }
  const Plan plan = plan_for(request.w, request.compact, request.nk, counts);
  const std::int64_t available = size - plan.fixed;
  const std::int64_t slots = available > 0 ? available / (plan.record + 1) : 0;
  const std::int64_t ways =
      available > 0 ? std::min<std::int64_t>(kMaxMergeWays, (available - 1) / (plan.record + plan.blocks + 1025)) : 0;
  if (slots < 2 || ways < 2 || !request.read || !request.write || !work) return kTooLittleWork;
  Sorter sorter(request, work, plan, static_cast<std::int32_t>(slots), static_cast<std::int32_t>(ways), counts);
  build_key_list(request.nk, request.keys, sorter.key_list(), sorter.value_map(), counts, request.w,
                 request.compact, true);
  std::int32_t rc = 0;
  try {
    rc = sorter.run(in_order);
  } catch (...) {
    sorter.release_quietly();
    in_order = false;
    throw;
  }
  sorter.release();
  if (rc != 0) {
    in_order = false;
    return rc;
  }
  if (!in_order && sorter.cases_written() != sorter.cases_read()) return kCountsDiffer;
  return 0;
}

SortMemory sort_memory(std::int32_t w, bool compact, std::int32_t nk, const std::int32_t* keys,
                       std::int32_t& cases) {
  KeyCounts counts;
  if (build_key_list(nk, keys, nullptr, nullptr, counts, w, compact, false) != 0) {
    counts.nmap = 2 * std::max(nk, 0) + 1;
    counts.nkv = std::max(nk, 0);
  }
  const Plan plan = plan_for(w, compact, nk, counts);
  SortMemory memory;
  memory.minimum = capped(least_work(plan));
  if (cases <= 0) {
    cases = std::numeric_limits<std::int32_t>::max();
    memory.full = -1;
    return memory;
  }
  memory.full = capped(plan.fixed + std::max((plan.record + 1) * (static_cast<std::int64_t>(cases) + 2),
                                             least_work(plan) - plan.fixed));
  return memory;
}

}  // namespace zevo::sort
