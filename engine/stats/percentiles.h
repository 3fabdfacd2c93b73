// Order statistics of weighted, sorted case values (exported in
// statistics_exports.cc): percentiles under five definitions and of grouped
// data, Tukey's hinges and the box-plot statistics built on them, the rank
// scores of tie groups and the choice of histogram bins. The caller sorts
// and drops missing cases; undefined results are the system-missing value.
#pragma once

#include <cstdint>

#include "engine/stats/moments.h"

namespace zevo::stats {

// PTILE: the PCT-th percentile of X(1..N) under METHOD 1..5.
Statistic percentile(std::int32_t n, const double* x, const double* w, double sumw, double pct,
                     std::int32_t method);
// GPTILE: the PCT-th percentile of grouped data (class values V, class
// frequencies F); FLAG selects the mode, WB is the class width (FLAG <= 1)
// or FLAG class boundaries.
Statistic grouped_percentile(std::int32_t n, double pct, const double* v, const double* f,
                             const double* wb, std::int32_t flag);
// TUKYCF: lower hinge, median and upper hinge into H(1..3); the status.
std::int32_t tukey_hinges(std::int32_t n, const double* x, const double* w, double sumw, double* h);
// BOXCFS: the twelve box-plot statistics into BOX(1..12); the status.
std::int32_t box_plot(std::int32_t n, const double* x, const double* w, double sumw, double* box);
// ORDRNK: the rank score of each of N tie groups of total weights F.
std::int32_t tie_ranks(std::int32_t n, const double* f, std::int32_t method, double* r);

struct HistogramBins {
  std::int32_t count;
  double width;
  double start;
  std::int32_t status;
};
// HSTBIN: number, width and origin of histogram bins; COUNT, WIDTH and START
// are meaningful only for status 0 and -1.
HistogramBins histogram_bins(std::int32_t n, double xmin, double xmax, std::int32_t maxbin);

}  // namespace zevo::stats
