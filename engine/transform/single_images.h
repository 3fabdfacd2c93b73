// The four-byte form in which the earlier product kept a number inside an
// A4 field: the IEEE single-precision image, least significant byte first,
// in bytes 1 to 4 of the 8-byte cell and blanks in bytes 5 to 8. REFORMAT
// turns numbers into it and back in the data (the executor), in missing
// values and in value labels (the compiler), all through these two.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zevo::transform {

// ALPHA: the image of V into CELL. System-missing, a value that is not a
// number or one beyond single range has no image: the field is blank.
inline void to_single_image(double v, double sysmis, unsigned char* cell) {
  std::memset(cell, ' ', 8);
  if (v == sysmis || !(std::fabs(v) <= FLT_MAX)) return;
  std::uint32_t bits = 0;
  const float f = static_cast<float>(v);
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) cell[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// NUMERIC: the number whose image CELL holds, widened to double. A blank
// field, or an image of an infinity or not-a-number, is system-missing.
inline double from_single_image(const unsigned char* cell, double sysmis) {
  if (std::memcmp(cell, "    ", 4) == 0) return sysmis;
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t{cell[i]} << (8 * i);
  float f = 0;
  std::memcpy(&f, &bits, 4);
  return std::isfinite(f) ? static_cast<double>(f) : sysmis;
}

}  // namespace zevo::transform
