// Nice axis scales; see axis_scales.h. Tolerances are in units of the
// relative machine precision CMNMCH.EPS.
#include "engine/output/axis_scales.h"

#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::output {
namespace {

// The power of ten that brings RAW into [1, 10] stays a normal number within
// about 630 steps; a search that passes this many powers has no answer.
constexpr int kMostPowers = 700;

// One zero, negative or non-finite entry rejects the whole table, because the searches below
// multiply each unit by a power of ten and need a positive step.
bool finite_steps(std::span<const double> steps) {
  for (double s : steps) {
    if (!std::isfinite(s) || s <= 0.0) return false;
  }
  return !steps.empty();
}

struct Range {
  double lo, hi;
};

// A range narrower than the tolerance widens by A/2 on either side.
Range widened(double xmin, double xmax, std::int32_t n, double a) {
  // Dividing by A makes the test relative to the size of the data. Equal ends are accepted: 5 to 5
  // becomes 2.5 to 7.5, and 0 to 0, where A is 1, becomes -0.5 to 0.5.
  if ((xmax - xmin) / a <= 1000.0 * n * CMNMCH.EPS) return {xmin - a / 2, xmax + a / 2};
  return {xmin, xmax};
}

bool bad_range(double xmin, double xmax, std::int32_t n) {
  return n <= 1 || !std::isfinite(xmin) || !std::isfinite(xmax) || xmax < xmin;
}

double magnitude_of(double x) { return x == 0.0 ? 1.0 : std::fabs(x); }

// The power of ten P with RAW / P in [1, 10]; 0 when none is representable.
double power_for(double raw) {
  if (!std::isfinite(raw) || raw <= 0.0) return 0.0;
  double p = 1.0;
  // 0.03 takes P down to 0.01 and 250 takes it up to 100. A RAW of exactly 10 keeps P = 1, as both
  // limits are included.
  for (int i = 0; i < kMostPowers && raw / p < 1.0; ++i) p /= 10.0;
  for (int i = 0; i < kMostPowers && raw / p > 10.0; ++i) p *= 10.0;
  if (p == 0.0 || !std::isfinite(p) || raw / p < 1.0 || raw / p > 10.0) return 0.0;
  return p;
}

// Step 6 of the scales: ends and step that equal the data within the
// tolerance become the data's.
void snap(Scale& s, const Range& r, std::int32_t n) {
  const double intervals = n - 1;
  if (kernel::equal_within(s.low, r.lo, intervals)) s.low = r.lo;
  if (kernel::equal_within(s.high, r.hi, intervals)) s.high = r.hi;
  const double exact = (r.hi - r.lo) / intervals;
  if (kernel::equal_within(s.step, exact, 1.0)) s.step = exact;
}

Scale failed() { return {0.0, 0.0, 0.0, 1}; }

}  // namespace

Bound round_to_step(double step, double x, std::int32_t dir) {
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(x)) return {0.0, 1};
  if (dir != 1 && dir != 2) return {0.0, 2};
  // Zero must return early: with DIR 1 it would take the branch for negatives, whose final - 1
  // gives -STEP.
  if (x == 0.0) return {0.0, 0};
  const double up = 1.0 + CMNMCH.EPS, dn = 1.0 - CMNMCH.EPS;
  double k;
  // The EPS factors keep an X that is already a multiple from slipping to its neighbour. With STEP
  // 1 and DIR 1, 3 stays 3, -2.5 gives -3, and -3 shrinks to just under 3 in size, truncates to 2
  // and comes back as -3.
  if (dir == 1) {
    k = x > 0 ? std::trunc(x * up / step) : -std::trunc(-x * dn / step) - 1;
  } else {
    k = x > 0 ? std::trunc(x * dn / step) + 1 : -std::trunc(-x * up / step);
  }
  return {k * step, 0};
}

