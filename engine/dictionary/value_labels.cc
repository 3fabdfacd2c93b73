// Storing, sharing and reading value-label sets, and the slot tables the
// procedures fill from them. The sort of a set's pairs is in
// value_label_sort.cc.
#include "engine/dictionary/value_labels.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_lists.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/name_index.h"
#include "engine/kernel/text_utilities.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/files.h"
#include "zevo/text.h"

namespace zevo::dict {

namespace {

// A directory entry is three cells: the position of the set's first pair on the label file, its
// pair count and its hash. Set number s has its cells at VLDIR + 3 * (s - 1).
constexpr std::int32_t kDirectoryCells = 3;
constexpr std::int32_t kDirectoryStep = 32;
// The rest of a label after its first seven characters is read in pieces.
constexpr std::int32_t kReadPiece = 72;

// A caller's pair, copied so that nothing is read beyond its element: a
// length byte that claims more than the element holds is cut to what it
// holds.
struct PairCopy {
  // Sized for the longest label: pair_units(255) is 1 + 263 / 8 = 33 units, or 264 bytes.
  std::array<unsigned char, kPairUnit * pair_units(kLongestValueLabel)> bytes{};
  std::int32_t length = 0;
  std::int32_t units = 0;
};

// An element's first 9 bytes are the value and the length byte, so the room for text is 8 *
// STRIDE_UNITS - 9. With a stride of 2 that is 7: a claimed length of 20 becomes 7, and the pair
// takes 2 units. With a stride of 1 there is no length byte to read; the pair gets length 0 but
// still takes 2 units, the second one zeros.
PairCopy copy_pair(const unsigned char* element, std::int32_t stride_units) {
  PairCopy c;
  const std::int32_t room = std::max(0, kPairUnit * stride_units - 9);
  const std::int32_t claimed = stride_units >= 2 ? element[8] : 0;
  c.length = std::min(claimed, room);
  c.units = pair_units(c.length);
  const std::int32_t have = std::min(kPairUnit * stride_units, kPairUnit * c.units);
  std::memcpy(c.bytes.data(), element, static_cast<std::size_t>(have));
  // The cut length must replace the claimed one, because read_pair works out from this byte how
  // far the pair extends on the file.
  c.bytes[8] = static_cast<unsigned char>(c.length);
  return c;
}

double value_of(const unsigned char* eight) {
  double d;
  std::memcpy(&d, eight, 8);
  return d;
}

// Values are compared as doubles, so 0 and -0 match and a NaN matches nothing. Padding after the
// text is not compared.
bool same_pair(const ValuePair& stored, const PairCopy& fresh) {
  return value_of(stored.value.data()) == value_of(fresh.bytes.data()) && stored.length == fresh.length &&
         std::memcmp(stored.text.data(), fresh.bytes.data() + 9, static_cast<std::size_t>(fresh.length)) == 0;
}

std::int32_t label_file() { return CMNGLB.LABFIL; }

void point_at(std::int32_t pos) {
  std::int32_t handle = label_file(), at = pos;
  FVPNT(&handle, &at);
}

// The stored set whose count and hash are those of the set being stored and
// whose pairs equal COPIES; its position, or 0.
std::int32_t find_equal_set(Workspace w, std::span<const PairCopy> copies) {
  if (CMNICB.VLUSED > 0 &&
      !w.holds(CMNICB.VLDIR, kDirectoryCells * static_cast<std::int64_t>(CMNICB.VLUSED)))
    fatal(415);
  for (std::int32_t e = 0; e < CMNICB.VLUSED; ++e) {
    const std::int32_t at = CMNICB.VLDIR + kDirectoryCells * e;
    // Count and hash are only a filter that spares reading the file. Different sets can have the
    // same hash, so the pairs of a candidate are still compared.
    if (w.cell(at + 1) != CMNDIC.VLSCNT || w.cell(at + 2) != CMNDIC.VLSHSH) continue;
    const std::int32_t pos = w.cell(at);
    point_at(pos);
    bool equal = true;
    // Each read_pair moves on to the next stored pair, which keeps the file in step with COPIES.
    // Leaving early abandons the position in mid-set; point_at sets it anew for the next
    // candidate.
    for (const PairCopy& c : copies)
      if (!same_pair(read_pair(), c)) {
        equal = false;
        break;
      }
    if (equal) return pos;
  }
  return 0;
}

// Loads the current variable's set (VLBGDE) and calls EACH for its pairs in
// order. A set without pairs is not read: there is nothing to position at.
void for_each_pair(Workspace w, const std::function<void(const ValuePair&)>& each) {
  load_value_label_set(w);
  if (CMNDIC.VLSCNT <= 0) return;
  point_at(CMNDIC.VLSPOS);
  // The file is positioned once, before the first pair, so EACH must not move the label file's
  // read position.
  for (std::int32_t i = 0; i < CMNDIC.VLSCNT; ++i) each(read_pair());
}

// Blank slots of WIDTH characters, 8-byte aligned; each pair whose SLOT_OF
// is a slot number 0..NSLOTS-1 puts its label there.
void fill_slots(Workspace w, std::int64_t nslots, unsigned char* table, std::int32_t width,
                const std::function<std::int64_t(double)>& slot_of) {
  if (width <= 0 || nslots <= 0) return;
  // TABLE must hold NSLOTS strides, not NSLOTS widths: a width of 10 gives a stride of 16.
  const std::int64_t stride = (static_cast<std::int64_t>(width) + 7) / 8 * 8;
  // Blanking comes before the test for a label set, so a variable without labels still yields
  // blank slots.
  std::memset(table, ' ', static_cast<std::size_t>(nslots * stride));
  if (CMNDIC.VLSNUM == 0) return;
  for_each_pair(w, [&](const ValuePair& p) {
    const std::int64_t k = slot_of(value_of(p.value.data()));
    if (k < 0 || k >= nslots) return;
    char* slot = reinterpret_cast<char*>(table + k * stride);
    const std::int32_t m = std::min(p.length, width);
    std::memcpy(slot, p.text.data(), static_cast<std::size_t>(m));
    if (!CMNGLB.LOWCAS) kernel::upper_case(slot, 1, m);
  });
}

}  // namespace

// Starting from the earlier hash lets a set be folded in over several calls; each piece but the
// last must then be a multiple of 4 bytes, as whole pairs are. From hash 1, the word 5 gives 2048
// ^ 5 = 2053. Clearing the top bit keeps the result from being negative.
std::int32_t fold_hash(std::int32_t hash, const unsigned char* data, std::int64_t bytes) {
  auto h = static_cast<std::uint32_t>(hash);
  for (std::int64_t at = 0; at < bytes; at += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, data + at, static_cast<std::size_t>(std::min<std::int64_t>(4, bytes - at)));
    h = (std::rotl(h, 11) ^ word) & 0x7FFFFFFFu;
  }
  return static_cast<std::int32_t>(h);
}

