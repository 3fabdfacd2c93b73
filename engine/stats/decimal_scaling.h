// The determinant pair of the LINPACK inverse routines: determinant =
// det[0] * 10^det[1], with 1 <= |det[0]| < 10 or det[0] = 0. Each factor of
// the product is taken in and the pair rescaled by powers of ten at once, so
// the product neither overflows nor underflows.
#ifndef ZEVO_STATS_DECIMAL_SCALING_H
#define ZEVO_STATS_DECIMAL_SCALING_H

#include <cmath>

namespace zevo::stats {

// Brings det[0] into [1, 10) in magnitude, counting the powers in det[1]. A
// zero is left as it is; so are an infinity and a NaN, which no power of ten
// would bring into range (the published loops never end on them).
inline void rescale_by_ten(double* det) {
  constexpr double ten = 10.0;
  if (det[0] == 0.0 || !std::isfinite(det[0])) return;
  while (std::fabs(det[0]) < 1.0) {
    det[0] = ten * det[0];
    det[1] = det[1] - 1.0;
  }
  while (std::fabs(det[0]) >= ten) {
    det[0] = det[0] / ten;
    det[1] = det[1] + 1.0;
  }
}

}  // namespace zevo::stats

#endif
