// Nice axis scales: round step sizes for an axis of N tick points over a data
// range, with either end or both fixed, for the character plots and for any
// axis a procedure draws. A range or step that is not finite gives ERR 1,
// like an empty step table, N <= 1 or XMAX < XMIN, and leaves the outputs.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::output {

struct Scale {
  double low = 0.0;
  double step = 0.0;
  double high = 0.0;
  std::int32_t err = 0;  // 0, or 1 when there is no scale
};

Scale nice_scale(double xmin, double xmax, std::int32_t n, std::span<const double> steps);  // GENSCL
Scale one_end_scale(double xmin, double xmax, std::int32_t n, std::span<const double> steps, bool fixlow,
                    bool fixhigh);                                                          // GENONE
Scale fixed_scale(double xmin, double xmax, std::int32_t n);                                // GENTWO

// FBOUND: X rounded down (DIR 1) or up (DIR 2) to a multiple of STEP; ERR 1
// for a step that is not positive (or not finite), 2 for another DIR.
struct Bound {
  double bound = 0.0;
  std::int32_t err = 0;
};
Bound round_to_step(double step, double x, std::int32_t dir);

// LCHSCL: the axis of a character plot; DIV 5..8 grid cells per tick.
struct PlotAxis {
  double low = 0.0;
  std::int32_t div = 0;
  double step = 0.0;
  double high = 0.0;
  bool found = false;
};
PlotAxis plot_axis(double xmin, double xmax, std::int32_t n, bool fixlow, bool fixhigh);

// The 11 steps of NELSCL.
inline constexpr double kNiceSteps[11] = {1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10};

}  // namespace zevo::output