// A set may arrive over several calls, with count, hash and first position building up in CMNDIC.
// The caller must have VLSCNT at 0 before the first of them, since that is what resets the hash
// and position.
void store_pairs(Workspace w, std::int32_t total, std::int32_t n, std::int32_t units,
                 const unsigned char* pairs, bool new_set) {
  if (CMNDIC.VLSCNT == 0) {
    CMNDIC.VLSHSH = 0;
    CMNDIC.VLSPOS = 0;
  }
  if (n <= 0 || units < 1) return;
  CMNDIC.VLSCNT += n;
  std::vector<PairCopy> copies;
  copies.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    copies.push_back(copy_pair(pairs + static_cast<std::int64_t>(i) * units * kPairUnit, units));
    const PairCopy& c = copies.back();
    CMNDIC.VLSHSH = fold_hash(CMNDIC.VLSHSH, c.bytes.data(), static_cast<std::int64_t>(kPairUnit) * c.units);
  }

  // Sharing is tried only when this one call brings the whole set, because the search needs the
  // complete count, hash and pairs.
  if (!new_set && total == n && CMNDIC.HANDLE != 0) {
    load_active_block(w, 415);
    CMNDIC.NENTRY = CMNICB.NVDIC;
    // A failed search leaves VLSPOS at 0, which makes the loop below record the position of the
    // first pair it writes.
    CMNDIC.VLSPOS = find_equal_set(w, copies);
    if (CMNDIC.VLSPOS != 0) return;  // shared: nothing is written
  }

  std::int32_t handle = label_file(), size = kPairUnit;
  for (const PairCopy& c : copies) {
    std::int32_t count = c.units, pos = 0;
    FVLODN(&handle, c.bytes.data(), &count, &size, &pos);
    if (CMNDIC.VLSPOS == 0) CMNDIC.VLSPOS = pos;
  }
  CMNPDE.DICCHG = 1;
}

