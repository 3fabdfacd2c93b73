// The compressed case stream of system files and work files: each group is a
// control block of eight one-byte codes followed by the raw 8-byte items of
// its code-253 entries. This header holds the code of one item, shared by
// the writer and reader in binary_records.cc and by the benchmarks.
#pragma once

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

}  // namespace zevo::files::compression
