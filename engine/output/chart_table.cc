// The chart-info table; see chart_table.h.
#include "engine/output/chart_table.h"

#include <array>
#include <climits>
#include <cstring>

#include "engine/blocks/chart_blocks.h"
#include "zevo/workspace.h"

namespace zevo::output {
namespace {

using memory::Cells;

// Keeps the chart-info table as one workspace block whose first cell is the number of entries,
// followed by the entries themselves. Objects are found by a linear search on word 1, where 0
// marks a free entry, so zeroed memory is what makes new entries available. CMNXY.TABLE, NENT and
// TABSIZ describe the current table and must change together whenever it is allocated, switched,
// resized or freed. Reads and writes by object id go through entry_base and quietly do nothing
// when the id has no entry.
constexpr std::int32_t kUnit = 4;

// Code-to-word pairs of XYUCIB, searched in order; the first match wins.
constexpr std::array<std::array<std::int32_t, 2>, 22> kCodeWords = {{
    {20, 4},   {30, 5},   {50, 6},   {60, 9},   {70, 7},  {80, 10}, {0, 20},  {0, 20},
    {190, 3},  {210, 3},  {230, 16}, {240, 17}, {250, 15}, {0, 15},  {0, 0},   {0, 0},
    {300, 13}, {310, 14}, {320, 16}, {0, 0},    {0, 0},   {220, 3},
}};

enum class WordOperation { kNone, kSet, kAdd };
// The order of the tests matters, since 13 to 18 also lie within 3 to 20 and would otherwise be
// set instead of added up. Words 1, 2 and 12, the id, the state and the title length, are not
// changed by element values.
WordOperation operation_of(std::int32_t word) {
  if (word == 1 || word == 2 || word == 12) return WordOperation::kNone;
  if (word >= 13 && word <= 18) return WordOperation::kAdd;
  if (word >= 3 && word <= 20) return WordOperation::kSet;
  return WordOperation::kNone;
}

// The extra word is the count cell: 10 entries take 401 words. Computing in 64 bits lets callers
// test the size before narrowing it.
std::int64_t table_words(std::int32_t entries) { return static_cast<std::int64_t>(entries) * kEntryWords + 1; }
}  // namespace

// A negative N asks for no table and counts as success, while 0 allocates just the count cell. On
// failure the fields of CMNXY are left as they were. A table that was current before is not freed
// here.
bool allocate_chart_table(std::int32_t* w, std::int32_t n) {
  if (n < 0) {
    CMNXY.TABLE = 0;
    return true;
  }
  // Words are 4 bytes, so this bound keeps the size in bytes within 32 bits too; the largest N
  // that passes is 13421772.
  if (table_words(n) > INT_MAX / 4) return false;
  std::int32_t index = 0, unit = kUnit, count = static_cast<std::int32_t>(table_words(n)), size = 4;
  if (QNOMEM(&index, &unit, &count, &size, w)) return false;
  CMNXY.ENTSIZ = kEntryWords;
  CMNXY.NENT = n;
  CMNXY.TABLE = index;
  CMNXY.TABSIZ = count;
  Cells cells(w);
  cells.set_cell(index, n);
  // A new table has no entries yet: XYNCIB looks for a free one.
  std::memset(cells.address(index + 1), 0, static_cast<std::size_t>(count - 1) * 4);
  return true;
}

// The size comes from the table's own count cell, not from NENT, so a table that is not the
// current one can be freed as well.
void free_chart_table(std::int32_t* w, std::int32_t& index) {
  if (!CMNXY.FILEON || index <= 0) return;
  const std::int32_t entries = Cells(w).cell(index);
  if (entries < 0 || table_words(entries) > INT_MAX) return;
  std::int32_t unit = kUnit, size = 4, count = static_cast<std::int32_t>(table_words(entries));
  // Keeps the index as passed in for the comparison after FREMEM, which is handed the address of
  // INDEX.
  const std::int32_t freed = index;
  FREMEM(&index, &unit, &size, &count, w);
  if (CMNXY.TABLE == freed) {
    CMNXY.TABLE = 0;
    CMNXY.NENT = 0;
    CMNXY.TABSIZ = 0;
  }
  index = 0;
}

void clear_chart_table(std::int32_t* w) {
  if (CMNXY.TABLE >= 1 && CMNXY.NENT >= 1) {
    // Starts one cell past the table index, so the count survives and only the entries become
    // free.
    std::memset(Cells(w).address(CMNXY.TABLE + 1), 0, static_cast<std::size_t>(CMNXY.NENT) * kEntryWords * 4);
  }
  CMNXY.ELEMON.set(true);
  CMNXY.NYY = 0;
  CMNXY.NPTS = 0;
  // With LAST at 12 and 10 entries these become 12 and 22, the span of the next ten ids.
  CMNXY.IDBASE = CMNXY.LAST;
  CMNXY.IDTOP = CMNXY.LAST + CMNXY.NENT;
}

namespace {
// The base of the first entry whose word 1 is ID (0 for a free one).
std::int32_t find_entry(std::int32_t id, std::int32_t* w) {
  // TABLE is positive from here on, so a real base is never 0 and 0 can stand for "not found".
  if (!CMNXY.FILEON || CMNXY.NENT <= 0 || CMNXY.TABLE <= 0) return 0;
  for (std::int32_t k = 1; k <= CMNXY.NENT; ++k) {
    const std::int32_t base = CMNXY.TABLE + kEntryWords * (k - 1);
    if (word(w, base, 1) == id) return base;
  }
  return 0;
}
}  // namespace

// Takes the first free entry and sets only its id, relying on the other words being zero already.
// Duplicates are not looked for: an id registered twice uses up two entries, and lookups find the
// first.
bool register_object(std::int32_t id, std::int32_t* w) {
  const std::int32_t base = find_entry(0, w);
  if (base == 0) return false;
  set_word(w, base, 1, id);
  return true;
}

// Ids of 0 or less are turned away because a search for 0 would return a free entry.
std::int32_t entry_base(std::int32_t id, std::int32_t* w) { return id <= 0 ? 0 : find_entry(id, w); }

// VALUE is 0 whenever the result is false, so only the result tells a stored 0 from a missing
// entry.
bool entry_word(std::int32_t id, std::int32_t j, std::int32_t& value, std::int32_t* w) {
  value = 0;
  const std::int32_t base = entry_base(id, w);
  if (base == 0 || j < 1 || j > kEntryWords) return false;
  value = word(w, base, j);
  return true;
}

void set_entry_word(std::int32_t id, std::int32_t j, std::int32_t value, std::int32_t* w) {
  const std::int32_t base = entry_base(id, w);
  if (base != 0 && j >= 1 && j <= kEntryWords) set_word(w, base, j, value);
}

// Keeps the larger of the stored and the new value: 5 followed by 3 leaves 5.
void raise_entry_word(std::int32_t id, std::int32_t j, std::int32_t value, std::int32_t* w) {
  const std::int32_t base = entry_base(id, w);
  if (base != 0 && j >= 1 && j <= kEntryWords) set_word(w, base, j, std::max(word(w, base, j), value));
}

// Turns an element code into an entry word and then sets or adds. Code 20 sets word 4, while code
// 230 adds to word 16, so values 5 and 3 leave 8 there. Codes without a pair change nothing.
void apply_element_value(std::int32_t id, std::int32_t code, std::int32_t value, std::int32_t* w) {
  std::int32_t j = 0;
  for (const auto& pair : kCodeWords) {
    if (pair[0] == code) {
      j = pair[1];
      break;
    }
  }
  const std::int32_t base = entry_base(id, w);
  if (j == 0 || base == 0) return;
  switch (operation_of(j)) {
    case WordOperation::kSet: set_word(w, base, j, value); break;
    case WordOperation::kAdd:
      // The sum is formed unsigned, so that it wraps instead of being an undefined signed
      // overflow.
      set_word(w, base, j, static_cast<std::int32_t>(static_cast<std::uint32_t>(word(w, base, j)) +
                                                     static_cast<std::uint32_t>(value)));
      break;
    case WordOperation::kNone: break;
  }
}

// Takes the number of entries from the table itself. A table with no entries is refused, although
// one can be allocated. ENTSIZ must already hold the entry size set by allocate_chart_table.
bool make_table_current(std::int32_t index, std::int32_t* w) {
  if (!CMNXY.FILEON || index <= 0) return false;
  const std::int32_t entries = Cells(w).cell(index);
  if (entries <= 0 || table_words(entries) > INT_MAX) return false;
  CMNXY.NENT = entries;
  CMNXY.TABLE = index;
  CMNXY.TABSIZ = static_cast<std::int32_t>(entries * static_cast<std::int64_t>(CMNXY.ENTSIZ) + 1);
  return true;
}

// Shrinking goes through KPMEM on the existing block, growing through a new block, a copy and a
// release. Going from 10 to 12 entries raises the size from 401 to 481 words. If the new block
// cannot be had, the old table stays current and unchanged.
bool resize_chart_table(std::int32_t* w, std::int32_t entries) {
  if (!CMNXY.FILEON || entries == CMNXY.NENT) return true;
  if (entries < 0 || CMNXY.TABLE <= 0 || table_words(entries) > INT_MAX / 4) return false;
  std::int32_t size = static_cast<std::int32_t>(table_words(entries)), unit = kUnit, bytes = 4;
  const std::int32_t old = CMNXY.TABLE;
  Cells cells(w);
  if (size < CMNXY.TABSIZ) {
    KPMEM(&CMNXY.TABLE, &unit, &size, &bytes, &CMNXY.TABSIZ, w);
  } else {
    std::int32_t fresh = 0;
    if (QNOMEM(&fresh, &unit, &size, &bytes, w)) return false;
    // Zeroing first leaves the words beyond the copied part at 0, which marks the added entries as
    // free.
    std::memset(cells.address(fresh), 0, static_cast<std::size_t>(size) * 4);
    std::memcpy(cells.address(fresh), cells.address(old), static_cast<std::size_t>(CMNXY.TABSIZ) * 4);
    std::int32_t freed = old;
    FREMEM(&freed, &unit, &bytes, &CMNXY.TABSIZ, w);
    CMNXY.TABLE = fresh;
  }
  // The count word follows the table's size and the names of the file's
  // tables follow its place, so that XYENDF frees the block once and whole.
  cells.set_cell(CMNXY.TABLE, entries);
  if (CMNXY.TABSAV == old) CMNXY.TABSAV = CMNXY.TABLE;
  if (CMNXY.TABTWO == old) CMNXY.TABTWO = CMNXY.TABLE;
  // Set only now, because the steps above still need the old TABSIZ as the length to copy and
  // release.
  CMNXY.TABSIZ = size;
  CMNXY.NENT = entries;
  return true;
}

}  // namespace zevo::output
