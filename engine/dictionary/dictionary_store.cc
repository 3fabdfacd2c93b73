// Control blocks, entry blocks and the missing-value pool of the dictionaries
// in the workspace, and every operation that reads or changes them. Each
// operation loads the control block into CMNICB, checks it, works on the
// copy and writes back what it changed.
#include "engine/dictionary/dictionary_store.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/dictionary/name_index.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"

namespace zevo::dict {

namespace {

using blocks::kDictionaryId;

// Stores each dictionary as a small header, a chain of entry blocks and an extension that several
// headers may share under a reference count. CMNDIC.HANDLE names the active header, and entries
// travel between the workspace and the current variable in CMNDIC and CMADIC. CMNICB holds one
// control block at a time, so an operation has to load it first, and a change to it lasts only
// once the header or extension is stored. Lookups by number and name use an index kept per handle,
// which put_entry updates in place and operations that renumber entries drop.
enum class Load { ok, none, damaged };

// Header and extension cells of CMNICB, in the order of the control block.
void cells_to_icb(const std::int32_t* header, const std::int32_t* extension) {
  // The copy relies on the header and extension together being 15 cells and on CMNICB beginning
  // with them in this order.
  std::int32_t all[15];
  std::memcpy(all, header, sizeof(std::int32_t) * kHeaderCells);
  std::memcpy(all + kHeaderCells, extension, sizeof(std::int32_t) * kExtensionCells);
  std::memcpy(&CMNICB, all, sizeof all);
}

// Bounds are tested before any cell is read, and the identifier last. A block with a wrong
// identifier has therefore already replaced CMNICB, while a zero handle or a failed bounds test
// leaves the former contents there.
Load load_control_block(Workspace w, std::int32_t handle) {
  if (handle == 0) return Load::none;
  if (!w.holds(handle, kHeaderCells)) return Load::damaged;
  std::int32_t header[kHeaderCells], extension[kExtensionCells] = {};
  for (int i = 0; i < kHeaderCells; ++i) header[i] = w.cell(handle + i);
  const std::int32_t ext = header[1];
  if (!w.holds(ext, kExtensionCells)) return Load::damaged;
  for (int i = 0; i < kExtensionCells; ++i) extension[i] = w.cell(ext + i);
  cells_to_icb(header, extension);
  return CMNICB.DICID == kDictionaryId ? Load::ok : Load::damaged;
}

// Loads the active dictionary; NONE and DAMAGED are the messages for a
// missing and a damaged one (0: a missing one is not an error).
Load load_active(Workspace w, std::int32_t none, std::int32_t damaged) {
  // With NONE 0 the caller gets Load::none back and must stop there, because CMNICB still holds
  // whatever was loaded before.
  Load result = load_control_block(w, CMNDIC.HANDLE);
  if (result == Load::none && none != 0) fatal(none);
  if (result == Load::damaged) fatal(damaged);
  return result;
}

// The handle is a parameter because share_extension also writes a header that need not be the
// active one.
void store_header(Workspace w, std::int32_t handle) {
  const std::int32_t cells[kHeaderCells] = {CMNICB.FIRSTB, CMNICB.EXTENS, CMNICB.SAVPOS, CMNICB.NVDIC,
                                            CMNICB.NVARS};
  for (int i = 0; i < kHeaderCells; ++i) w.set_cell(handle + i, cells[i]);
}

// Every header that shares this extension sees the change, since they point at the same cells.
void store_extension(Workspace w) {
  std::int32_t all[15];
  std::memcpy(all, &CMNICB, sizeof all);
  for (int i = 0; i < kExtensionCells; ++i) w.set_cell(CMNICB.EXTENS + i, all[kHeaderCells + i]);
}

// The counts are copied from CMNICB, so call this after NVDIC and NVARS have reached their final
// values.
void mark_changed() {
  CMNDIC.NENTRY = CMNICB.NVDIC;
  CMNDIC.NVARS = CMNICB.NVARS;
  CMNDIC.CHGFLG = 1;
  CMNPDE.DICCHG = 1;
  CMNPDE.FILCHG = 1;
}

// A negative width marks an entry that is no variable: it takes a number in NVDIC but is left out
// of NVARS.
std::int32_t width_of(Workspace w, std::int32_t entry) { return w.cell(entry + 10); }

// Pool slot S (1-based) as an 8-byte element of the workspace.
std::int64_t pool_element(std::int32_t slot) { return static_cast<std::int64_t>(CMNICB.MVPOOL) + slot - 1; }

bool pool_slot_valid(Workspace w, std::int32_t slot) {
  if (slot < 1 || slot > CMNICB.MVUSED) return false;
  // Element e of eight bytes covers cells 2e - 1 and 2e. With MVPOOL 50, slot 3 is element 52,
  // which is cells 103 and 104.
  return w.holds((pool_element(slot) - 1) * 2 + 1, 2);
}

// Entry cells at P to the current variable; values beyond abs(code) are
// cleared when CLEAR_REST.
void load_current(Workspace w, std::int32_t p, bool clear_rest, std::int32_t damaged) {
  // The code is stored with 4 added, so -3..3 becomes 1..7. Its absolute value is the number of
  // missing values in use.
  const std::int32_t code = w.cell(p + 6) - 4;
  if (std::abs(code) > 3) fatal(damaged);
  // All slots are checked before the first field of the current variable is changed.
  std::int32_t slots[3];
  for (int i = 0; i < std::abs(code); ++i) {
    slots[i] = w.cell(p + 7 + i);
    if (!pool_slot_valid(w, slots[i])) fatal(damaged);
  }
  std::memcpy(CMADIC.NAME, w.address(p), 8);
  CMNDIC.VRLPOS = w.cell(p + 2);
  CMNDIC.VLSNUM = w.cell(p + 3);
  CMNDIC.PRTFMT = w.cell(p + 4);
  CMNDIC.WRTFMT = w.cell(p + 5);
  CMNDIC.MISCOD = code;
  CMNDIC.WIDTH = w.cell(p + 10);
  if (clear_rest)
    for (double& v : CMNDIC.MISVAL) v = 0.0;
  for (int i = 0; i < std::abs(code); ++i)
    std::memcpy(&CMNDIC.MISVAL[i], w.address((pool_element(slots[i]) - 1) * 2 + 1), 8);
}

// The size comes from the capacity cell, not from the last entry number, so the capacity must
// match what was allocated even after a block was shortened.
void free_block(Workspace w, std::int32_t block) {
  memory::release(w, block, 4, 4, kEntryCells * w.cell(block + 2) + 3);
}

// A block for COUNT entries, or fewer when the workspace has no room; 0 when
// not even one entry fits. CAPACITY gets the entries it holds.
std::int32_t new_block(Workspace w, std::int64_t count, std::int32_t& capacity) {
  // The upper bound keeps the cell count computed next within 32 bits.
  count = std::clamp<std::int64_t>(count, 1, (INT32_MAX - 3) / kEntryCells);
  const auto cells = static_cast<std::int32_t>(kEntryCells * count + 3);
  memory::Allocation a = memory::allocate(w, 4, cells, 4);
  if (a.index == 0) return 0;
  std::int32_t n = static_cast<std::int32_t>(count);
  if (a.got < cells) {
    // Three cells go to the block's own data. If 100 cells were got, (100 - 3) / 11 gives 8
    // entries, and 91 cells are kept.
    n = (a.got - 3) / kEntryCells;
    if (n < 1) {
      memory::release(w, a.index, 4, 4, a.got);
      return 0;
    }
    memory::keep_first(w, a.index, 4, kEntryCells * n + 3, 4, a.got);
  }
  // The second cell, the number of the last entry, is not set here; the caller must fill it and
  // link the block into the chain.
  w.set_cell(a.index, 0);
  w.set_cell(a.index + 2, n);
  capacity = n;
  return a.index;
}

// Slot of VALUE in the pool, appended when no bitwise-equal value is there;
// 0 when the pool cannot grow.
std::int32_t pool_slot_for(Workspace w, double value) {
  for (std::int32_t s = CMNICB.MVUSED; s >= 1; --s) {
    if (!pool_slot_valid(w, s)) fatal(404);
    // Comparing bits keeps 0.0 and -0.0 in separate slots and lets a NaN find its own bit pattern
    // again.
    if (std::memcmp(w.address((pool_element(s) - 1) * 2 + 1), &value, 8) == 0) return s;
  }
  if (CMNICB.MVUSED >= CMNICB.MVCAP) {
    // The larger pool is obtained and filled before the old one is released, so a shortage leaves
    // the old pool usable. Slot numbers in the entries stay valid because values keep their order.
    const std::int32_t wanted = CMNICB.MVCAP + 10;
    memory::Allocation a = memory::allocate(w, 8, wanted, 8);
    if (a.index != 0 && a.got < wanted) memory::release(w, a.index, 8, 8, a.got);
    if (a.index == 0 || a.got < wanted) return 0;
    for (std::int32_t s = 1; s <= CMNICB.MVUSED; ++s)
      w.set_real(static_cast<std::int64_t>(a.index) + s - 1, w.real(pool_element(s)));
    if (CMNICB.MVPOOL != 0) memory::release(w, CMNICB.MVPOOL, 8, 8, CMNICB.MVCAP);
    // Only CMNICB knows the new pool so far. The caller must store the extension even if it fails
    // later, or the stored one would point at released memory.
    CMNICB.MVPOOL = a.index;
    CMNICB.MVCAP = a.got;
  }
  ++CMNICB.MVUSED;
  std::memcpy(w.address((pool_element(CMNICB.MVUSED) - 1) * 2 + 1), &value, 8);
  return CMNICB.MVUSED;
}

// Sizes and positions come from CMNICB, so the extension to be freed must be the one loaded. The
// header is left to the caller.
void free_extension(Workspace w) {
  if (CMNICB.VLDIR != 0) memory::release(w, CMNICB.VLDIR, 4, 4, 3 * CMNICB.VLCAP);
  if (CMNICB.MVPOOL != 0) memory::release(w, CMNICB.MVPOOL, 8, 8, CMNICB.MVCAP);
  if (CMNICB.DOCTAB != 0) memory::release(w, CMNICB.DOCTAB, 4, 4, 2 * CMNICB.NDOCS);
  memory::release(w, CMNICB.EXTENS, 4, 4, kExtensionCells);
}

void move_entries(Workspace w, std::int32_t to, std::int32_t from, std::int32_t count) {
  if (count > 0)
    std::memmove(w.address(to), w.address(from), sizeof(std::int32_t) * kEntryCells * count);
}

}  // namespace

std::int32_t new_block_for_image(Workspace w, std::int32_t count, std::int32_t& capacity) {
  return new_block(w, count, capacity);
}

bool load_active_block(Workspace w, std::int32_t damaged) {
  return load_active(w, 0, damaged) == Load::ok;
}

// CMNDIC.HANDLE must still name the dictionary that was loaded into CMNICB.
void store_active_block(Workspace w) {
  store_header(w, CMNDIC.HANDLE);
  store_extension(w);
}

// Nothing is released in the workspace. The indexes go because a new workspace may use the same
// handle numbers again.
void initialise() {
  CMNDIC.CHGFLG = 0;
  CMNDIC.HANDLE = 0;
  CMNDIC.NENTRY = 0;
  CMNDIC.NVARS = 0;
  for (double& v : CMNDIC.MISVAL) v = 0.0;
  drop_all_indexes();
}

void refresh_counts(Workspace w) {
  CMNDIC.NENTRY = 0;
  CMNDIC.NVARS = 0;
  if (load_active(w, 0, 435) == Load::none) return;
  CMNDIC.NENTRY = CMNICB.NVDIC;
  CMNDIC.NVARS = CMNICB.NVARS;
}

bool document_line(Workspace w, std::int32_t n, std::int32_t& pos, std::int32_t& len) {
  if (n < 1 || load_control_block(w, CMNDIC.HANDLE) == Load::none) return false;
  // A damaged block is read no further than its cells reach.
  if (!w.holds(CMNDIC.HANDLE, kHeaderCells) || !w.holds(CMNICB.EXTENS, kExtensionCells)) return false;
  if (n > CMNICB.NDOCS || !w.holds(CMNICB.DOCTAB + 2 * (static_cast<std::int64_t>(n) - 1), 2)) return false;
  pos = w.cell(CMNICB.DOCTAB + 2 * (n - 1));
  len = w.cell(CMNICB.DOCTAB + 2 * (n - 1) + 1);
  return true;
}

std::int32_t saved_position(Workspace w) {
  const std::int32_t h = CMNDIC.HANDLE;
  if (h == 0 || !w.holds(h, kHeaderCells)) return 0;
  return w.cell(h + 2);
}

// Walks the chain itself, without an index or CMNICB, and gives 0 when the chain ends before N.
std::int32_t entry_position(Workspace w, std::int32_t n) {
  const std::int32_t h = CMNDIC.HANDLE;
  if (!w.holds(h, kHeaderCells)) return 0;
  std::int32_t before = 0;
  std::int64_t steps = 0;
  // The step limit ends the walk when damaged links form a circle.
  for (std::int32_t b = w.cell(h); b != 0 && w.holds(b, 3) && ++steps < w.usable_cells(); b = w.cell(b)) {
    // If the blocks end at entries 32 and 40, entry 35 is the third of the second block and starts
    // at b + 3 + 11 * 2.
    if (w.cell(b + 1) >= n) return b + 3 + kEntryCells * (n - before - 1);
    before = w.cell(b + 1);
  }
  return 0;
}

void get_entry(Workspace w, std::int32_t n) {
  load_active(w, 405, 405);
  if (n < 1 || n > CMNICB.NVDIC) fatal(411);
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 405);
  load_current(w, locate(w, index, n), true, 405);
  CMNDIC.NENTRY = CMNICB.NVDIC;
  CMNDIC.NVARS = CMNICB.NVARS;
}

