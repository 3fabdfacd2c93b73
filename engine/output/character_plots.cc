// Character plots; see character_plots.h. Header element K of plot P is the
// real at element P + K - 1 of the workspace; the grid's cell (row, col)
// is byte (row - 1) * NC + col - 1 from element P + 18.
#include "engine/output/character_plots.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/memory/workspace.h"
#include "engine/output/number_encoder.h"
#include "engine/output/output_lines.h"
#include "zevo/session.h"
#include "zevo/workspace.h"

namespace zevo::output {
namespace {

using memory::Cells;

constexpr std::int32_t kHeader = 18;
constexpr std::int32_t kLine = 255;
constexpr std::int32_t kFirstGridColumn = 12;
// Positions far outside any grid stay far outside when kept as integers.
constexpr double kFar = 1e9;

// The enumerators are indexes into CMNBOX.BOX, so their order must match the order of the
// characters there.
enum Box { kHorizontal = 0, kVertical, kTick, kLowerLeft, kUpperLeft, kLowerRight, kUpperRight };
char box(Box b) { return CMNBOX.BOX[b]; }

// The clamp comes before the cast, because converting a double that does not fit the integer type
// is undefined.
std::int64_t nearest(double x) { return static_cast<std::int64_t>(std::clamp(std::round(x), -kFar, kFar)); }

// A view on a plot in the workspace, which owns nothing. Elements 1 to 3 hold the allocated count,
// the grid's first element and NC; 4 to 6 the code, column and row of the last point; 7 to 10 the
// label widths and decimals of x, then y; 11 to 16 XDIV, YDIV, XSTEP, YSTEP, X0 and Y0; 17 and 18
// NCOLS and NROWS.
struct Plot {
  Cells cells;
  std::int32_t p;
  double header(std::int32_t k) const { return cells.real(p + k - 1); }
  void set(std::int32_t k, double v) { cells.set_real(p + k - 1, v); }
  std::int32_t nc() const { return static_cast<std::int32_t>(header(3)); }
  std::int32_t nrows() const { return static_cast<std::int32_t>(header(18)); }
  std::int32_t ncols() const { return static_cast<std::int32_t>(header(17)); }
  bool inside(std::int64_t row, std::int64_t col) const {
    return row >= 1 && row <= nrows() && col >= 1 && col <= nc();
  }
  char* cell(std::int64_t row, std::int64_t col) const {
    // The cell index counts 4-byte integers from 1, so real element E begins at integer 2E - 1.
    // For P = 1 the grid starts at real 19, which is integer 37. No bounds are checked here;
    // callers test inside() or keep their loops within the grid.
    auto* grid = reinterpret_cast<char*>(cells.address(2 * (p + kHeader) - 1));
    return grid + (row - 1) * nc() + (col - 1);
  }
};

using Line = std::array<char, kLine>;
Line blank() {
  Line line;
  line.fill(' ');
  return line;
}
// Columns off the line are dropped silently, and callers depend on it: the right border goes to
// column NCOLS even when that is beyond 255.
void put(Line& line, std::int64_t column, char c) {
  if (column >= 1 && column <= kLine) line[static_cast<std::size_t>(column - 1)] = c;
}

// The columns K of step indexes that are multiples of EVERY: the first one,
// then EVERY apart (none when EVERY <= 0).
std::int64_t first_tick(std::int64_t k0, std::int64_t every) {
  // Column C stands for step index K0 + C - 12. With K0 = 3 and EVERY = 5 the result is column 14,
  // which is index 5. EVERY is a divisor, so callers check that it is positive first.
  if (k0 <= 0) return kFirstGridColumn;
  return kFirstGridColumn + ((k0 - 1) / every + 1) * every - k0;
}

void print_listing(const Line& line, std::int32_t len, bool upper) {
  len = std::clamp(len, 0, kLine);
  const std::string_view text(line.data(), kLine);
  if (upper) {
    print_line_upper(CMNGLB.LSTHDL, 1, text, len);
  } else {
    print_line(CMNGLB.LSTHDL, 1, text, len);
  }
  make_room(1);
}

// TEXT without its outer blanks, centred in NCOLS columns.
void print_centred(std::string_view text, std::int32_t ncols) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) text = {};
  else text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  Line line = blank();
  const auto l = static_cast<std::int64_t>(text.size());
  // Five letters in 21 columns start at column 9, with 8 blanks on either side. A text one
  // character too long still gets start 1, since the division truncates toward zero, and the print
  // length NCOLS cuts it.
  std::int64_t start = (ncols - l) / 2 + 1;
  std::int64_t n = l;
  if (start < 1) {
    start = 1;
    n = ncols;
  }
  for (std::int64_t i = 0; i < n && i < l; ++i) put(line, start + i, text[static_cast<std::size_t>(i)]);
  print_listing(line, ncols, true);
}

