// The inverse standard normal: a rational starting value in the tail
// probability q = min(P, 1 - P), then one corrected Newton step on the
// polynomial approximation of the normal tail. For the central tail
// probabilities the same function is read from a table of polynomials
// fitted to it when the table is first used: no log, sqrt, exp or division
// per call, and results within about 1e-13 of the formula.
#include "engine/casepass/inverse_normal.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zevo::casepass {

double tail_quantile(double q) {
  const double t = std::sqrt(-2.0 * std::log(q));
  double x = t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                     (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
  if (std::fabs(x) <= 20.0) {
    // The upper tail Q(a) = phi(a) poly(u), u = 1 / (1 + r a), for a = |x|
    // (the five-term polynomial of the classical handbook approximation; its
    // coefficients as published, held in single precision except the first).
    const double a = std::fabs(x);
    const double u = 1.0 / (1.0 + 0.23164190351963043 * a);
    const double poly =
        u * (0.31938153 +
             u * (-0.3565637767314911 +
                  u * (1.781477928161621 + u * (-1.8212559223175049 + u * 1.3302744626998901))));
    // The step e = (Q(x) - q) / phi(x), with Q(x) = 1 - Q(a) for x <= 0.
    // Dividing through by the density leaves the polynomial and q / phi:
    // one exp and no division, and the upper tail is not lost to forming
    // 1 - (1 - Q) where Q is below the rounding of 1.
    // 1 / phi(a), phi(a) = 0.3989422917366028 exp(-a^2 / 2).
    const double inverse_density = 2.5066282034100285 * std::exp(a * a / 2.0);
    const double e = x > 0.0 ? poly - q * inverse_density : (1.0 - q) * inverse_density - poly;
    x = x + e * (1.0 + 0.5 * x * e);
  }
  return x;
}

namespace {

// The table covers 2^-kOctaves <= q < kCentralEnd, each octave of q in
// 2^kPieceBits pieces (found from the bits of q), each piece a polynomial
// of degree 9 in y = q * scale + offset, -1 <= y <= 1 across the piece.
// Above kCentralEnd the start changes sign near q = 0.49999996, where the
// tail polynomial's error makes the formula jump by about 2e-7, so the
// formula itself answers there.
constexpr int kOctaves = 10;
constexpr int kPieceBits = 2;
constexpr int kPieces = kOctaves << kPieceBits;
constexpr int kTerms = 10;
constexpr double kCentralEnd = 0.4999;
constexpr int kPieceShift = 52 - kPieceBits;  // drops the rest of the mantissa
constexpr std::uint64_t kFirstPiece =
    std::bit_cast<std::uint64_t>(1.0 / (1 << kOctaves)) >> kPieceShift;

struct Piece {
  double scale, offset;
  std::array<double, kTerms> c;  // c[0] + c[1] y + ... + c[9] y^9
};
using CentralTable = std::array<Piece, kPieces>;

// Each piece interpolates tail_quantile at the kTerms Chebyshev points of its
// interval, the series then turned into powers of y.
CentralTable fit_central_table() {
  constexpr double kPi = 3.141592653589793;
  CentralTable table{};
  for (int k = 0; k < kPieces; ++k) {
    const double lo = std::bit_cast<double>((kFirstPiece + k) << kPieceShift);
    const double hi = std::bit_cast<double>((kFirstPiece + k + 1) << kPieceShift);
    Piece& piece = table[k];
    piece.scale = 2.0 / (hi - lo);
    piece.offset = -(hi + lo) / (hi - lo);
    std::array<double, kTerms> f{}, chebyshev{};
    for (int i = 0; i < kTerms; ++i)
      f[i] = tail_quantile(0.5 * (lo + hi) + 0.5 * (hi - lo) * std::cos(kPi * (i + 0.5) / kTerms));
    for (int j = 0; j < kTerms; ++j) {
      double sum = 0.0;
      for (int i = 0; i < kTerms; ++i) sum += f[i] * std::cos(kPi * j * (i + 0.5) / kTerms);
      chebyshev[j] = (j == 0 ? 1.0 : 2.0) * sum / kTerms;
    }
    // T(j+1) = 2 y T(j) - T(j-1), each in powers of y.
    std::array<double, kTerms> before{}, current{}, next{};
    before[0] = 1.0;
    current[1] = 1.0;
    piece.c[0] = chebyshev[0];
    piece.c[1] = chebyshev[1];
    for (int j = 2; j < kTerms; ++j) {
      for (int m = 0; m < kTerms; ++m) next[m] = (m > 0 ? 2.0 * current[m - 1] : 0.0) - before[m];
      for (int m = 0; m < kTerms; ++m) piece.c[m] += chebyshev[j] * next[m];
      before = current;
      current = next;
    }
  }
  return table;
}

// tail_quantile(q) for 2^-kOctaves <= q < kCentralEnd.
double central_quantile(double q) {
  static const CentralTable table = fit_central_table();
  const Piece& piece = table[(std::bit_cast<std::uint64_t>(q) >> kPieceShift) - kFirstPiece];
  const double y = q * piece.scale + piece.offset;
  const auto& c = piece.c;
  const double y2 = y * y, y4 = y2 * y2;
  const double low = (c[0] + c[1] * y) + y2 * (c[2] + c[3] * y);
  const double high = (c[4] + c[5] * y) + y2 * (c[6] + c[7] * y);
  return (low + y4 * high) + (y4 * y4) * (c[8] + c[9] * y);
}

}  // namespace

double inverse_normal(double p, double missing) {
  if (p <= 0.0 || p >= 1.0) return missing;
  double q = 1.0 - p;
  if (q >= 0.5) q = p;
  const double x = q >= 1.0 / (1 << kOctaves) && q < kCentralEnd ? central_quantile(q) : tail_quantile(q);
  return p > 0.5 ? x : -x;
}

}  // namespace zevo::casepass