std::int32_t search_name(Workspace w, const char* name) {
  CMNDIC.NENTRY = 0;
  if (load_active(w, 0, 409) == Load::none) return 0;
  CMNDIC.NENTRY = CMNICB.NVDIC;
  CMNDIC.NVARS = CMNICB.NVARS;
  const std::uint64_t key = name_key(name);
  // The entry found is compared with the key again, because the index may no longer match the
  // cells. A second mismatch counts as not found.
  for (int attempt = 0; attempt < 2; ++attempt) {
    DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 409);
    const std::int32_t n = first_named(w, index, key);
    if (n == 0) return 0;
    const std::int32_t p = locate(w, index, n);
    if (name_key(reinterpret_cast<const char*>(w.address(p))) == key) {
      load_current(w, p, false, 409);
      return n;
    }
    drop_index(CMNDIC.HANDLE);  // out of step: build it again once
  }
  return 0;
}

std::int32_t search_prefix(Workspace w, const char* four) {
  if (load_active(w, 0, 409) == Load::none) return 0;
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 409);
  // The scan runs in entry order, so the lowest number wins. An empty block has its last number
  // equal to BEFORE and is passed over.
  for (const BlockSpan& b : index.blocks) {
    const std::int32_t last = w.cell(b.position + 1);
    for (std::int32_t n = b.before + 1; n <= last; ++n)
      if (std::memcmp(w.address(b.position + 3 + kEntryCells * (n - b.before - 1)), four, 4) == 0) return n;
  }
  return 0;
}

