// Character (low-resolution) plots on the listing: a plot area in the
// workspace (an 18-element header of reals and a grid of characters),
// points with joining lines, and the printing of the framed grid with its
// ticks, tick labels, titles and axis labels. Axis scales: axis_scales.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::output {

struct PlotFrame {
  double xa = 0, x0 = 0, y0 = 0, yb = 0;
  std::int32_t xdiv = 0, ydiv = 0;
  double xstep = 0, ystep = 0;
  std::int32_t ncols = 0, nrows = 0;
};

// LCHNEW: the plot handle, or 0 when the workspace has no room.
std::int32_t new_plot(std::int32_t* w, const PlotFrame& frame);
// LCHPNT: one point; only cells inside the grid are written.
void place_point(std::int32_t* w, std::int32_t plot, std::int32_t code, double x, double y, char sym1,
                 char sym2);
// LCHPRT: NT title pieces of TLEN characters each in TITLES.
void print_plot(std::int32_t* w, std::int32_t plot, std::string_view titles, std::int32_t tlen,
                std::int32_t nt, std::string_view xlabel, std::string_view ylabel);
// LCHDEL: frees the plot; PLOT becomes 0.
void delete_plot(std::int32_t* w, std::int32_t& plot);

// The digits of an axis through A and B (1 when both are 0) and the
// decimals its tick increment STEP * DIV needs (0..5).
std::int32_t axis_digits(double a, double b);
std::int32_t axis_decimals(double step, std::int32_t div);

}  // namespace zevo::output
