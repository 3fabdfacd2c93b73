// Sort keys and sort records of the external sort of cases: the validation
// of a caller's key specification, the key list every comparison follows,
// the value map of compact records, compacting and expanding a case, and
// the comparison of two sort records. The run store (sort_work_file.h) and
// the sort itself (external_sort.h) build on these.
//
// A sort record is a run of 32-bit words: word 1 its length in words, word 2
// its sequence number (the case's place in the input, from 1); then 8-byte
// value slots, slot 1 starting at word 3. Plain records hold the case's w
// values in order; compact records hold the key segments raw, then the
// other values coded in groups of eight one-byte codes.
#pragma once

#include <cstdint>
#include <cstring>

namespace zevo::sort {

// More compact keys than this are refused (status 10): the keys are ordered
// by position in a table of this size.
inline constexpr std::int32_t kMaxCompactKeys = 64;
inline constexpr std::int32_t kInvalidKeys = 10;

// What SRTFVA counts: pairs of the value map, key segments, slots they cover.
struct KeyCounts {
  std::int32_t nmap = 0;
  std::int32_t nkseg = 0;
  std::int32_t nkv = 0;
};

// Slots a key of LENGTH (0 numeric, else characters) occupies.
constexpr std::int32_t key_slots(std::int32_t length) { return length > 0 ? (length - 1) / 8 + 1 : 1; }

// SRTFVA: validates the NK keys of SPEC (nk x 3, column after column) for
// cases of W slots and counts the map; with BUILD it also writes the key
// list (nk + 1 triples: record slot, length, direction) and, for compact
// records, the value map (nmap pairs: first slot, slots). Returns 0 or 10.
std::int32_t build_key_list(std::int32_t nk, const std::int32_t* spec, std::int32_t* key_list,
                            std::int32_t* value_map, KeyCounts& counts, std::int32_t w, bool compact,
                            bool build);

// Words of one record slot in memory: plain 2(w + 1); compact
// 2(w + 1 + (w - nkv + 7) div 8), the worst case of the coding.
std::int32_t record_words(std::int32_t w, bool compact, std::int32_t nkv);

// The coding of one value of a compact record: 1..251, 253, 254 or 255.
std::uint8_t value_code(const void* value, const void* sysmis);

// Writes the case VALUES (w slots) as a compact record with sequence number
// SEQUENCE into RECORD, by the value map (nmap pairs, the first nkseg the
// key segments).
void compact_case(const double* values, std::int32_t* record, std::int32_t sequence,
                  const std::int32_t* value_map, const KeyCounts& counts);

// Rebuilds the case of a compact RECORD into VALUES.
void expand_record(const std::int32_t* record, double* values, const std::int32_t* value_map,
                   const KeyCounts& counts);

// The order of the LENGTH characters at value slot SLOT of records A and B
// by the system collation (ICMPNN): -1, 0 or 1.
std::int32_t compare_text(const std::int32_t* a, const std::int32_t* b, std::int32_t slot, std::int32_t length);

// Negative when record A sorts before B, positive after; never 0 for two
// records of different sequence numbers. KEY_LIST ends with the
// sequence-number entry. Inline: the heaps call it at every step.
inline std::int32_t compare_records(const std::int32_t* a, const std::int32_t* b, const std::int32_t* key_list) {
  for (const std::int32_t* entry = key_list;; entry += 3) {
    const std::int32_t slot = entry[0], length = entry[1];
    std::int32_t sign = 0;
    if (length == 0) {
      double x = 0, y = 0;
      std::memcpy(&x, a + 2 * static_cast<std::ptrdiff_t>(slot), 8);
      std::memcpy(&y, b + 2 * static_cast<std::ptrdiff_t>(slot), 8);
      sign = (x > y) - (x < y);
    } else if (length > 0) {
      sign = compare_text(a, b, slot, length);
    } else {
      return entry[2] * ((a[1] > b[1]) - (a[1] < b[1]));
    }
    if (sign != 0) return entry[2] * sign;
  }
}

}  // namespace zevo::sort
