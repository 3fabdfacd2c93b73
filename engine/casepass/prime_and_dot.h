// Two small services beside the distribution routines: a prime not above a
// bound, for sizing hash tables, and a strided dot product.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// BIGPRM: a prime close to and not above N (passing over N itself when it
// is a prime in the table range); N itself above 66049, odd N - 1 for even N.
std::int32_t prime_not_above(std::int32_t n);

// DOTP: S + sum of X[i INCX] Y[i INCY] for i = 0 ... N - 1, each product and
// add in extended precision, the running sum stored as a double.
double strided_dot(double s, const double* x, std::int32_t incx, std::int32_t n, const double* y,
                   std::int32_t incy);

}  // namespace zevo::casepass