Line frame_line(const Plot& plot, Box left, Box right, std::int64_t k0, std::int32_t xdiv) {
  Line line = blank();
  const std::int32_t ncols = plot.ncols();
  // The order matters: the horizontals run through column NCOLS, the corner then replaces the last
  // one, and the ticks come last so that they show on the line.
  for (std::int64_t c = kFirstGridColumn; c <= std::min(ncols, kLine); ++c) put(line, c, box(kHorizontal));
  put(line, 11, box(left));
  put(line, ncols, box(right));
  if (xdiv > 0) {
    for (std::int64_t c = first_tick(k0, xdiv); c <= ncols && c <= kLine; c += xdiv) put(line, c, box(kTick));
  }
  return line;
}

}  // namespace

std::int32_t axis_digits(double a, double b) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  if (m == 0.0 || !std::isfinite(m)) return m == 0.0 ? 1 : 6;
  // The logarithm is rounded, not truncated, so the width is sometimes one more than needed: 250
  // gives 3, and so does 40. Sizes below 1 are raised to one digit, and 6 is the most.
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(nearest(std::log10(m)), 0) + 1, 6));
}

std::int32_t axis_decimals(double step, std::int32_t div) {
  const double t = step * div;
  if (!std::isfinite(t) || kernel::whole_within(t, div)) return 0;
  // The whole part goes because the field has room only for the point and five decimals. Step 0.05
  // with DIV 5 gives 0.25; without its trailing zeros that leaves .25, and less the point, 2
  // decimals.
  const double fraction = std::fabs(t) - std::trunc(std::fabs(t));
  std::array<char, 6> field;
  encode_number(fraction, field, 5, 1e-5, NanSpelling::kMixedCase);
  std::int32_t width = 6;
  while (width > 0 && field[static_cast<std::size_t>(width - 1)] == '0') --width;
  return std::clamp(width - 1, 0, 5);
}

std::int32_t new_plot(std::int32_t* w, const PlotFrame& f) {
  const std::int32_t ydigits = axis_digits(f.y0, f.yb), ydecimals = axis_decimals(f.ystep, f.ydiv);
  const std::int32_t xdigits = axis_digits(f.xa, f.x0), xdecimals = axis_decimals(f.xstep, f.xdiv);
  const std::int32_t ylabel = ydigits + ydecimals + 2;
  const std::int64_t nc = static_cast<std::int64_t>(f.ncols) - ylabel - 6;
  const std::int64_t cells = std::max<std::int64_t>(nc, 0) * std::max(f.nrows, 0);
  // Cells are packed eight to a real and rounded up: 50 columns by 20 rows are 1000 bytes, so 125
  // reals plus the header make 143. The limit in the next line keeps both the count and its size
  // in bytes within 32 bits.
  const std::int64_t size = (cells + 7) / 8 + kHeader;
  if (size > INT_MAX / 8) return 0;
  std::int32_t index = 0, unit = 8, count = static_cast<std::int32_t>(size), elsize = 8, got = 0;
  GETMEM(&index, &unit, &count, &elsize, &got, w);
  // A partial grant is no use, so it is given back before the caller gets handle 0.
  if (got < count) {
    if (got > 0) FREMEM(&index, &unit, &elsize, &got, w);
    return 0;
  }
  Plot plot{Cells(w), index};
  // The order is the header layout that Plot::header reads by number. The three zeros, elements 4
  // to 6, mean that no point has been placed yet, and the count in element 1 is what delete_plot
  // gives back.
  const double header[kHeader] = {static_cast<double>(count), static_cast<double>(index + kHeader),
                                  static_cast<double>(nc), 0, 0, 0,
                                  static_cast<double>(xdigits + xdecimals + 1), static_cast<double>(xdecimals),
                                  static_cast<double>(ylabel), static_cast<double>(ydecimals),
                                  static_cast<double>(f.xdiv), static_cast<double>(f.ydiv), f.xstep, f.ystep,
                                  f.x0, f.y0, static_cast<double>(f.ncols), static_cast<double>(f.nrows)};
  for (std::int32_t k = 1; k <= kHeader; ++k) plot.set(k, header[k - 1]);
  if (cells > 0) std::fill_n(plot.cell(1, 1), cells, ' ');
  return index;
}

