// Sort keys and sort records (sort_keys.h): key validation and the key list,
// the value map and coding of compact records, and the record comparison the
// heaps of run formation and merging call for every step.
#include "engine/sort/sort_keys.h"

#include <array>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/errors.h"

namespace zevo::sort {
namespace {

// Codes 1 to 251 stand for the integers -99 to 151. Code 0 fills the unused places of a group, and
// the three codes at the top mark values that are not small integers.
constexpr std::uint8_t kNoCode = 0;
constexpr std::uint8_t kRawCode = 253;
constexpr std::uint8_t kBlankCode = 254;
constexpr std::uint8_t kMissingCode = 255;
// Added to an integer to make its code: -99 gives 1, 0 gives 100 and 151 gives 251.
constexpr std::int32_t kCodeBias = 100;

// An invariant of the key map: ends the job through the assertion service.
void require(bool holds, const char* condition) {
  if (holds) return;
  // Must match the length of the routine name passed below.
  const std::int32_t routine_length = 6;
  const auto condition_length = static_cast<std::int32_t>(std::strlen(condition));
  ASSERT(&routine_length, "SRTFVA", 6, &condition_length, condition, condition_length);
}

// The 64 bit patterns of the small integers -99..151, by code.
struct SmallIntegers {
  // Indexed by code, so entry 0 is left unused.
  std::array<std::uint64_t, 252> bits{};
  SmallIntegers() {
    for (std::int32_t code = 1; code <= 251; ++code) {
      const double value = code - kCodeBias;
      std::memcpy(&bits[static_cast<std::size_t>(code)], &value, 8);
    }
  }
};
const SmallIntegers kSmall;

}  // namespace

// The largest record in 4-byte words, with every value stored in full. A compact one adds 8 code
// bytes for each started group of 8 values outside the keys: W = 10 and NKV = 2 give 2 * (10 + 1 +
// 1) = 24.
std::int32_t record_words(std::int32_t w, bool compact, std::int32_t nkv) {
  return compact ? 2 * (w + 1 + (w - nkv + 7) / 8) : 2 * (w + 1);
}

// SPEC holds NK positions, then NK directions, then NK lengths. KEY_LIST receives a triple per key
// and a closing one. Without BUILD nothing but COUNTS is written, so a first call can size the
// value map, which takes 2 * NMAP entries.
std::int32_t build_key_list(std::int32_t nk, const std::int32_t* spec, std::int32_t* key_list,
                            std::int32_t* value_map, KeyCounts& counts, std::int32_t w, bool compact,
                            bool build) {
  counts = {};
  if (nk < 0) nk = 0;
  for (std::int32_t k = 0; k < nk; ++k) {
    const std::int32_t position = spec[k], direction = spec[nk + k], length = spec[2 * nk + k];
    // The sum is taken in 64 bits so that a huge position cannot wrap past the test. With W = 10,
    // a key of 3 slots at position 9 would end at 11 and is refused.
    if (length < 0 || (direction != 1 && direction != -1) || position < 1 ||
        static_cast<std::int64_t>(position) + key_slots(length) - 1 > w)
      return kInvalidKeys;
  }
  if (!compact) {
    if (build) {
      for (std::int32_t k = 0; k < nk; ++k) {
        key_list[3 * k] = spec[k];
        key_list[3 * k + 1] = spec[2 * nk + k];
        key_list[3 * k + 2] = spec[nk + k];
      }
      // The closing entry has length -1, which no specified key can have, since negative lengths
      // were refused above.
      key_list[3 * nk] = 1;
      key_list[3 * nk + 1] = -1;
      key_list[3 * nk + 2] = 1;
    }
    return 0;
  }
  // Must come before the arrays below, which have room for just this many keys.
  if (nk > kMaxCompactKeys) return kInvalidKeys;

  // The keys by position, equal positions in specification order.
  std::array<std::int32_t, kMaxCompactKeys> order{};
  for (std::int32_t k = 0; k < nk; ++k) {
    std::int32_t i = k;
    // The strict comparison stops at an equal position, which keeps specification order.
    while (i > 0 && spec[order[static_cast<std::size_t>(i - 1)]] > spec[k]) {
      order[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i - 1)];
      --i;
    }
    order[static_cast<std::size_t>(i)] = k;
  }
  // Segments of overlapping or adjacent keys: first slot, slots, base in
  // the key area.
  std::array<std::int32_t, kMaxCompactKeys> first{}, slots{}, base{}, segment_of{};
  std::int32_t end = 0;
  for (std::int32_t i = 0; i < nk; ++i) {
    const std::int32_t k = order[static_cast<std::size_t>(i)];
    const std::int32_t position = spec[k], s = key_slots(spec[2 * nk + k]);
    // END is the slot after the current segment, so a key starting right there is adjacent and
    // joins it. Keys at 3 with 2 slots and at 5 with 1 slot make one segment of 3 slots from 3.
    if (position > end) {
      const auto n = static_cast<std::size_t>(counts.nkseg);
      // One map entry for the segment and one for the gap before it. The gap is real for every
      // later segment; only the first may lack one, which is corrected after the loop.
      counts.nmap += 2;
      first[n] = position;
      slots[n] = s;
      base[n] = counts.nkv + 1;
      counts.nkv += s;
      ++counts.nkseg;
      end = position + s;
    } else if (position + s > end) {
      const auto n = static_cast<std::size_t>(counts.nkseg - 1);
      // Only slots beyond the old end are added, so overlapping keys are stored once.
      counts.nkv += position + s - end;
      end = position + s;
      slots[n] = end - first[n];
    }
    segment_of[static_cast<std::size_t>(k)] = counts.nkseg - 1;
  }
  if (nk > 0 && spec[order[0]] == 1) --counts.nmap;
  if (end <= w) ++counts.nmap;
  if (!build) return 0;

