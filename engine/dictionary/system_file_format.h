// The layout of a system file that the writer (system_file_writer.cc) and
// the reader (system_file_reader.cc) share: record types, header offsets and
// the byte-by-byte coding of numbers in the writing machine's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory/workspace.h"

namespace zevo::dict::sysfile {

// The workspace as the exported routines take it.
inline std::int32_t* cells(memory::Workspace w) { return reinterpret_cast<std::int32_t*>(w.address(1)); }

inline constexpr char kMagic[4] = {'$', 'F', 'L', '2'};
inline constexpr std::size_t kHeaderBytes = 176;
inline constexpr std::size_t kProductBytes = 60;
inline constexpr std::size_t kTextBytes = 84;  // date, time, label, padding
inline constexpr std::size_t kCaseCountOffset = 80;
inline constexpr std::int32_t kLayout = 2;
inline constexpr double kBias = 100.0;

inline constexpr std::int32_t kVariableRecord = 2;
inline constexpr std::int32_t kValueLabelRecord = 3;
inline constexpr std::int32_t kLabelVariablesRecord = 4;
inline constexpr std::int32_t kType5Record = 5;
inline constexpr std::int32_t kDocumentRecord = 6;
inline constexpr std::int32_t kGeneralRecord = 7;
inline constexpr std::int32_t kEndRecord = 999;

inline constexpr std::int32_t kReleaseSubtype = 3;
inline constexpr std::int32_t kMachineSubtype = 4;
inline constexpr std::int32_t kVariableSetSubtype = 5;
inline constexpr std::int32_t kDateSubtype = 6;

inline constexpr std::int32_t kFileVariableLabel = 120;
inline constexpr std::int32_t kFileValueLabel = 60;
inline constexpr std::int32_t kLayout1LabelBytes = 40;
inline constexpr std::int32_t kDocumentLineBytes = 80;
inline constexpr std::int32_t kMostDateWords = 6 + 3 * 12;  // k at most 11, one more triple

// Numbers go into the file little-endian, byte by byte.
inline void put_int32(unsigned char* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}
inline void put_double(unsigned char* at, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}
// Read back in the file's order: SWAPPED files were written big-endian.
inline std::int32_t get_int32(const unsigned char* at, bool swapped) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[swapped ? 3 - i : i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}
inline double get_double(const unsigned char* at, bool swapped) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(at[swapped ? 7 - i : i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

}  // namespace zevo::dict::sysfile
