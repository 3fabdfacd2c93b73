// The missing-value tests over the private copy of the active control block.
//
// The copy keeps positions, never addresses: the header and extension cells
// as they were when it was taken, and the extension's position. The pool of
// missing values is moved when it grows, so every call reads the pool's
// position and count afresh from that extension; slot numbers stay valid
// across a move because a grown pool keeps its values in their slots.
#include "engine/dictionary/missing_values.h"

#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::dict {

std::int32_t pass_extension = 0;

namespace {

constexpr std::int32_t kNoDictionary = 422;
constexpr std::int32_t kBadEntry = 423;

struct PassCopy {
  double sysmis = 0.0;
  blocks::CmnIcb icb{};
  bool valid = false;
};

PassCopy copy;

void expose_pass_copy() { pass_extension = copy.valid ? copy.icb.EXTENS : 0; }

void report(std::int32_t number) { kernel::report_error(number, 2, 5); }

bool is_sysmis(const double& x, const double& sysmis) { return std::memcmp(&x, &sysmis, 8) == 0; }

// The pool's position and count, read again from the extension the copy
// names; false when the extension no longer lies in the workspace.
[[gnu::always_inline]] inline bool refresh_pool(Workspace w) {
  const std::int32_t ext = copy.icb.EXTENS;
  if (!w.holds(ext, kExtensionCells)) return false;
  copy.icb.MVPOOL = w.cell(ext);
  copy.icb.MVCAP = w.cell(ext + 2);
  copy.icb.MVUSED = w.cell(ext + 3);
  return true;
}

// Ready for a test: a fresh copy outside a pass, the pool refreshed inside
// one; 0 or 422. Inlined: the executor's loads of the case vector's values
// test every value through here.
[[gnu::always_inline]] inline std::int32_t prepare(Workspace w) {
  if (!copy.valid) return take_copy(w);
  return refresh_pool(w) ? 0 : kNoDictionary;
}

// The block walk, kept between the numbers of a list: a higher number walks
// on from the current block, a lower one starts again at the first.
struct Walker {
  std::int32_t block = 0;   // current block, 0 before the first step
  std::int32_t before = 0;  // last entry number held by the blocks before it

  // First cell of entry N (1 <= N <= entries of the copy); 0 when the chain
  // does not hold it inside the workspace.
  std::int32_t find(Workspace w, std::int32_t n) {
    if (block == 0 || n <= before) {
      block = copy.icb.FIRSTB;
      before = 0;
    }
    std::int64_t steps = 0;
    while (block != 0 && w.holds(block, 3) && ++steps <= w.usable_cells()) {
      const std::int32_t last = w.cell(block + 1);
      if (last >= n) {
        const std::int64_t p = static_cast<std::int64_t>(block) + 3 + std::int64_t{kEntryCells} * (n - before - 1);
        if (n <= before || !w.holds(p, kEntryCells)) break;
        return static_cast<std::int32_t>(p);
      }
      if (last < before) break;  // numbers must rise along the chain
      before = last;
      block = w.cell(block);
    }
    block = 0;
    before = 0;
    return 0;
  }
};

// The pool value in SLOT; false when the slot is not in the pool.
bool pool_value(Workspace w, std::int32_t slot, unsigned char (&out)[8]) {
  if (slot < 1 || slot > copy.icb.MVUSED) return false;
  const std::int64_t element = static_cast<std::int64_t>(copy.icb.MVPOOL) + slot - 1;
  if (!w.holds((element - 1) * 2 + 1, 2)) return false;
  std::memcpy(out, w.address((element - 1) * 2 + 1), 8);
  return true;
}

double as_double(const unsigned char (&b)[8]) {
  double d;
  std::memcpy(&d, b, 8);
  return d;
}

// The user-missing test of X against entry N; ERR gets 422 when the entry
// or its pool slots lie outside the dictionary's structures.
bool user_missing(Workspace w, Walker& walker, const double& x, std::int32_t n, std::int32_t& err) {
  const std::int32_t p = walker.find(w, n);
  if (p == 0) {
    err = kNoDictionary;
    return false;
  }
  const std::int32_t code = w.cell(p + 6) - 4;
  if (code == 0) return false;
  if (code == -1) return true;
  if (code < -3 || code > 3) {
    err = kNoDictionary;
    return false;
  }
  const int count = code > 0 ? code : -code;
  unsigned char v[3][8];
  for (int k = 0; k < count; ++k)
    if (!pool_value(w, w.cell(p + 7 + k), v[k])) {
      err = kNoDictionary;
      return false;
    }
  const bool string = w.cell(p + 10) != 0;
  auto equal = [&](int k) {
    if (string) return std::memcmp(&x, v[k], 8) == 0;
    return x == as_double(v[k]);
  };
  auto in_range = [&] {
    if (string) return kernel::collate_values(v[0], &x) <= 0 && kernel::collate_values(&x, v[1]) <= 0;
    return as_double(v[0]) <= x && x <= as_double(v[1]);
  };
  if (code > 0) {
    for (int k = 0; k < code; ++k)
      if (equal(k)) return true;
    return false;
  }
  return (code == -3 && equal(2)) || in_range();
}

// The list routines' walk: the copy prepared, calls MISSING (i, is missing)
// for each of the N variables of LIST until it returns false. An error ends
// the walk and is reported: the copy's, 423 for a number outside the
// dictionary, 422 for a damaged entry. N <= 0 walks nothing.
template <typename F>
void walk_list(Workspace w, const double* values, std::int32_t n, const std::int32_t* list, bool sys_only,
               F&& missing) {
  std::int32_t err = prepare(w);
  const bool s = sys_only || copy.icb.MVUSED <= 0;
  Walker walker;
  for (std::int32_t i = 0; err == 0 && i < n; ++i) {
    const std::int32_t v = list[i];
    if (v < 1 || v > copy.icb.NVDIC) {
      err = kBadEntry;
      break;
    }
    const double& x = values[v - 1];
    bool is_missing = is_sysmis(x, copy.sysmis);
    if (!is_missing && !s) {
      is_missing = user_missing(w, walker, x, v, err);
      if (err != 0) break;
    }
    if (!missing(i, is_missing)) break;
  }
  if (err != 0) report(err);
}

}  // namespace