Scale nice_scale(double xmin, double xmax, std::int32_t n, std::span<const double> steps) {
  if (!finite_steps(steps) || bad_range(xmin, xmax, n)) return failed();
  const Range r = widened(xmin, xmax, n, magnitude_of(xmax));
  const double intervals = n - 1;
  double p = power_for((r.hi - r.lo) / intervals);
  if (p == 0.0) return failed();
  Scale s;
  bool won = false;
  // The first unit in table order that covers the range wins, so an ascending table gives the
  // smallest step. Rounding the low end down can use up the margin of a whole power: 5 to 14.8
  // with N = 2 and kNiceSteps fails for P = 1 and succeeds with step 16 at P = 10.
  for (int tries = 0; !won && tries < kMostPowers && std::isfinite(p); ++tries, p *= 10.0) {
    for (double unit : steps) {
      const double step = unit * p;
      const double blo = round_to_step(step, r.lo, 1).bound;
      const double bhi = blo + step * intervals;
      if (bhi >= r.hi || kernel::equal_within(bhi, r.hi, intervals)) {
        s = {blo, step, bhi, 0};
        won = true;
        break;
      }
    }
  }
  if (!won || !std::isfinite(s.high)) return failed();
  const double hup = round_to_step(s.step, r.hi, 2).bound;
  const double k = std::trunc((s.high - hup) / s.step + 0.5);
  // Whole surplus steps at the top move below the data while the top gap exceeds the bottom one by
  // half a step. 0 to 10.5 with N = 11 and kNiceSteps first gives 0 to 12, then -1.2 to 10.8. The
  // limit K stops the top at HUP, which still covers the data.
  for (double shifts = 0; k != 0 && shifts < k && (s.high - r.hi) - (r.lo - s.low) >= s.step / 2; ++shifts) {
    s.low -= s.step;
    s.high -= s.step;
  }
  snap(s, r, n);
  return s;
}

Scale one_end_scale(double xmin, double xmax, std::int32_t n, std::span<const double> steps, bool fixlow,
                    bool fixhigh) {
  if (!finite_steps(steps) || bad_range(xmin, xmax, n)) return failed();
  if (!fixlow && !fixhigh) return nice_scale(xmin, xmax, n, steps);
  const double a = magnitude_of(fixlow ? xmin : xmax);
  const double intervals = n - 1;
  Range r{xmin, xmax};
  // The fixed end must not move, so a narrow range grows by the whole of A on the free side: 5 to
  // 5 with FIXLOW becomes 5 to 10.
  if ((xmax - xmin) / a <= 1000.0 * n * CMNMCH.EPS) r = fixlow ? Range{xmin, xmin + a} : Range{xmax - a, xmax};
  double p = power_for((r.hi - r.lo) / intervals);
  if (p == 0.0) return failed();
  for (int tries = 0; tries < kMostPowers && std::isfinite(p); ++tries, p *= 10.0) {
    for (double unit : steps) {
      const double step = unit * p;
      Scale s;
      if (fixlow) {
        s = {xmin, step, xmin + step * intervals, 0};
        if (!(s.high >= r.hi || kernel::equal_within(s.high, r.hi, intervals))) continue;
      } else {
        s = {xmax - step * intervals, step, xmax, 0};
        if (!(s.low <= r.lo || kernel::equal_within(s.low, r.lo, intervals))) continue;
      }
      snap(s, r, n);
      return s;
    }
  }
  return failed();
}

Scale fixed_scale(double xmin, double xmax, std::int32_t n) {
  if (bad_range(xmin, xmax, n)) return failed();
  const Range r = widened(xmin, xmax, n, magnitude_of(xmax));
  const double step = (r.hi - r.lo) / (n - 1);
  if (!std::isfinite(step)) return failed();
  return {r.lo, step, r.hi, 0};
}

PlotAxis plot_axis(double xmin, double xmax, std::int32_t n, bool fixlow, bool fixhigh) {
  PlotAxis axis;
  double best = 1.79e308;
  for (std::int32_t d = 5; d <= 8; ++d) {
    const double steps[5] = {1.0 / d, 2.0 / d, 2.5 / d, 5.0 / d, 10.0 / d};
    Scale s;
    if (fixlow && fixhigh) {
      s = fixed_scale(xmin, xmax, n);
    } else if (fixlow || fixhigh) {
      s = one_end_scale(xmin, xmax, n, steps, fixlow, fixhigh);
    } else {
      s = nice_scale(xmin, xmax, n, steps);
    }
    // A tie goes to the larger D, so with both ends fixed, where D does not affect the step, the
    // result is 8. For 0 to 95 with N = 101 and free ends, D = 5 wins with step 1.
    if (s.err != 0 || !(s.step <= best)) continue;
    axis = {s.low, d, s.step, s.high, true};
    best = s.step;
  }
  // When no D gave a scale, STEP leaves here as the starting value 1.79e308 and FOUND stays false.
  axis.step = best;
  return axis;
}

}  // namespace zevo::output