  for (std::int32_t k = 0; k < nk; ++k) {
    const auto n = static_cast<std::size_t>(segment_of[static_cast<std::size_t>(k)]);
    // Translates a case position into the key area: for the segment at 3 with base 1, the key at 5
    // moves to 3.
    key_list[3 * k] = base[n] + spec[k] - first[n];
    key_list[3 * k + 1] = spec[2 * nk + k];
    key_list[3 * k + 2] = spec[nk + k];
  }
  key_list[3 * nk] = 1;
  key_list[3 * nk + 1] = -1;
  key_list[3 * nk + 2] = 1;

  std::int32_t pairs = 0;
  // Segments come first in the map and the gaps after them, because records keep the keys in
  // front.
  for (std::int32_t n = 0; n < counts.nkseg; ++n) {
    value_map[2 * pairs] = first[static_cast<std::size_t>(n)];
    value_map[2 * pairs + 1] = slots[static_cast<std::size_t>(n)];
    ++pairs;
  }
  // NEXT is the first case slot not yet covered, OUT the next place in the reordered case. With W
  // = 10 and slots 3 to 5 as keys, the gaps are (1, 2) and (6, 5), and both counters end at 11.
  std::int32_t next = 1, out = counts.nkv + 1;
  for (std::int32_t n = 0; n < counts.nkseg; ++n) {
    const std::int32_t start = first[static_cast<std::size_t>(n)];
    if (start > next) {
      value_map[2 * pairs] = next;
      value_map[2 * pairs + 1] = start - next;
      ++pairs;
      out += start - next;
    }
    next = start + slots[static_cast<std::size_t>(n)];
  }
  if (next <= w) {
    value_map[2 * pairs] = next;
    value_map[2 * pairs + 1] = w - next + 1;
    ++pairs;
    out += w - next + 1;
    next = w + 1;
  }
  require(next == w + 1, "NXTIN .EQ. WIDRAW+1");
  require(out == w + 1, "OUTPOS .EQ. WIDRAW+1");
  require(pairs == counts.nmap, "JMAP .EQ. NMAP");
  return 0;
}

// Chooses a code by bit pattern, so that expansion restores the exact bytes. The missing value is
// tested first and wins over the other codes.
std::uint8_t value_code(const void* value, const void* sysmis) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, value, 8);
  if (std::memcmp(value, sysmis, 8) == 0) return kMissingCode;
  if (bits == 0x2020202020202020ULL) return kBlankCode;
  if (bits == 0) return kCodeBias;
  double d = 0;
  std::memcpy(&d, value, 8);
  // Keeps the cast and the table subscript in range; a NaN fails the test and is stored raw.
  if (d >= -99.0 && d <= 151.0) {
    const auto i = static_cast<std::int32_t>(d);
    // 3.0 matches entry 103, while 2.5 truncates to 2 and differs. Negative zero differs from
    // entry 100 and is stored raw too.
    if (kSmall.bits[static_cast<std::size_t>(i + kCodeBias)] == bits)
      return static_cast<std::uint8_t>(i + kCodeBias);
  }
  return kRawCode;
}

