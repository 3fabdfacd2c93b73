// Exported entry points of the statistics (zevo/statistics.h): moments,
// percentiles and box plots, test statistics, random samples and table
// interpolation. Each turns its pointers into values and calls the routines
// of moments.h, percentiles.h, test_statistics.h, random_samples.h and
// table_interpolation.h.
#include "engine/stats/distribution_hooks.h"
#include "engine/stats/moments.h"
#include "engine/stats/percentiles.h"
#include "engine/stats/random_samples.h"
#include "engine/stats/table_interpolation.h"
#include "engine/stats/test_statistics.h"
#include "zevo/statistics.h"

namespace stats = zevo::stats;

extern "C" {

// Moments and weighted statistics.

ZEVO_API void YPOWER(const double* base, const double* power, double* result, int32_t* status,
                     const double* vundef, const double* vover) {
  // Scalars are dereferenced with no null test, here and in the wrappers below, so each such
  // pointer must name a valid object. Both outputs are stored whatever the status, and only after
  // the inputs have been read, so result may share storage with base or power.
  const stats::Power p = stats::guarded_power(*base, *power, *vundef, *vover);
  *result = p.value;
  *status = p.status;
}

ZEVO_API double WVMOMT(const int32_t* n, const double* x, const double* w, const int32_t* order,
                       const double* centre) {
  // Arrays pass through as pointers and only the scalars are read here. No status argument exists,
  // so a caller has nothing but the returned value to judge the outcome by.
  return stats::weighted_moment(*n, x, w, *order, *centre);
}

ZEVO_API double WVMEAN(const int32_t* n, const double* x, const double* w, const double* sumw) {
  return stats::weighted_mean(*n, x, w, *sumw);
}

ZEVO_API double WVVAR(const int32_t* n, const int32_t* fuzz, const double* x, const double* w,
                      const double* sumw, const double* mean, int32_t* status) {
  // The routine hands back value and status together. The status leaves through the pointer and
  // the value as the function result, so a caller should read status before relying on the number.
  const stats::Statistic s = stats::weighted_variance(*n, *fuzz, x, w, *sumw, *mean);
  *status = s.status;
  return s.value;
}

ZEVO_API double CORREL(const double* vx, const double* vy, const double* cxy) {
  return stats::correlation(*vx, *vy, *cxy);
}

ZEVO_API void COVCOR(const int32_t* lda, const double* a, const int32_t* n, const int32_t* ldb,
                     double* b, int32_t* info) {
  *info = stats::covariance_to_correlation(*lda, a, *n, *ldb, b);
}

// The flag given arrives as a byte, and any nonzero byte counts as true. The routine receives *rss
// and *dw directly, while this wrapper itself stores only the status; rss and dw must therefore
// point at real storage whatever the outcome.
ZEVO_API void DURWAT(const double* y, const double* xm, const int32_t* ldx, const int32_t* n,
                     const int32_t* p, const double* b0, const double* coef, const uint8_t* given,
                     double* rss, double* dw, int32_t* status) {
  *status = stats::durbin_watson(y, xm, *ldx, *n, *p, *b0, coef, *given != 0, *rss, *dw);
}

ZEVO_API int32_t QMNMXC(const double* lo, const double* hi, const double* tol) {
  // The comparison becomes exactly 1 or 0, since callers across the C interface receive a 32-bit
  // integer and not a bool.
  return stats::min_max_equal(*lo, *hi, *tol) ? 1 : 0;
}

// Percentiles, hinges, box plots, tie ranks and histogram bins.

ZEVO_API double PTILE(const int32_t* n, const double* x, const double* w, const double* sumw,
                      const double* pct, const int32_t* method, int32_t* status) {
  const stats::Statistic s = stats::percentile(*n, x, w, *sumw, *pct, *method);
  *status = s.status;
  return s.value;
}

ZEVO_API void GPTILE(const int32_t* n, const double* pct, const double* v, const double* f,
                     const double* wb, const int32_t* flag, double* result, int32_t* status) {
  // PTILE returns its value as the function result, whereas this entry returns nothing and stores
  // the value through result. Both fields are stored without looking at the status.
  const stats::Statistic s = stats::grouped_percentile(*n, *pct, v, f, wb, *flag);
  *result = s.value;
  *status = s.status;
}

ZEVO_API void TUKYCF(const int32_t* n, const double* x, const double* w, const double* sumw,
                     double* h, int32_t* status) {
  *status = stats::tukey_hinges(*n, x, w, *sumw, h);
}

ZEVO_API void BOXCFS(const int32_t* n, const double* x, const double* w, const double* sumw,
                     double* box, int32_t* status) {
  *status = stats::box_plot(*n, x, w, *sumw, box);
}

ZEVO_API void ORDRNK(const int32_t* n, const double* f, const int32_t* method, double* r,
                     int32_t* status) {
  *status = stats::tie_ranks(*n, f, *method, r);
}

ZEVO_API void HSTBIN(const int32_t* n, const double* xmin, const double* xmax, const int32_t* maxbin,
                     int32_t* nbin, double* width, double* start, int32_t* status) {
  // The bins are computed into a local first, so the caller's three outputs can be held back when
  // the status calls for it.
  const stats::HistogramBins bins = stats::histogram_bins(*n, *xmin, *xmax, *maxbin);
  *status = bins.status;
  // A positive status leaves nbin, width and start as the caller had them; zero or a negative
  // status still stores all three. The status itself is stored before this test, so it is current
  // on either path.
  if (bins.status > 0) return;
  *nbin = bins.count;
  *width = bins.width;
  *start = bins.start;
}

// Test statistics, distribution functions and rational approximation.

ZEVO_API void LEVENE(const int32_t* g, const double* z, const double* w, const double* ss,
                     double* fval, double* sig, int32_t* df1, double* df2, int32_t* status) {
  // Whether the results were produced is told by written and not by the status value. When it is
  // false, fval, sig, df1 and df2 keep their earlier contents, so a caller that reuses the
  // variables would otherwise see numbers from a previous call.
  const stats::Levene l = stats::levene(*g, z, w, ss);
  *status = l.status;
  if (!l.written) return;
  *fval = l.fval;
  *sig = l.sig;
  *df1 = l.df1;
  *df2 = l.df2;
}

ZEVO_API double PRBCHI(const double* x, const double* df) {
  return stats::chi_square_probability(*x, *df);
}

ZEVO_API double GAMANC(const double* a, const double* x) { return stats::gamma_series(*a, *x); }

ZEVO_API double IAT95(const double* df) { return stats::t_critical_95(*df); }

ZEVO_API void RATAPP(const double* x, const double* tol, const double* dmax, double* num,
                     double* den) {
  // Numerator and denominator are both stored as doubles, and no status goes with them.
  const stats::Fraction f = stats::rational_approximation(*x, *tol, *dmax);
  *num = f.num;
  *den = f.den;
}

ZEVO_API int32_t NMLOOP(const double* a, const double* b, const double* step) {
  return stats::loop_passes(*a, *b, *step);
}

// Random integers, samples and permutations.

ZEVO_API int32_t IRAND(const int32_t* lo, const int32_t* hi) {
  // The drawn value is narrowed to 32 bits to match the exported return type.
  return static_cast<int32_t>(stats::random_integer(*lo, *hi));
}

ZEVO_API void RANPER(const int32_t* n, int32_t* iv, const uint8_t* init) {
  stats::random_permutation(*n, iv, *init != 0);
}

ZEVO_API void IVRAND(const int32_t* lo, const int32_t* hi, const int32_t* k, int32_t* iv,
                     const uint8_t* repl, const uint8_t* sorted) {
  // Both flags are bytes tested against zero, so any nonzero value turns on repl or sorted. The
  // caller's iv is passed straight on to receive the sample.
  stats::random_sample(*lo, *hi, *k, iv, *repl != 0, *sorted != 0);
}

// The two unnamed pointers are never dereferenced, so their contents have no effect. They must
// stay in the list because callers pass arguments by position, and removing them would shift
// index, got, wsp and status.
ZEVO_API void IDRAND(const int32_t* lo, const int32_t* hi, const int32_t* k, const int32_t*,
                     const int32_t*, int32_t* index, int32_t* got, int32_t* wsp, int32_t* status) {
  // The routine works in the caller's wsp, and only index, got and status are copied out here. The
  // wsp array must therefore stay alive for as long as the caller uses what was left in it.
  const stats::WorkspaceSample s = stats::random_sample_in_workspace(*lo, *hi, *k, wsp);
  *index = s.index;
  *got = s.got;
  *status = s.status;
}

// Two-way table interpolation.

ZEVO_API void INTTAB(const int32_t* nr, const int32_t* nc, const double* xr, const double* xc,
                     const double* t, const int32_t* mode, const double* u, const double* v,
                     double* result, double* wcol, double* wrow, int32_t* flag, int32_t* status) {
  // The routine is given *result, wcol and wrow directly, so those are not copied here; flag and
  // status are stored after it returns. The result pointer is dereferenced on every call and must
  // be valid even when the lookup fails.
  const stats::TableLookup l =
      stats::interpolate_table(*nr, *nc, xr, xc, t, *mode, *u, *v, *result, wcol, wrow);
  *flag = l.flag;
  *status = l.status;
}

}  // extern "C"