// Follows store_pairs, whose VLSPOS identifies the set. A shared set is found by its position and
// just gets its existing number; a new one is appended to the directory.
void enter_set(Workspace w) {
  if (CMNDIC.HANDLE == 0 && new_dictionary(w)) fatal(402);
  load_active_block(w, 416);
  if (CMNICB.VLUSED < 0 || CMNICB.VLCAP < CMNICB.VLUSED ||
      (CMNICB.VLUSED > 0 && !w.holds(CMNICB.VLDIR, kDirectoryCells * static_cast<std::int64_t>(CMNICB.VLUSED))))
    fatal(416);
  for (std::int32_t e = 0; e < CMNICB.VLUSED; ++e)
    if (w.cell(CMNICB.VLDIR + kDirectoryCells * e) == CMNDIC.VLSPOS) {
      CMNDIC.VLSNUM = e + 1;
      return;
    }
  if (CMNICB.VLUSED >= CMNICB.VLCAP) {
    if (CMNICB.VLCAP == INT32_MAX) fatal(421);
    const std::int32_t capacity =
        static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, static_cast<std::int64_t>(CMNICB.VLCAP) + kDirectoryStep));
    // A directory of more cells than the workspace can number cannot be had.
    if (capacity > INT32_MAX / kDirectoryCells) fatal(417);
    // The directory moves to a new block: the used cells are copied before the old block is
    // released, and VLDIR changes last because both steps still need the old address.
    const std::int32_t grown = memory::allocate_exactly(w, 4, kDirectoryCells * capacity, 4);
    if (grown == 0) fatal(417);
    for (std::int32_t i = 0; i < kDirectoryCells * CMNICB.VLUSED; ++i)
      w.set_cell(grown + i, w.cell(CMNICB.VLDIR + i));
    if (CMNICB.VLDIR != 0 && CMNICB.VLCAP > 0) memory::release(w, CMNICB.VLDIR, 4, 4, kDirectoryCells * CMNICB.VLCAP);
    CMNICB.VLDIR = grown;
    CMNICB.VLCAP = capacity;
  }
  const std::int32_t at = CMNICB.VLDIR + kDirectoryCells * CMNICB.VLUSED;
  w.set_cell(at, CMNDIC.VLSPOS);
  w.set_cell(at + 1, CMNDIC.VLSCNT);
  w.set_cell(at + 2, CMNDIC.VLSHSH);
  ++CMNICB.VLUSED;
  // Numbers start at 1, which leaves 0 to mean that a variable has no labels.
  CMNDIC.VLSNUM = CMNICB.VLUSED;
  CMNICB.SAVPOS = 0;
  store_active_block(w);
  CMNPDE.DICCHG = 1;
}

// Runs after enter_set has put the set's number in VLSNUM. Entry numbers outside 1..NVDIC are
// skipped.
void attach_set(Workspace w, std::span<const std::int32_t> list) {
  if (list.empty()) return;
  if (!load_active_block(w, 418)) fatal(418);
  DictionaryIndex& index = index_for(w, CMNDIC.HANDLE, 418);
  for (std::int32_t n : list)
    if (n >= 1 && n <= CMNICB.NVDIC) w.set_cell(locate(w, index, n) + 3, CMNDIC.VLSNUM);
  CMNICB.SAVPOS = 0;
  store_active_block(w);
  CMNPDE.DICCHG = 1;
}

// Two units bring the value, the length byte and up to 7 characters. A label of 100 then takes 72
// characters in 9 units and 21 in 3, together the 14 units of pair_units(100), so the position
// ends at the next pair.
ValuePair read_pair() {
  ValuePair p;
  std::int32_t handle = label_file(), size = kPairUnit, two = 2;
  std::array<unsigned char, 2 * kPairUnit> head;
  FVRDXN(&handle, head.data(), &two, &size);
  std::memcpy(p.value.data(), head.data(), 8);
  p.length = head[8];
  std::int32_t done = std::min(7, p.length);
  std::memcpy(p.text.data(), head.data() + 9, static_cast<std::size_t>(done));
  std::array<unsigned char, kReadPiece> piece;
  while (done < p.length) {
    const std::int32_t k = std::min(kReadPiece, p.length - done);
    std::int32_t units = (k + 7) / 8;
    FVRDXN(&handle, piece.data(), &units, &size);
    std::memcpy(p.text.data() + done, piece.data(), static_cast<std::size_t>(k));
    done += k;
  }
  return p;
}

// Makes entry N the current one through get_entry, so the CMNDIC fields of the previous entry do
// not survive the call.
std::int32_t longest_value_label(Workspace w, std::int32_t n) {
  get_entry(w, n);
  if (CMNDIC.VLSNUM == 0) return 0;
  std::int32_t longest = 0;
  for_each_pair(w, [&](const ValuePair& p) { longest = std::max(longest, p.length); });
  return longest;
}

void label_whole_values(Workspace w, std::int32_t nslots, double base, unsigned char* table, std::int32_t width) {
  fill_slots(w, nslots, table, width, [&](double value) -> std::int64_t {
    if (QDINT(&value) == 0) return -1;
    // Compared as a double first: a value far from BASE has no slot.
    const double k = std::trunc(value - base);
    // With BASE 1, the value 3 goes to slot 2 and the value 0 to none. The range is tested before
    // the cast because converting a double that does not fit the integer type is undefined; a NaN
    // fails the test too.
    return k >= 0 && k < nslots ? static_cast<std::int64_t>(k) : -1;
  });
}

void label_listed_values(Workspace w, std::span<const double> values, unsigned char* table, std::int32_t width) {
  fill_slots(w, static_cast<std::int64_t>(values.size()), table, width, [&](double value) -> std::int64_t {
    // The first match wins: if VALUES repeats a number, only its first slot gets the label and the
    // later ones stay blank.
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : it - values.begin();
  });
}

}  // namespace zevo::dict
