// Gentleman's square-root-free Givens rotations on a packed upper triangle
// whose row i stands for sqrt(d(i)) times row i of t. Of the two rotation
// forms the one whose multipliers stay at most 1 in the product u1 u2 is
// taken; weights and scales below 2^-36 are brought up by exact powers of
// two while the rows they go with shrink, so nothing underflows.
#include "engine/stats/row_updates.h"

#include <cmath>
#include <cstddef>

#include "engine/stats/level1.h"
#include "engine/stats/packed_triangles.h"

namespace zevo::stats {
namespace {

constexpr double kTiny = 0x1p-36;
constexpr double kBig = 0x1p36;
constexpr double kShrink = 0x1p-18;  // the square root of 1/kBig

}  // namespace

void add_weighted_row(int32_t n, double wt, double* x, double* y, int32_t m, double* d, double* t,
                      double* rr) {
  double w = wt;
  for (int32_t i = 1; i <= n; ++i) {
    if (w == 0.0) return;  // the case is absorbed
    const double xi = x[i - 1];
    if (w * xi * xi == 0.0) continue;
    // Only a positive weight is scaled up: a negative one (a case taken
    // out) would never reach the threshold.
    while (w > 0.0 && w < kTiny) {
      w = w * kBig;
      own_scal(n - i + 1, kShrink, x + (i - 1), 1);
      own_scal(m, kShrink, y, 1);
    }
    const std::ptrdiff_t ii = packed_offset(i, i);
    double di = d[i - 1];
    while (di > 0.0 && di < kTiny) {
      di = di * kBig;
      row_scale(n - i + 1, kShrink, t + ii, i);
      if (m > 0) own_scal(m, kShrink, rr + (i - 1), n);
    }
    const double xi_now = x[i - 1];
    const double r = t[ii];
    std::ptrdiff_t ik = ii;
    if (w * xi_now * xi_now <= di * r * r) {
      // The factor's row dominates.
      const double u1 = w * xi_now / (di * r);
      const double u2 = xi_now / r;
      for (int32_t k = i; k <= n; ik += k, ++k) {
        const double xk = x[k - 1];
        x[k - 1] = xk - u2 * t[ik];
        t[ik] = t[ik] + u1 * xk;
      }
      for (int32_t j = 0; j < m; ++j) {
        double& rij = rr[static_cast<std::ptrdiff_t>(j) * n + (i - 1)];
        const double yj = y[j];
        y[j] = yj - u2 * rij;
        rij = rij + u1 * yj;
      }
      const double g = 1.0 + u1 * u2;
      d[i - 1] = di / g;
      w = w / g;
    } else {
      // The new row dominates (always so on an empty row, which it fills).
      const double u1 = di * r / (w * xi_now);
      const double u2 = r / xi_now;
      for (int32_t k = i; k <= n; ik += k, ++k) {
        const double xk = x[k - 1];
        const double tk = t[ik];
        x[k - 1] = u2 * xk - tk;
        t[ik] = xk + u1 * tk;
      }
      for (int32_t j = 0; j < m; ++j) {
        double& rij = rr[static_cast<std::ptrdiff_t>(j) * n + (i - 1)];
        const double yj = y[j];
        const double rj = rij;
        y[j] = u2 * yj - rj;
        rij = yj + u1 * rj;
      }
      const double g = 1.0 + u1 * u2;
      d[i - 1] = w / g;
      w = di / g;
    }
  }
}

void unscale_factor(int32_t n, int32_t m, const double* d, double* t, double* b) {
  for (int32_t i = 1; i <= n; ++i) {
    const std::ptrdiff_t ii = packed_offset(i, i);
    const double root = std::sqrt(d[i - 1]);
    const double s = t[ii] < 0.0 ? -root : root;
    row_scale(n - i + 1, s, t + ii, i);
    if (m > 0) own_scal(m, s, b + (i - 1), n);
  }
}

void last_column_coefficients(const double* t, double* x, int32_t n, int32_t m) {
  if (n <= 0) return;
  for (int32_t j = 0; j < m; ++j) x[j] = 0.0;
  x[n - 1] = -1.0;
  for (int32_t i = n - 1; i >= 1; --i) {
    const double tii = t[packed_offset(i, i)];
    if (tii == 0.0) continue;
    double sum = 0.0;
    std::ptrdiff_t ij = packed_offset(i, i) + i;  // (i, i + 1)
    for (int32_t j = i + 1; j <= n - 1; ij += j, ++j) sum = sum + t[ij] * x[j - 1];
    x[i - 1] = (t[packed_offset(i, n)] - sum) / tii;
  }
}

}  // namespace zevo::stats