// True means failure. A header obtained without its extension is given back, so nothing stays
// allocated.
bool new_dictionary(Workspace w) {
  const std::int32_t header = memory::allocate_exactly(w, 4, kHeaderCells, 4);
  if (header == 0) return true;
  const std::int32_t extension = memory::allocate_exactly(w, 4, kExtensionCells, 4);
  if (extension == 0) {
    memory::release(w, header, 4, 4, kHeaderCells);
    return true;
  }
  CMNICB = blocks::CmnIcb{};
  CMNICB.EXTENS = extension;
  CMNICB.REFCNT = 1;
  CMNICB.DICID = kDictionaryId;
  store_header(w, header);
  store_extension(w);
  CMNDIC.HANDLE = header;
  // The header's position may have belonged to an earlier dictionary whose index is still kept.
  drop_index(header);
  return false;
}

// N from 1 to NVDIC replaces that entry; 0 or NVDIC + 1 appends. Shortage of room returns 403,
// while a number out of range is fatal.
std::int32_t put_entry(Workspace w, std::int32_t n, std::int32_t expected) {
  if (CMNDIC.HANDLE == 0 && new_dictionary(w)) return 403;
  load_active(w, 404, 404);
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 404);
  const std::int32_t m = n == 0 ? CMNICB.NVDIC + 1 : n;
  if (m < 1 || (m > CMNICB.NVDIC && (m - 1 != CMNICB.NVDIC || CMNICB.NVDIC == INT32_MAX))) fatal(412);
  if (std::abs(CMNDIC.MISCOD) > 3) CMNDIC.MISCOD = 0;

  // The slots are found before any entry cell or count changes, so running out of room here leaves
  // the entries as they were.
  std::int32_t slots[3] = {0, 0, 0};
  for (int i = 0; i < std::abs(CMNDIC.MISCOD); ++i) {
    slots[i] = pool_slot_for(w, CMNDIC.MISVAL[i]);
    if (slots[i] == 0) {
      store_extension(w);  // a pool grown for an earlier value stays with the extension
      return 403;
    }
  }

  std::int32_t p = 0;
  if (m <= CMNICB.NVDIC) {
    p = locate(w, index, m);
    // The old entry leaves the count and the index while its name and width can still be read; the
    // new contents are counted and indexed below.
    if (width_of(w, p) >= 0) --CMNICB.NVARS;
    index_remove(index, name_key(reinterpret_cast<const char*>(w.address(p))), m);
  } else {
    // The last block takes M when it has room; otherwise a new block.
    std::int32_t block = 0, before = 0;
    if (!index.blocks.empty()) {
      const BlockSpan& last = index.blocks.back();
      // A last block with BEFORE 32 and capacity 8 takes entries up to 40; entry 41 needs a new
      // block.
      if (static_cast<std::int64_t>(last.before) + w.cell(last.position + 2) >= m) {
        block = last.position;
        before = last.before;
      }
    }
    if (block == 0) {
      std::int32_t capacity = 0;
      // EXPECTED is the total the caller foresees: with 100 expected and 10 stored, 90 entries are
      // asked for if that exceeds the default. The block may still turn out smaller.
      block = new_block(w, std::max<std::int64_t>(kDefaultBlockEntries,
                                                  static_cast<std::int64_t>(expected) - CMNICB.NVDIC),
                        capacity);
      if (block == 0) {
        store_extension(w);  // a grown pool stays with the extension
        return 403;
      }
      if (index.blocks.empty())
        CMNICB.FIRSTB = block;
      else
        w.set_cell(index.blocks.back().position, block);
      before = CMNICB.NVDIC;
      index.blocks.push_back({block, before});
    }
    CMNICB.NVDIC = m;
    w.set_cell(block + 1, m);
    p = block + 3 + kEntryCells * (m - before - 1);
  }
  if (CMNDIC.WIDTH >= 0) ++CMNICB.NVARS;

  std::memcpy(w.address(p), CMADIC.NAME, 8);
  const std::int32_t cells[9] = {CMNDIC.VRLPOS, CMNDIC.VLSNUM, CMNDIC.PRTFMT, CMNDIC.WRTFMT,
                                 CMNDIC.MISCOD + 4, slots[0], slots[1], slots[2], CMNDIC.WIDTH};
  for (int i = 0; i < 9; ++i) w.set_cell(p + 2 + i, cells[i]);
  index_add(index, name_key(CMADIC.NAME), m);
  index.first_block = CMNICB.FIRSTB;
  index.entries = CMNICB.NVDIC;

  CMNICB.SAVPOS = 0;
  store_header(w, CMNDIC.HANDLE);
  store_extension(w);
  mark_changed();
  return 0;
}