void place_point(std::int32_t* w, std::int32_t p, std::int32_t code, double x, double y, char sym1, char sym2) {
  if (p <= 0) return;
  Plot plot{Cells(w), p};
  const double xstep = plot.header(13), ystep = plot.header(14);
  if (xstep == 0.0 || ystep == 0.0) return;
  // Adding 1.5 and truncating picks the nearest cell, counted from 1: X0 itself lands in column 1,
  // and X0 plus 2.6 steps in column 4. Rows count downwards from Y0, hence the reversed
  // difference.
  const double cx = std::trunc((x - plot.header(15)) / xstep + 1.5);
  const double ry = std::trunc((plot.header(16) - y) / ystep + 1.5);
  // A point that lands nowhere (a value that is not a number) is not placed.
  if (std::isnan(cx) || std::isnan(ry)) return;
  const std::int64_t col = static_cast<std::int64_t>(std::clamp(cx, -kFar, kFar));
  const std::int64_t row = static_cast<std::int64_t>(std::clamp(ry, -kFar, kFar));
  // The point's own symbol goes in before the joining line, so that the marks below find the cell
  // occupied and leave an ordinary symbol alone.
  if (plot.inside(row, col)) *plot.cell(row, col) = sym1;
  const std::int64_t pcol = static_cast<std::int64_t>(plot.header(5)), prow = static_cast<std::int64_t>(plot.header(6));
  // A first point has no previous one to join, whatever its code.
  const bool first = pcol == 0 && prow == 0;
  if (first || code != static_cast<std::int32_t>(plot.header(4))) {
    plot.set(4, code);
  } else {
    // Joining draws a step, not a slope. From row 5, column 3 to row 2, column 7 it puts
    // horizontals in row 5, columns 4 to 6, SYM2 at row 5, column 7, and verticals in rows 4 and 3
    // of column 7. Symbols already there survive; SYM2 may replace a vertical, but a vertical may
    // not replace another mark.
    const auto mark = [&](std::int64_t r, std::int64_t c, char with, bool over_vertical) {
      if (!plot.inside(r, c)) return;
      char& at = *plot.cell(r, c);
      if (at == ' ' || at == box(kHorizontal) || (over_vertical && at == box(kVertical))) at = with;
    };
    // Clipping to the grid also bounds the loop, since a position far outside may be as large as
    // kFar. A point at or left of the previous one gets no horizontal part.
    const std::int64_t from = std::max<std::int64_t>(pcol + 1, 1), to = std::min<std::int64_t>(col - 1, plot.nc());
    if (plot.inside(prow, 1)) {
      for (std::int64_t c = from; c <= to; ++c) {
        if (*plot.cell(prow, c) == ' ') *plot.cell(prow, c) = box(kHorizontal);
      }
    }
    mark(prow, col, sym2, true);
    const std::int64_t lo = std::max<std::int64_t>(std::min(prow, row) + 1, 1);
    const std::int64_t hi = std::min<std::int64_t>(std::max(prow, row) - 1, plot.nrows());
    for (std::int64_t r = lo; r <= hi; ++r) mark(r, col, box(kVertical), false);
  }
  // The position is kept even when it is outside the grid, so the next point with the same code
  // still gets the visible part of its joining line.
  plot.set(5, static_cast<double>(col));
  plot.set(6, static_cast<double>(row));
}