std::int32_t take_copy(Workspace w) {
  copy.sysmis = CMNGLB.SYSMIS;
  const std::int32_t h = CMNDIC.HANDLE;
  if (h <= 0 || !w.holds(h, kHeaderCells)) return kNoDictionary;
  const std::int32_t ext = w.cell(h + 1);
  if (!w.holds(ext, kExtensionCells)) return kNoDictionary;
  std::int32_t all[kHeaderCells + kExtensionCells];
  for (int i = 0; i < kHeaderCells; ++i) all[i] = w.cell(h + i);
  for (int i = 0; i < kExtensionCells; ++i) all[kHeaderCells + i] = w.cell(ext + i);
  std::memcpy(&copy.icb, all, sizeof all);
  expose_pass_copy();
  return copy.icb.DICID == blocks::kDictionaryId ? 0 : kNoDictionary;
}

void begin_pass(Workspace w) {
  copy.valid = take_copy(w) == 0;
  expose_pass_copy();
  if (!copy.valid) report(kNoDictionary);
}

void end_pass() {
  copy.valid = false;
  expose_pass_copy();
}

bool value_missing(Workspace w, const double& value, std::int32_t n, bool sys_only) {
  if (is_sysmis(value, CMNGLB.SYSMIS)) return true;
  if (sys_only) return false;
  std::int32_t err = prepare(w);
  bool result = false;
  if (err == 0 && copy.icb.MVUSED > 0) {
    if (n < 1 || n > copy.icb.NVDIC) {
      err = kBadEntry;
    } else {
      Walker walker;
      result = user_missing(w, walker, value, n, err);
    }
  }
  if (err != 0) report(err);
  return err == 0 && result;
}

bool any_missing(Workspace w, const double* values, std::int32_t n, const std::int32_t* list, bool sys_only) {
  bool found = false;
  walk_list(w, values, n, list, sys_only, [&](std::int32_t, bool missing) {
    found = missing;
    return !missing;
  });
  return found;
}

std::int32_t count_missing(Workspace w, const double* values, std::int32_t n, const std::int32_t* list,
                           bool sys_only) {
  std::int32_t count = 0;
  walk_list(w, values, n, list, sys_only, [&](std::int32_t, bool missing) {
    count += missing ? 1 : 0;
    return true;
  });
  return count;
}

std::int32_t copy_missing(Workspace w, const double* values, double* out, std::int32_t n,
                          const std::int32_t* list, bool sys_only) {
  std::int32_t count = 0;
  walk_list(w, values, n, list, sys_only, [&](std::int32_t i, bool missing) {
    out[i] = missing ? copy.sysmis : values[list[i] - 1];
    count += missing ? 1 : 0;
    return true;
  });
  return count;
}

}  // namespace zevo::dict