// Opens K blank places before entry N and returns 0, or 450 to 453 on failure. N = NVDIC + 1
// succeeds without making places, as put_entry can append there.
std::int32_t insert_gap(Workspace w, std::int32_t n, std::int32_t k) {
  if (CMNDIC.HANDLE == 0 && new_dictionary(w)) return 450;
  if (load_control_block(w, CMNDIC.HANDLE) != Load::ok) return 451;
  if (n < 1 || n > CMNICB.NVDIC + 1 || k < 0 || k > INT32_MAX - CMNICB.NVDIC) return 452;
  if (n == CMNICB.NVDIC + 1 || k == 0) return 0;
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 451);

  // Finds the block holding N, the first whose last number reaches it; the check of N above
  // guarantees that one exists.
  auto it = std::partition_point(index.blocks.begin(), index.blocks.end(),
                                 [&](const BlockSpan& b) { return w.cell(b.position + 1) < n; });
  const std::int32_t b = it->position, p = it->before;
  const std::int32_t last = w.cell(b + 1), capacity = w.cell(b + 2);
  const std::int64_t limit = static_cast<std::int64_t>(p) + capacity;
  const std::int64_t new_last = static_cast<std::int64_t>(last) + k;
  // With entries 1..30 in a block for 32, a gap of 5 at 10 makes the new last number 35, so 3
  // places overflow into a new block.
  const std::int64_t overflow = std::max<std::int64_t>(0, new_last - limit);

  std::int32_t c = 0;
  if (overflow > 0) {
    if (overflow > (INT32_MAX - 3) / kEntryCells) return 453;
    // This is the last step that can fail, and no stored cell of the dictionary has changed before
    // it.
    c = memory::allocate_exactly(w, 4, static_cast<std::int32_t>(kEntryCells * overflow + 3), 4);
    if (c == 0) return 453;
    w.set_cell(c, w.cell(b));
    w.set_cell(c + 1, static_cast<std::int32_t>(new_last));
    w.set_cell(c + 2, static_cast<std::int32_t>(overflow));
    w.set_cell(b, c);
  }
  w.set_cell(b + 1, static_cast<std::int32_t>(std::min(new_last, limit)));

  // Maps a number to its cells after the split: up to LIMIT in the old block, beyond it in the new
  // one.
  auto slot = [&](std::int64_t number) {
    return number <= limit ? b + 3 + kEntryCells * static_cast<std::int32_t>(number - p - 1)
                           : c + 3 + kEntryCells * static_cast<std::int32_t>(number - limit - 1);
  };
  // In the example S is 28: entries 28..30 go to 33..35 in the new block, then 10..27 go to
  // 15..32. The tail has to move first, because the second move overwrites its cells. Without
  // overflow S is last + 1 and only the second move happens.
  const std::int32_t s = static_cast<std::int32_t>(std::max<std::int64_t>(n, last - overflow + 1));
  // The entries that leave the block move in one piece; the others shift up
  // inside it (memmove never overwrites a source before reading it).
  if (s <= last) move_entries(w, slot(static_cast<std::int64_t>(s) + k), slot(s), last - s + 1);
  move_entries(w, slot(static_cast<std::int64_t>(n) + k), slot(n), s - n);
  // The gap's names are blanked as well: left as they were, a search would
  // find a gap entry under the name of the variable that moved away.
  for (std::int64_t g = n; g < static_cast<std::int64_t>(n) + k; ++g) {
    std::memset(w.address(slot(g)), ' ', 8);
    // Width -1 keeps the gap out of NVARS, so that count needs no change.
    w.set_cell(slot(g) + 10, -1);
  }

  // The new block's last number already includes the gap, so the shift starts with the block after
  // it.
  for (std::int32_t next = w.cell(c != 0 ? c : b); next != 0; next = w.cell(next))
    w.set_cell(next + 1, w.cell(next + 1) + k);

  CMNICB.NVDIC += k;
  CMNICB.SAVPOS = 0;
  store_header(w, CMNDIC.HANDLE);
  mark_changed();
  drop_index(CMNDIC.HANDLE);
  return 0;
}

