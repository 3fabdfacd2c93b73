/* Nonlinear programming of the engine ZEVOKERN, for procedure libraries:
 * NPSOL minimizes a smooth function subject to bounds, linear and smooth
 * nonlinear constraints,
 *
 *     bl <= ( x, A x, c(x) ) <= bu,
 *
 * with the published calling sequence (arguments 1 to 25) and four of the
 * engine's (26 to 29), and prints its iteration history into the listing.
 * The caller's two routines get the engine's workspace as one more, last
 * argument. No option routine is exported: every call runs with the
 * published defaults (derivative level 3, infinite bound size 1e10,
 * iteration limit max(50, 3(n + nclin) + 10 ncnln)).
 *
 * What this solver (an adapter over the SLSQP method of the NLopt library)
 * does not keep of the published one:
 * - it may evaluate the routines at points that break the general linear
 *   constraints (the bounds are kept at every evaluation);
 * - its iterates, iteration counts and the number of calls differ; its
 *   stopping tests stand for the published optimality and feasibility
 *   tolerances;
 * - inform 1 and 7 never come (there is no derivative check);
 * - clamda and r are rebuilt at the final point (below), not the
 *   solver's own;
 * - a warm start's istate is ignored;
 * - the published solver's own printed output does not exist: the
 *   engine's iteration listing is the only output. */
#ifndef ZEVO_NPSOL_H
#define ZEVO_NPSOL_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* The objective routine.
 * mode    in/out  2 on entry (the value and every gradient entry it can
 *                 give); set it below 0 to stop the solve: NPSOL returns
 *                 with inform = mode and calls neither routine again.
 * n       in      the number of variables.
 * x       in      the point (n values); changes to it are ignored.
 * objf    out     f(x).
 * grad    out     the gradient, n entries. Entries left unset (each holds
 *                 a value NPSOL stores before the call) are estimated by
 *                 forward differences.
 * nstate  in      1 on the first call of a solve, 0 afterwards.
 * wsp     in/out  the workspace NPSOL received. */
typedef void (*zevo_npsol_objfun)(int32_t *mode, int32_t *n, double *x, double *objf,
                                  double *grad, int32_t *nstate, int32_t *wsp);

/* The constraint routine (called only when ncnln > 0, before objfun at
 * each point).
 * mode    in/out  2 on entry; below 0 stops the solve as for objfun.
 * ncnln   in      the number of nonlinear constraints.
 * n       in      the number of variables.
 * ldj     in      the leading dimension of cjac.
 * needc   in      ncnln flags, all 1: every constraint is wanted.
 * x       in      the point.
 * c       out     c(x), ncnln values.
 * cjac    out     the Jacobian: cjac(i, j) = dc_i/dx_j at (j - 1) ldj + i;
 *                 entries left unset are estimated as for grad.
 * nstate  in      1 on the first call of a solve, 0 afterwards.
 * wsp     in/out  the workspace. */
typedef void (*zevo_npsol_confun)(int32_t *mode, int32_t *ncnln, int32_t *n, int32_t *ldj,
                                  int32_t *needc, double *x, double *c, double *cjac,
                                  int32_t *nstate, int32_t *wsp);

/* NPSOL: minimizes f(x) subject to bl <= (x, A x, c(x)) <= bu. Arguments
 * are checked in the order below; the first bad one gives inform 9 before
 * any call of the caller's routines.
 * n       in      variables, >= 1.
 * nclin   in      linear constraints, >= 0.
 * ncnln   in      nonlinear constraints, >= 0.
 * lda     in      leading dimension of a, >= max(1, nclin).
 * ldj     in      leading dimension of cjac, >= max(1, ncnln).
 * ldr     in      leading dimension of r, >= n.
 * a       in      the linear constraint matrix, a(i, j) at (j - 1) lda + i.
 * bl, bu  in      n + nclin + ncnln bounds: the variables', the linear
 *                 constraints', the nonlinear ones'; bl(k) <= bu(k) (a NaN
 *                 bound is bad input). A bound <= -1e10 or >= 1e10 is
 *                 absent; bl(k) = bu(k) is an equality.
 * confun  in      the constraint routine (may be null when ncnln = 0).
 * objfun  in      the objective routine.
 * inform  out     0  solved: the point is feasible and the stopping tests
 *                    hold;
 *                 2  the bounds and linear constraints cannot be met;
 *                 3  the nonlinear constraints cannot be met;
 *                 4  the iteration limit was reached;
 *                 6  no further progress: a step failed, rounding errors
 *                    prevent it, or a routine gave a NaN;
 *                 9  bad input (above);
 *                 <0 the mode a routine set.
 * iter    out     major iterations.
 * istate  out     n + nclin + ncnln states at the final point: 0 within
 *                 its bounds, 1 at the lower, 2 at the upper, 3 an equality
 *                 met, -2 below the lower and -1 above the upper bound by
 *                 more than the feasibility tolerance. Its contents on
 *                 entry are ignored.
 * cval    out     c(x), ncnln values.
 * cjac    out     the Jacobian at x (unset entries estimated).
 * clamda  out     n + nclin + ncnln multipliers: grad = sum of
 *                 clamda(k) times the gradient of constraint k over the
 *                 constraints at a bound, by least squares; >= 0 at a lower
 *                 bound, <= 0 at an upper one, 0 where not at a bound.
 * objf    out     f(x).
 * grad    out     the gradient at x.
 * r       out     ldr x n: the upper Cholesky factor of a difference
 *                 Hessian of the Lagrangian f - sum clamda c at x, shifted
 *                 by a multiple of the identity until positive definite
 *                 (the identity when it cannot be formed); below the
 *                 diagonal 0.
 * x       in/out  the start (moved onto the bounds when outside them); the
 *                 final point.
 * iw      -       leniw integers, not used by this solver.
 * leniw   in      >= 3n + nclin + 2 ncnln.
 * w       -       lenw doubles, not used by this solver.
 * lenw    in      >= 20n without general constraints; 2n^2 + 20n +
 *                 11 nclin with linear ones only; else 2n^2 + n nclin +
 *                 2n ncnln + 20n + 11 nclin + 21 ncnln.
 * varpos  in      position in wsp, counted in 8-byte cells, of ncnln 32-bit
 *                 dictionary numbers naming the nonlinear constraints in
 *                 the listing (read only when printflag = 1 and ncnln > 0).
 * lossflag in     the listing's heading: non-zero "Loss funct", zero
 *                 "Residual SS".
 * printflag in    1: the iteration listing is printed; any other value:
 *                 nothing is printed.
 * wsp     in/out  the engine's workspace, passed to the routines.
 * At every major iteration (0 the start) the listing is printed, then the
 * iteration limit is tested, then the engine polls for an interrupt: an
 * interrupt abandons the procedure (NPSOL does not return) and leaves
 * nothing of the solve behind. */
ZEVO_API void NPSOL(const int32_t *n, const int32_t *nclin, const int32_t *ncnln,
                    const int32_t *lda, const int32_t *ldj, const int32_t *ldr, const double *a,
                    const double *bl, const double *bu, zevo_npsol_confun confun,
                    zevo_npsol_objfun objfun, int32_t *inform, int32_t *iter, int32_t *istate,
                    double *cval, double *cjac, double *clamda, double *objf, double *grad,
                    double *r, double *x, int32_t *iw, const int32_t *leniw, double *w,
                    const int32_t *lenw, const int32_t *varpos, const int32_t *lossflag,
                    const int32_t *printflag, int32_t *wsp);

ZEVO_END_DECLS

#endif
