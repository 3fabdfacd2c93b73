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

// The first array element of a strided vector of n elements: a negative
// increment starts at the far end. Element i (from 0) is then at
// first + i * inc, a 32-bit position as the routines' contract has it;
// written with the index so that the compiler may run the unit-stride case
// as wide loads, which keeps every element's arithmetic and order.
template <typename T>
T* first_element(T* x, int32_t n, int32_t inc) {
  return inc < 0 ? x + static_cast<std::ptrdiff_t>(n - 1) * -static_cast<std::ptrdiff_t>(inc) : x;
}

}  // namespace

void own_axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy) {
  // da = 0 adds nothing, whatever dx holds (NaNs and infinities included).
  if (n <= 0 || da == 0.0) return;
  const double* x = first_element(dx, n, incx);
  double* y = first_element(dy, n, incy);
  for (int32_t i = 0; i < n; ++i) y[i * incy] = y[i * incy] + da * x[i * incx];
}

void own_copy(int32_t n, const double* dx, int32_t incx, double* dy, int32_t incy) {
  if (n <= 0) return;
  const double* x = first_element(dx, n, incx);
  double* y = first_element(dy, n, incy);
  for (int32_t i = 0; i < n; ++i) y[i * incy] = x[i * incx];
}

double own_dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy) {
  double sum = 0.0;
  if (n <= 0) return sum;
  const double* x = first_element(dx, n, incx);
  const double* y = first_element(dy, n, incy);
  // One running double, terms added in the order 1..n (no reassociation).
  for (int32_t i = 0; i < n; ++i) sum = sum + x[i * incx] * y[i * incy];
  return sum;
}

void own_scal(int32_t n, double da, double* dx, int32_t incx) {
  // The vector runs forward from element 1; an increment below 1 addresses
  // nothing the caller described, so it is a quick return like n <= 0.
  if (n <= 0 || incx <= 0) return;
  if (da == 0.0) {
    // +0 whatever the element held: -0, infinities and NaNs become +0 too.
    for (int32_t i = 0; i < n; ++i) dx[i * incx] = 0.0;
  } else if (da == -1.0) {
    for (int32_t i = 0; i < n; ++i) dx[i * incx] = -dx[i * incx];
  } else if (da == 1.0) {
    return;  // nothing written: every byte, NaN payloads included, stays
  } else {
    for (int32_t i = 0; i < n; ++i) dx[i * incx] = da * dx[i * incx];
  }
}

void own_swap(int32_t n, double* dx, int32_t incx, double* dy, int32_t incy) {
  if (n <= 0) return;
  double* x = first_element(dx, n, incx);
  double* y = first_element(dy, n, incy);
  for (int32_t i = 0; i < n; ++i) {
    const double held = x[i * incx];
    x[i * incx] = y[i * incy];
    y[i * incy] = held;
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