void delete_entries(Workspace w, std::int32_t first, std::int32_t last) {
  if (load_control_block(w, CMNDIC.HANDLE) != Load::ok) assertion("dicdel", "dicid .eq. 28086");
  if (!(1 <= first && first <= last && last <= CMNICB.NVDIC))
    assertion("dicdel", "1.le.fstdel.and.fstdel.le.lstdel.and.lstdel.le.nvdic");
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 404);
  // The spans keep the old numbering during the whole walk, so each block is compared with the
  // range by its old numbers. Deleting 30..40 from blocks 1..32 and 33..64 ends the first at 29;
  // in the second, 41..64 move to the front and its last number becomes 53.
  const std::vector<BlockSpan> chain = index.blocks;
  const std::int32_t d = last - first + 1;
  std::int32_t previous = 0;  // the last block kept, 0 none
  for (const BlockSpan& span : chain) {
    const std::int32_t b = span.position;
    const std::int32_t lo = span.before + 1, hi = w.cell(b + 1);
    auto at = [&](std::int32_t number) { return b + 3 + kEntryCells * (number - lo); };
    for (std::int32_t e = std::max(lo, first); e <= std::min(hi, last); ++e)
      if (width_of(w, at(e)) >= 0) --CMNICB.NVARS;
    if (lo > hi) {
      // An empty block keeps its place in the numbering.
      if (hi >= last) w.set_cell(b + 1, hi - d);
      else if (hi >= first) w.set_cell(b + 1, first - 1);
    } else if (hi < first) {
      // Wholly before the range: unchanged.
    } else if (lo > last) {
      w.set_cell(b + 1, hi - d);
    } else if (first <= lo && last < hi) {
      move_entries(w, at(lo), at(last + 1), hi - last);
      w.set_cell(b + 1, hi - d);
    } else if (first <= lo) {
      // The link is read before the block is released, and PREVIOUS stays on the last block kept
      // so that the next removal relinks correctly.
      const std::int32_t next = w.cell(b);
      if (previous == 0)
        CMNICB.FIRSTB = next;
      else
        w.set_cell(previous, next);
      free_block(w, b);
      continue;
    } else if (last >= hi) {
      w.set_cell(b + 1, first - 1);
    } else {
      move_entries(w, at(first), at(last + 1), hi - last);
      w.set_cell(b + 1, hi - d);
    }
    previous = b;
  }
  CMNICB.NVDIC -= d;
  CMNICB.SAVPOS = 0;
  store_header(w, CMNDIC.HANDLE);
  mark_changed();
  drop_index(CMNDIC.HANDLE);
}