void print_plot(std::int32_t* w, std::int32_t p, std::string_view titles, std::int32_t tlen, std::int32_t nt,
                std::string_view xlabel, std::string_view ylabel) {
  if (p <= 0) return;
  const Plot plot{Cells(w), p};
  const std::int32_t ncols = plot.ncols(), nrows = plot.nrows(), nc = plot.nc();
  const std::int32_t width = std::clamp(CMNGLB.PAGWID, 1, kLine);
  const double xstep = plot.header(13), ystep = plot.header(14), x0 = plot.header(15), y0 = plot.header(16);
  const std::int32_t xdiv = static_cast<std::int32_t>(plot.header(11)), ydiv = static_cast<std::int32_t>(plot.header(12));
  if (tlen > 0 && nt > 0) {
    // Only complete pieces are printed: 25 characters with TLEN 10 and NT 3 give two titles.
    for (std::int64_t k = 0; k < nt && (k + 1) * tlen <= static_cast<std::int64_t>(titles.size()); ++k) {
      print_centred(titles.substr(static_cast<std::size_t>(k * tlen), static_cast<std::size_t>(tlen)), ncols);
    }
  }
  // The y label runs down column 1.
  std::string_view y = ylabel;
  const auto yfirst = y.find_first_not_of(' ');
  y = yfirst == std::string_view::npos ? std::string_view{} : y.substr(yfirst, y.find_last_not_of(' ') - yfirst + 1);
  std::int64_t ystart = (static_cast<std::int64_t>(nrows) - static_cast<std::int64_t>(y.size())) / 2 + 1;
  if (ystart < 1) ystart = 1;

  // K0 is the step index of the first grid column, which ties ticks and labels to multiples
  // counted from x = 0 and not to the left edge.
  const std::int64_t k0 = xstep != 0.0 ? nearest(x0 / xstep) : 0;
  print_listing(frame_line(plot, kUpperLeft, kUpperRight, k0, xdiv), width, false);
  // YTOP is the row where y is zero, perhaps outside the grid. With Y0 = 10 and YSTEP = 1 it is
  // row 11, and YDIV = 5 puts ticks in rows 1, 6 and 11.
  const std::int64_t ytop = ystep != 0.0 ? nearest(y0 / ystep) + 1 : 1;
  const std::int32_t ydecimals = static_cast<std::int32_t>(plot.header(10));
  for (std::int32_t i = 1; i <= nrows; ++i) {
    Line line = blank();
    for (std::int64_t c = 1; c <= nc && kFirstGridColumn + c - 1 <= kLine; ++c) {
      put(line, kFirstGridColumn + c - 1, *plot.cell(i, c));
    }
    const bool tick = ydiv > 0 && (ytop - i) % ydiv == 0;
    if (tick) {
      // The zero row gets an exact 0, because the subtraction could leave a tiny remainder. The
      // eight characters fill columns 3 to 10, just left of the border.
      const double value = ytop == i ? 0.0 : y0 - (i - 1) * ystep;
      encode_number(value, std::span<char>(line.data() + 2, 8), ydecimals, 1e-5, NanSpelling::kMixedCase);
    }
    put(line, 11, box(tick ? kTick : kVertical));
    put(line, ncols, box(tick ? kTick : kVertical));
    if (i >= ystart && i - ystart < static_cast<std::int64_t>(y.size())) put(line, 1, y[static_cast<std::size_t>(i - ystart)]);
    print_listing(line, width, false);
    ATNJMP(w);
  }
  print_listing(frame_line(plot, kLowerLeft, kLowerRight, k0, xdiv), width, false);

  Line labels = blank();
  const std::int32_t label_width = std::clamp(static_cast<std::int32_t>(plot.header(7)), 1, kLine);
  const std::int32_t xdecimals = static_cast<std::int32_t>(plot.header(8));
  if (xdiv > 0) {
    // Every second tick gets a label. With K0 = 0, XDIV = 5 and XSTEP = 0.5 the ticks are at
    // columns 12, 17 and 22, and the labels 0 and 5 at columns 12 and 22.
    for (std::int64_t c = first_tick(k0, 2 * static_cast<std::int64_t>(xdiv)); c <= ncols && c <= kLine;
         c += 2 * static_cast<std::int64_t>(xdiv)) {
      const double value = static_cast<double>(k0 + c - kFirstGridColumn) * xstep;
      std::array<char, kLine> field;
      const std::span<char> f(field.data(), static_cast<std::size_t>(label_width));
      encode_number(value, f, kernel::whole_within(value, 1.0) ? 0 : xdecimals, 1e-5, NanSpelling::kMixedCase);
      const std::string_view text(f.data(), f.size());
      const auto lead = text.find_first_not_of(' ');
      if (lead == std::string_view::npos) continue;
      const std::string_view shown = text.substr(lead);
      // A label that would run past the page width is left out whole, since a cut number would
      // read as a different value.
      if (c + static_cast<std::int64_t>(shown.size()) > width) continue;
      for (std::size_t i = 0; i < shown.size(); ++i) put(labels, c + static_cast<std::int64_t>(i), shown[i]);
    }
  }
  print_listing(labels, width, false);
  if (xlabel.find_first_not_of(' ') != std::string_view::npos) {
    skip_lines(1);
    print_centred(xlabel, ncols);
  }
}

void delete_plot(std::int32_t* w, std::int32_t& p) {
  if (p <= 0) return;
  Plot plot{Cells(w), p};
  // The count must be read before the block is freed, as it lives in the block's own header.
  // Setting P to 0 makes a second call do nothing.
  std::int32_t count = static_cast<std::int32_t>(plot.header(1)), unit = 8, elsize = 8;
  if (count > 0) FREMEM(&p, &unit, &elsize, &count, w);
  p = 0;
}

}  // namespace zevo::output
