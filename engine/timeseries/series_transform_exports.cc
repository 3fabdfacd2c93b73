// The exported moving averages and Fourier transforms of series
// (zevo/timeseries.h): each checks its sizes before it views the caller's
// arrays, then calls moving_averages.cc or fourier_transforms.cc.
#include <limits>
#include <span>

#include "engine/timeseries/fourier_transforms.h"
#include "engine/timeseries/moving_averages.h"
#include "zevo/timeseries.h"

using namespace zevo;

namespace {

// The lowest finite double marks a missing result. The averages store it before testing the sizes,
// so a refused call still returns a defined value.
constexpr double kSystemMissing = std::numeric_limits<double>::lowest();

// The count is cast to an unsigned size, so a negative one would become a huge span. The exports
// therefore test the sizes before they call this.
std::span<double> view(double* a, std::int32_t n) { return {a, static_cast<std::size_t>(n)}; }
std::span<const double> view(const double* a, std::int32_t n) {
  return {a, static_cast<std::size_t>(n)};
}

}  // namespace

extern "C" {

ZEVO_API void TGMAUW(const double* x, int32_t* n, uint8_t* equal, double* result, uint8_t* err) {
  *err = 0;
  *result = kSystemMissing;
  if (*n < 1) {
    *err = 1;
    return;
  }
  // The flag goes over inverted: a nonzero equal passes false. An empty answer leaves the missing
  // value in place and sets err to 1.
  const auto value = ts::equal_weight_average(view(x, *n), *equal == 0);
  if (value) *result = *value;
  else *err = 1;
}

ZEVO_API void TGMAWT(const double* x, const double* w, int32_t* n, uint8_t* normalize, double* result,
                     int32_t* status) {
  *status = -1;
  *result = kSystemMissing;
  if (*n < 1) return;
  const ts::WeightedAverage a = ts::weighted_average(view(x, *n), view(w, *n), *normalize != 0);
  *result = a.value;
  *status = a.status;
}

ZEVO_API void CROFFW(double* wre, double* wim, int32_t* n, int32_t* l, int32_t* ierr) {
  *ierr = ts::chirp_errors(*n, *l, 0, false);
  // The weights are written only after a zero error code; any other code leaves both arrays as the
  // caller had them.
  if (*ierr == 0) ts::chirp_weights(view(wre, *l), view(wim, *l), *n);
}

ZEVO_API void CHIRPT(double* re, double* im, const double* wre, const double* wim, int32_t* n,
                     int32_t* l, int32_t* dir, int32_t* ierr) {
  *ierr = ts::chirp_errors(*n, *l, *dir, true);
  if (*ierr == 0) ts::chirp_transform(view(re, *l), view(im, *l), view(wre, *l), view(wim, *l), *n, *dir);
}

ZEVO_API void CHIRPM(double* re, double* im, double* scale, int32_t* n, int32_t* l, int32_t* dir) {
  (void)l;
  // The arrays go over as bare pointers and l is not used; n below 1 does nothing.
  if (*n >= 1) ts::chirp_multiply(re, im, *scale, *n, *dir);
}

ZEVO_API void CROFFT(double* x, const double* wre, const double* wim, int32_t* n, int32_t* l,
                     int32_t* h, int32_t* ierr) {
  *ierr = ts::real_transform_errors(*n, *l, *h);
  if (*ierr == 0) ts::real_transform(view(x, *l), view(wre, *h), view(wim, *h), *n);
}

ZEVO_API void CROFFR(double* x, const double* wre, const double* wim, int32_t* n, int32_t* l,
                     int32_t* h, int32_t* ierr) {
  *ierr = ts::real_transform_errors(*n, *l, *h);
  if (*ierr == 0) ts::real_transform_reverse(view(x, *l), view(wre, *h), view(wim, *h), *n);
}

ZEVO_API void FFTPW2(double* re, double* im, int32_t* l, int32_t* dir) {
  // There is no error argument, so a refused length just leaves the arrays unchanged.
  if (ts::power_of_two_exponent(*l, 2, 20) >= 0) ts::power_of_two_transform(view(re, *l), view(im, *l), *dir);
}

ZEVO_API void FFTBFY(double* re, double* im, int32_t* l, int32_t* dir) {
  if (ts::power_of_two_exponent(*l, 2, 20) >= 0) ts::butterflies(view(re, *l), view(im, *l), *dir);
}

ZEVO_API void FFTREV(double* re, double* im, int32_t* l, int32_t* e) {
  // The range test on e must come before the shift, which is undefined for a negative count. With
  // e = 3 the length must be 8.
  if (*e >= 0 && *e <= 20 && *l == (int32_t{1} << *e)) ts::bit_reversal(view(re, *l), view(im, *l), *e);
}

}  // extern "C"
