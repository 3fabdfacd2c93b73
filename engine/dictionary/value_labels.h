// Value-label sets: pairs (an 8-byte value, a length byte, the label, padding
// to a multiple of 8 bytes) stored back to back on the label file, and the
// dictionary's directory of sets (position, pair count, hash) through which
// identical sets share one number. A stored set is never changed: a variable
// given other labels gets a set of its own, so the variables that share the
// old one keep it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/memory/workspace.h"

namespace zevo::dict {

inline constexpr std::int32_t kPairUnit = 8;
inline constexpr std::int32_t kLongestValueLabel = 255;

// Units of 8 bytes a pair with a label of LENGTH characters occupies.
constexpr std::int32_t pair_units(std::int32_t length) { return 1 + (length + 8) / 8; }

struct ValuePair {
  std::array<unsigned char, 8> value{};
  std::int32_t length = 0;
  std::array<char, kLongestValueLabel> text{};
};

// Folds BYTES bytes of DATA into HASH, a 4-byte word at a time (a last
// partial word is completed with zeros); the result is below 2**31.
std::int32_t fold_hash(std::int32_t hash, const unsigned char* data, std::int64_t bytes);

// Adds N pairs, UNITS units apart from PAIRS, to the set being stored for
// the current variable (TOTAL pairs in all); a whole set (TOTAL = N) that is
// not NEW_SET is first looked for among the stored sets.
void store_pairs(memory::Workspace w, std::int32_t total, std::int32_t n, std::int32_t units,
                 const unsigned char* pairs, bool new_set);
// Enters the set just stored in the directory; CMNDIC.VLSNUM its number.
void enter_set(memory::Workspace w);
// Entries LIST get the set number CMNDIC.VLSNUM.
void attach_set(memory::Workspace w, std::span<const std::int32_t> list);

// The next pair at the label file's read position.
ValuePair read_pair();
// The longest value label of entry N; 0 when it has none.
std::int32_t longest_value_label(memory::Workspace w, std::int32_t n);
// The current variable's labels of the whole values BASE, BASE + 1 ... (or
// of VALUES) into NSLOTS slots of WIDTH characters each, 8-byte aligned.
void label_whole_values(memory::Workspace w, std::int32_t nslots, double base, unsigned char* table,
                        std::int32_t width);
void label_listed_values(memory::Workspace w, std::span<const double> values, unsigned char* table,
                         std::int32_t width);

// Sorts N pairs, UNITS units apart, by their values read as doubles.
void sort_pairs(unsigned char* pairs, std::int32_t n, std::int32_t units);

}  // namespace zevo::dict