// Writes the length in words, the sequence number, the key segments uncoded, then groups of 8 code
// bytes, each followed by the raw values of its group. RECORD needs the room record_words gives.
void compact_case(const double* values, std::int32_t* record, std::int32_t sequence,
                  const std::int32_t* value_map, const KeyCounts& counts) {
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  const auto* in = reinterpret_cast<const unsigned char*>(values);
  record[1] = sequence;
  std::size_t at = 8;
  for (std::int32_t n = 0; n < counts.nkseg; ++n) {
    const auto length = static_cast<std::size_t>(value_map[2 * n + 1]) * 8;
    std::memcpy(bytes + at, in + static_cast<std::size_t>(value_map[2 * n] - 1) * 8, length);
    at += length;
  }
  const double sysmis = CMNGLB.SYSMIS;
  std::size_t group = 0;
  std::int32_t pending = 0;
  for (std::int32_t n = counts.nkseg; n < counts.nmap; ++n) {
    const unsigned char* value = in + static_cast<std::size_t>(value_map[2 * n] - 1) * 8;
    for (std::int32_t s = 0; s < value_map[2 * n + 1]; ++s, value += 8) {
      // A group opens only when a value needs it, and is cleared so that unused places hold
      // kNoCode.
      if (pending == 0) {
        group = at;
        std::memset(bytes + group, kNoCode, 8);
        at += 8;
      }
      const std::uint8_t code = value_code(value, &sysmis);
      bytes[group + static_cast<std::size_t>(pending)] = code;
      if (code == kRawCode) {
        std::memcpy(bytes + at, value, 8);
        at += 8;
      }
      // Carried across map entries, so one group may cover values from several gaps.
      pending = (pending + 1) % 8;
    }
  }
  // Exact, as every part is a multiple of 8 bytes. Three key slots and seven other values, one of
  // them raw, take 8 + 24 + 8 + 8 = 48 bytes, or 12 words.
  record[0] = static_cast<std::int32_t>(at / 4);
}

// Reads a record in the order compact_case wrote it, so it needs the same map and counts. The
// sequence number is not passed on.
void expand_record(const std::int32_t* record, double* values, const std::int32_t* value_map,
                   const KeyCounts& counts) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(record);
  auto* out = reinterpret_cast<unsigned char*>(values);
  std::size_t at = 8;
  for (std::int32_t n = 0; n < counts.nkseg; ++n) {
    const auto length = static_cast<std::size_t>(value_map[2 * n + 1]) * 8;
    std::memcpy(out + static_cast<std::size_t>(value_map[2 * n] - 1) * 8, bytes + at, length);
    at += length;
  }
  const double sysmis = CMNGLB.SYSMIS;
  std::size_t group = 0;
  std::int32_t pending = 0;
  for (std::int32_t n = counts.nkseg; n < counts.nmap; ++n) {
    unsigned char* value = out + static_cast<std::size_t>(value_map[2 * n] - 1) * 8;
    for (std::int32_t s = 0; s < value_map[2 * n + 1]; ++s, value += 8) {
      // Steps over the 8 code bytes, leaving AT at the first raw value of the group.
      if (pending == 0) {
        group = at;
        at += 8;
      }
      const std::uint8_t code = bytes[group + static_cast<std::size_t>(pending)];
      if (code == kMissingCode) {
        // Takes SYSMIS as it is at expansion; the record holds only the code.
        std::memcpy(value, &sysmis, 8);
      } else if (code == kBlankCode) {
        std::memset(value, ' ', 8);
      } else if (code == kRawCode) {
        std::memcpy(value, bytes + at, 8);
        at += 8;
      } else {
        const double d = static_cast<double>(code) - kCodeBias;
        std::memcpy(value, &d, 8);
      }
      pending = (pending + 1) % 8;
    }
  }
}

// SLOT counts from 1 in the key area. The 8-byte record head takes the place of slot 0, so no 1 is
// subtracted. The key's direction is left to the caller.
std::int32_t compare_text(const std::int32_t* a, const std::int32_t* b, std::int32_t slot, std::int32_t length) {
  const std::int32_t first = 1;
  const auto* x = reinterpret_cast<const char*>(a) + static_cast<std::size_t>(slot) * 8;
  const auto* y = reinterpret_cast<const char*>(b) + static_cast<std::size_t>(slot) * 8;
  return kernel::collate(x, first, y, first, length);
}

}  // namespace zevo::sort