// A positive N keeps the first N entries, and N at or above the count changes nothing. N of 0 or
// less removes the whole dictionary and leaves none active.
void truncate(Workspace w, std::int32_t n) {
  const Load state = load_control_block(w, CMNDIC.HANDLE);
  if (state == Load::none || CMNDIC.HANDLE < 0) return;
  if (state == Load::damaged) fatal(410);
  if (n > 0 && n >= CMNICB.NVDIC) return;
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 410);
  const std::vector<BlockSpan> chain = index.blocks;
  CMNICB.SAVPOS = 0;
  CMNICB.NVARS = 0;
  for (const BlockSpan& span : chain) {
    const std::int32_t b = span.position;
    const std::int32_t lo = span.before + 1, hi = w.cell(b + 1);
    if (n > 0 && lo <= n) {
      const std::int32_t kept = std::min(hi, n);
      for (std::int32_t e = lo; e <= kept; ++e)
        if (width_of(w, b + 3 + kEntryCells * (e - lo)) >= 0) ++CMNICB.NVARS;
      // The block holding entry N becomes the end of the chain but keeps its full capacity, so
      // later entries can be appended to it.
      if (hi >= n) {
        w.set_cell(b + 1, n);
        w.set_cell(b, 0);
      }
    } else {
      if (span.position == CMNICB.FIRSTB) CMNICB.FIRSTB = 0;
      free_block(w, b);
    }
  }
  drop_index(CMNDIC.HANDLE);
  if (n > 0) {
    CMNICB.NVDIC = n;
    store_header(w, CMNDIC.HANDLE);
    CMNDIC.NENTRY = CMNICB.NVDIC;
    CMNDIC.NVARS = CMNICB.NVARS;
  } else {
    // The extension survives as long as another header uses it; the last user frees it together
    // with its pool and tables.
    if (--CMNICB.REFCNT > 0)
      store_extension(w);
    else
      free_extension(w);
    memory::release(w, CMNDIC.HANDLE, 4, 4, kHeaderCells);
    CMNDIC.HANDLE = 0;
    CMNDIC.NENTRY = 0;
    CMNDIC.NVARS = 0;
  }
  CMNDIC.CHGFLG = 1;
}

