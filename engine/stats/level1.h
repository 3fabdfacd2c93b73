// The two sets of level-1 vector kernels that the factorizations of this
// folder run on: the engine's own plain loops (the D set) and the reference
// BLAS (the Y set). A twin routine is one template over a kernel set; both
// sets have the same static members, each taking its vectors by their first
// array element with the BLAS stride rule.
#ifndef ZEVO_STATS_LEVEL1_H
#define ZEVO_STATS_LEVEL1_H

#include <cstdint>

// The reference BLAS through its Fortran entry points: every argument by
// pointer, integers 32-bit.
extern "C" {
void daxpy_(const int32_t* n, const double* da, const double* dx, const int32_t* incx, double* dy,
            const int32_t* incy);
void dcopy_(const int32_t* n, const double* dx, const int32_t* incx, double* dy,
            const int32_t* incy);
double ddot_(const int32_t* n, const double* dx, const int32_t* incx, const double* dy,
             const int32_t* incy);
void dscal_(const int32_t* n, const double* da, double* dx, const int32_t* incx);
void dswap_(const int32_t* n, double* dx, const int32_t* incx, double* dy, const int32_t* incy);
int32_t idamax_(const int32_t* n, const double* dx, const int32_t* incx);
double dasum_(const int32_t* n, const double* dx, const int32_t* incx);
double dnrm2_(const int32_t* n, const double* dx, const int32_t* incx);
void drotg_(double* da, double* db, double* c, double* s);
void drot_(const int32_t* n, double* dx, const int32_t* incx, double* dy, const int32_t* incy,
           const double* c, const double* s);
}

namespace zevo::stats {

// The engine's own loops: one loop each, elements in the order 1..n.
void own_axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy);
void own_copy(int32_t n, const double* dx, int32_t incx, double* dy, int32_t incy);
double own_dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy);
void own_scal(int32_t n, double da, double* dx, int32_t incx);
void own_swap(int32_t n, double* dx, int32_t incx, double* dy, int32_t incy);
int32_t own_iamax(int32_t n, const double* dx, int32_t incx);

// The D set. Its sum of magnitudes is the reference dasum: the D family has
// no loop of its own for it.
struct OwnLevel1 {
  static void axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy) {
    own_axpy(n, da, dx, incx, dy, incy);
  }
  static void copy(int32_t n, const double* dx, int32_t incx, double* dy, int32_t incy) {
    own_copy(n, dx, incx, dy, incy);
  }
  static double dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy) {
    return own_dot(n, dx, incx, dy, incy);
  }
  static void scal(int32_t n, double da, double* dx, int32_t incx) { own_scal(n, da, dx, incx); }
  static void swap(int32_t n, double* dx, int32_t incx, double* dy, int32_t incy) {
    own_swap(n, dx, incx, dy, incy);
  }
  static int32_t iamax(int32_t n, const double* dx, int32_t incx) { return own_iamax(n, dx, incx); }
  static double asum(int32_t n, const double* dx, int32_t incx) { return dasum_(&n, dx, &incx); }
};

// The Y set: the reference BLAS itself.
struct ReferenceLevel1 {
  static void axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy) {
    daxpy_(&n, &da, dx, &incx, dy, &incy);
  }
  static void copy(int32_t n, const double* dx, int32_t incx, double* dy, int32_t incy) {
    dcopy_(&n, dx, &incx, dy, &incy);
  }
  static double dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy) {
    return ddot_(&n, dx, &incx, dy, &incy);
  }
  static void scal(int32_t n, double da, double* dx, int32_t incx) { dscal_(&n, &da, dx, &incx); }
  static void swap(int32_t n, double* dx, int32_t incx, double* dy, int32_t incy) {
    dswap_(&n, dx, &incx, dy, &incy);
  }
  static int32_t iamax(int32_t n, const double* dx, int32_t incx) { return idamax_(&n, dx, &incx); }
  static double asum(int32_t n, const double* dx, int32_t incx) { return dasum_(&n, dx, &incx); }
};

// A plane rotation of (a, b) by the reference drotg on copies: cs, sn and
// the length r = |rho|; a and b are the caller's and stay as they are.
struct Rotation {
  double cs;
  double sn;
  double r;
};
Rotation rotation_of(double a, double b);

}  // namespace zevo::stats

#endif
