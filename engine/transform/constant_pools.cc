// The program's constants: string constants in section 13 (a length cell,
// then the characters four to a cell, blank-filled) and numeric constants in
// section 15 (8-byte slots), each distinct value stored once. Beside section
// 15 an open-addressing hash table in the workspace maps a value to its
// constant number, so pooling K constants costs O(K), not O(K^2); it is
// rebuilt from the section whenever the section holds other constants than
// it covers (a roll-back) and is dropped with the section.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"

namespace zevo::transform {
namespace {

// An index entry: the value (two cells), its constant number (0: empty), a
// spare cell that keeps the entries 8-byte aligned.
constexpr std::int32_t kEntryCells = 4;
constexpr std::int32_t kSmallestIndex = 256;  // entries, a power of two

std::uint64_t hash_of(double value) {
  if (value == 0) value = 0.0;  // -0 and +0 are one constant
  std::uint64_t x = std::bit_cast<std::uint64_t>(value);
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

double real_at_cell(Workspace w, std::int32_t cell) {
  double value;
  std::memcpy(&value, w.address(cell), sizeof value);
  return value;
}

void set_real_at_cell(Workspace w, std::int32_t cell, double value) {
  std::memcpy(w.address(cell), &value, sizeof value);
}

std::int32_t entry_cell(std::int32_t i) { return CMNTPM.NCINDX + i * kEntryCells; }

// The entry of VALUE, or the empty entry where it goes.
std::int32_t probe(Workspace w, double value) {
  const auto mask = static_cast<std::uint64_t>(CMNTPM.NCISIZ - 1);
  for (std::uint64_t i = hash_of(value) & mask;; i = (i + 1) & mask) {
    const std::int32_t cell = entry_cell(static_cast<std::int32_t>(i));
    if (w.cell(cell + 2) == 0 || real_at_cell(w, cell) == value) return cell;
  }
}

// The first equal value keeps its number; NaN, equal to nothing, is left out.
void insert(Workspace w, double value, std::int32_t number) {
  if (std::isnan(value)) return;
  const std::int32_t cell = probe(w, value);
  if (w.cell(cell + 2) != 0) return;
  set_real_at_cell(w, cell, value);
  w.set_cell(cell + 2, number);
}

// Calls VISIT(number, value) for the constants of section 15 in order, up
// to the count the section table gives.
template <typename Visit>
void each_constant(Workspace w, Visit visit) {
  const std::int32_t count = numeric_constant_count();
  std::int32_t number = 0;
  for (std::int32_t block = CMNOBV.FSTBLK[blocks::kNumericConstantSection - 1]; block != 0;
       block = static_cast<std::int32_t>(w.real(block))) {
    const auto used = static_cast<std::int32_t>(w.real(block + 1));
    for (std::int32_t k = 0; k < used; ++k) {
      if (number == count) return;
      if (!visit(++number, w.real(block + kBlockHeaderCells + k))) return;
    }
  }
}

// Makes the index cover the COUNT constants of the section with room for one
// more at half load. False when no index can be had (the pool then scans).
bool ensure_index(Workspace w, std::int32_t count) {
  if (CMNTPM.NCISIZ < 0) return false;
  const std::int64_t wanted = 2 * (static_cast<std::int64_t>(count) + 1);
  if (CMNTPM.NCINDX != 0 && CMNTPM.NCICNT == count && wanted <= CMNTPM.NCISIZ) return true;
  std::int64_t size = std::max<std::int64_t>(CMNTPM.NCISIZ, kSmallestIndex);
  while (size < wanted) size *= 2;
  drop_constant_index(w);
  const std::int32_t first =
      size * kEntryCells > INT32_MAX ? 0 : memory::allocate_exactly(w, 4, static_cast<std::int32_t>(size * kEntryCells), 4);
  if (first == 0) {
    CMNTPM.NCISIZ = -1;  // no room: scan until the section is freed
    return false;
  }
  CMNTPM.NCINDX = first;
  CMNTPM.NCISIZ = static_cast<std::int32_t>(size);
  for (std::int32_t i = 0; i < CMNTPM.NCISIZ; ++i) w.set_cell(entry_cell(i) + 2, 0);
  each_constant(w, [&](std::int32_t number, double value) {
    insert(w, value, number);
    return true;
  });
  CMNTPM.NCICNT = count;
  return true;
}

}  // namespace

void drop_constant_index(Workspace w) {
  if (CMNTPM.NCINDX != 0) memory::release(w, CMNTPM.NCINDX, 4, 4, CMNTPM.NCISIZ * kEntryCells);
  CMNTPM.NCINDX = 0;
  CMNTPM.NCISIZ = 0;
  CMNTPM.NCICNT = 0;
}

std::int32_t numeric_constant_count() {
  return CMNOBV.LABCNT[blocks::kNumericConstantSection - 1] - 1;
}

double numeric_constant_value(Workspace w, std::int32_t n) {
  double found = 0;
  each_constant(w, [&](std::int32_t number, double value) {
    if (number == n) found = value;
    return number < n;
  });
  return found;
}

std::int32_t numeric_constant(Workspace w, double value) {
  const std::int32_t count = numeric_constant_count();
  const bool indexed = ensure_index(w, count);
  std::int32_t number = 0;
  if (indexed) {
    if (!std::isnan(value)) number = w.cell(probe(w, value) + 2);
  } else {
    each_constant(w, [&](std::int32_t n, double v) {
      if (v == value) number = n;
      return number == 0;
    });
  }
  if (number == 0) {
    if (!grow_numeric(w, 1)) return CMNTLC.RESULT = 0;
    w.set_real(CMNTLC.LSTPOS, value);
    number = count + 1;
    if (indexed) {
      insert(w, value, number);
      CMNTPM.NCICNT = number;
    }
  }
  return CMNTLC.RESULT = number;
}

void numeric_constant(Workspace w) { numeric_constant(w, CMNSYM.VALUE); }

std::int32_t string_constant(Workspace w, std::string_view text) {
  text = text.substr(0, blocks::kTokenTextLength);
  const auto length = static_cast<std::int32_t>(text.size());
  const std::int32_t cells = (length + 3) / 4 + 1;
  SectionVisit visit(blocks::kStringConstantSection);
  if (!grow(w, cells)) return CMNTLC.RESULT = 0;
  const std::int32_t first = CMNTLC.LSTPOS;
  w.set_cell(first, length);
  const std::int64_t base = static_cast<std::int64_t>(first) * 4;  // byte before cell first + 1
  for (std::int32_t j = 0; j < (cells - 1) * 4; ++j)
    w.set_byte(base + 1 + j, j < length ? text[static_cast<std::size_t>(j)] : ' ');
  return CMNTLC.RESULT = CMNTLC.LSTLAB;
}

void string_constant(Workspace w) {
  const std::int32_t length = std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength);
  string_constant(w, std::string_view(CMASYM.TEXT, static_cast<std::size_t>(length)));
}

}  // namespace zevo::transform
