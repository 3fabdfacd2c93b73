// The compressed case stream of system files and work files: each group is a
// control block of eight one-byte codes followed by the raw 8-byte items of
// its code-253 entries. This header holds the code of one item, shared by
// the writer and reader in binary_records.cc and by the benchmarks, and the
// decoding of a control block's codes a word at a time, shared with the
// earlier product's stream (earlier_product_records.cc), whose raw code is 1.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zevo::files::compression {

inline constexpr std::uint8_t kPadding = 0;
inline constexpr std::uint8_t kEndOfData = 252;
inline constexpr std::uint8_t kRaw = 253;
inline constexpr std::uint8_t kBlanks = 254;
inline constexpr std::uint8_t kMissing = 255;
inline constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;

inline std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

// The code of an item written with bias 100, tested on its bit pattern:
// missing, eight blanks, an integer -99..151 (0 only as +0.0), else raw.
inline std::uint8_t code_of(std::uint64_t bits, std::uint64_t sysmis_bits) {
  if (bits == sysmis_bits) return kMissing;
  if (bits == kEightBlanks) return kBlanks;
  if ((bits & 0xFFFFFFFFull) != 0) return kRaw;
  if (bits == 0) return 100;
  int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  if (exponent < 0 || exponent > 7) return kRaw;  // magnitude outside [1, 256)
  std::uint64_t mantissa = (bits & ((1ull << 52) - 1)) | (1ull << 52);
  int magnitude = static_cast<int>(mantissa >> (52 - exponent));
  int code = (bits >> 63) ? 100 - magnitude : 100 + magnitude;
  if (code < 1 || code > 251) return kRaw;
  if ((bits >> 32) != (bits_of(static_cast<double>(code - 100)) >> 32)) return kRaw;
  return static_cast<std::uint8_t>(code);
}

// The eight codes of a control block as one word, code k in bits 8k..8k+7.
inline std::uint64_t code_word(const std::uint8_t* codes) {
  std::uint64_t word;
  std::memcpy(&word, codes, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void store_code_word(std::uint8_t* codes, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(codes, &word, 8);
}

inline constexpr std::uint64_t kLanes = 0x0101010101010101ull;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0x80 in every byte lane of WORD that is zero, 0 in the others (exact).
constexpr std::uint64_t zero_lanes(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// 0x80 in every byte lane of WORD that holds CODE.
constexpr std::uint64_t code_lanes(std::uint64_t word, std::uint8_t code) {
  return zero_lanes(word ^ (kLanes * code));
}

// Lanes FIRST .. FIRST + N - 1 (N 1..8, FIRST + N at most 8).
constexpr std::uint64_t lane_range(int first, int n) {
  std::uint64_t lanes = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
  return lanes << (8 * first);
}

// The items of the N codes of WORD from lane FIRST on, none of them a code
// that stops decoding (padding, the end), with the raw items of the RAW
// codes from AT on (the caller has made sure that N raw items would fit);
// VALUES gives the item of every other code. Each item finds its raw value
// from the count of raw codes before it, so the items do not wait on each
// other, and is chosen with a select, not a branch: raw and coded items mix
// unpredictably. Returns the bytes of raw items taken.
inline std::size_t decode_codes(std::uint64_t word, int first, int n, std::uint8_t raw_code,
                                const std::uint8_t* at, const std::uint64_t* values, std::uint8_t* out) {
  // 1 in the lanes of raw codes; then in lane k the raw codes below lane k.
  const std::uint64_t raw_lanes = (code_lanes(word, raw_code) >> 7) & lane_range(first, n);
  const std::uint64_t raw_before = (raw_lanes << 8) * kLanes;
  for (int k = 0; k < n; ++k) {
    const int shift = 8 * (first + k);
    const auto code = static_cast<std::uint8_t>(word >> shift);
    std::uint64_t raw;
    std::memcpy(&raw, at + 8 * ((raw_before >> shift) & 0xFF), 8);
    const std::uint64_t coded = values[code];
    // A mask rather than ?:, which compilers may turn into a branch.
    const std::uint64_t take_raw = 0 - static_cast<std::uint64_t>(code == raw_code);
    const std::uint64_t value = (raw & take_raw) | (coded & ~take_raw);
    std::memcpy(out + 8 * static_cast<std::size_t>(k), &value, 8);
  }
  // The top lane of the running sum counts them all (no popcount instruction
  // in the baseline instruction set).
  return 8 * static_cast<std::size_t>((raw_lanes * kLanes) >> 56);
}

}  // namespace zevo::files::compression
