// The engine's own level-1 vector loops (the D set): one plain loop per
// routine, elements visited in the order 1..n so that overlapping vectors and
// the rounding of the dot product come out as the routine's contract says.
// Positions advance by the increment; a negative increment starts at the far
// end of the array.
#include "engine/stats/level1.h"

#include <cmath>
#include <cstddef>

namespace zevo::stats {
namespace {

// The array offset (from 0) of element 1 of a strided vector of n elements.
std::ptrdiff_t first_offset(int32_t n, int32_t inc) {
  return inc < 0 ? static_cast<std::ptrdiff_t>(n - 1) * -static_cast<std::ptrdiff_t>(inc) : 0;
}

}  // namespace

void own_axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy) {
  // da = 0 adds nothing, whatever dx holds (NaNs and infinities included).
  if (n <= 0 || da == 0.0) return;
  std::ptrdiff_t ix = first_offset(n, incx);
  std::ptrdiff_t iy = first_offset(n, incy);
  for (int32_t i = 0; i < n; ++i, ix += incx, iy += incy) {
    const double product = da * dx[ix];
    dy[iy] = dy[iy] + product;
  }
}

void own_copy(int32_t n, const double* dx, int32_t incx, double* dy, int32_t incy) {
  if (n <= 0) return;
  std::ptrdiff_t ix = first_offset(n, incx);
  std::ptrdiff_t iy = first_offset(n, incy);
  for (int32_t i = 0; i < n; ++i, ix += incx, iy += incy) dy[iy] = dx[ix];
}

double own_dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy) {
  double sum = 0.0;
  if (n <= 0) return sum;
  std::ptrdiff_t ix = first_offset(n, incx);
  std::ptrdiff_t iy = first_offset(n, incy);
  for (int32_t i = 0; i < n; ++i, ix += incx, iy += incy) sum = sum + dx[ix] * dy[iy];
  return sum;
}

void own_scal(int32_t n, double da, double* dx, int32_t incx) {
  // The vector runs forward from element 1; an increment below 1 addresses
  // nothing the caller described, so it is a quick return like n <= 0.
  if (n <= 0 || incx <= 0) return;
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n) * incx;
  if (da == 0.0) {
    // +0 whatever the element held: -0, infinities and NaNs become +0 too.
    for (std::ptrdiff_t i = 0; i < end; i += incx) dx[i] = 0.0;
  } else if (da == -1.0) {
    for (std::ptrdiff_t i = 0; i < end; i += incx) dx[i] = -dx[i];
  } else if (da == 1.0) {
    return;  // nothing written: every byte, NaN payloads included, stays
  } else {
    for (std::ptrdiff_t i = 0; i < end; i += incx) dx[i] = da * dx[i];
  }
}

void own_swap(int32_t n, double* dx, int32_t incx, double* dy, int32_t incy) {
  if (n <= 0) return;
  std::ptrdiff_t ix = first_offset(n, incx);
  std::ptrdiff_t iy = first_offset(n, incy);
  for (int32_t i = 0; i < n; ++i, ix += incx, iy += incy) {
    const double held = dx[ix];
    dx[ix] = dy[iy];
    dy[iy] = held;
  }
}

int32_t own_iamax(int32_t n, const double* dx, int32_t incx) {
  if (n <= 0 || incx <= 0) return 0;
  if (n == 1) return 1;
  // Only a strictly greater magnitude replaces the maximum: ties keep the
  // earlier position and a NaN never wins (a NaN first stays the result).
  int32_t result = 1;
  double largest = std::fabs(dx[0]);
  std::ptrdiff_t ix = incx;
  for (int32_t i = 2; i <= n; ++i, ix += incx) {
    const double magnitude = std::fabs(dx[ix]);
    if (magnitude > largest) {
      result = i;
      largest = magnitude;
    }
  }
  return result;
}

Rotation rotation_of(double a, double b) {
  double da = a;
  double db = b;
  Rotation rotation{};
  drotg_(&da, &db, &rotation.cs, &rotation.sn);
  rotation.r = std::fabs(da);
  return rotation;
}

}  // namespace zevo::stats