void share_extension(Workspace w, std::int32_t h1, std::int32_t h2) {
  if (load_control_block(w, h1) != Load::ok) assertion("dictrl", "dicid .eq. 28086");
  // Counting H2 in first keeps the extension alive if both headers already share it: the decrease
  // below then only restores the count.
  ++CMNICB.REFCNT;
  store_extension(w);
  // Loading H2 replaces CMNICB, so the position has to be kept aside.
  const std::int32_t shared = CMNICB.EXTENS;
  if (load_control_block(w, h2) != Load::ok) {
    // Undo the count taken for H2 before stopping.
    load_control_block(w, h1);
    --CMNICB.REFCNT;
    store_extension(w);
    assertion("dictrl", "dicid .eq. 28086");
  }
  // H2 gives up its own extension: freed only when no other header shares it.
  if (--CMNICB.REFCNT > 0)
    store_extension(w);
  else
    free_extension(w);
  CMNICB.EXTENS = shared;
  store_header(w, h2);
}

// Makes an empty dictionary on the active one's extension and returns its handle, or 0 without
// room. The active handle stays as it is, and the reference is counted only after the header was
// obtained.
std::int32_t new_sharing_header(Workspace w) {
  load_active(w, 430, 430);
  const std::int32_t h = memory::allocate_exactly(w, 4, kHeaderCells, 4);
  if (h == 0) return 0;
  const std::int32_t header[kHeaderCells] = {0, CMNICB.EXTENS, 0, 0, 0};
  for (int i = 0; i < kHeaderCells; ++i) w.set_cell(h + i, header[i]);
  ++CMNICB.REFCNT;
  store_extension(w);
  drop_index(h);
  return h;
}

}  // namespace zevo::dict
