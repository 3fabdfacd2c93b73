// Exported entry point of the nonlinear programming solver (zevo/npsol.h):
// NPSOL hands the published arguments to the solver adapter of
// platform/npsol with the engine's hooks (npsol_hooks.h) and its interrupt
// poll.
#include <new>

#include "engine/kernel/error_report.h"
#include "engine/stats/npsol_hooks.h"
#include "platform/npsol/solver.h"
#include "zevo/npsol.h"
#include "zevo/session.h"

namespace {

constexpr std::int32_t kNoMemoryForSolver = 16627;

// What the hooks need beyond the adapter's iteration point.
struct Listing {
  std::int32_t* wsp;
  std::int32_t n, nclin, ncnln;
  // These pointers remain the caller's and are handed on to NPITLS unread.
  const std::int32_t* varpos;
  const std::int32_t* lossflag;
  const std::int32_t* printflag;
};

void machine_constants(double* wmach, void*) { NPMACH(wmach); }

// The context is the Listing that NPSOL set up. It supplies the problem's sizes and the listing
// options, while the iteration point supplies the current values; NPITLS prints nothing unless
// *printflag is 1.
void iteration(const zevo::npsol::IterationPoint& at, void* context) {
  const auto* l = static_cast<const Listing*>(context);
  NPITLS(l->wsp, &at.iter, &at.minor, &l->n, &l->nclin, &l->ncnln, &at.objf, at.x, at.istate,
         at.lincon, at.cval, l->varpos, l->lossflag, l->printflag);
}

void interrupt_poll(void* context) { ATNJMP(static_cast<const Listing*>(context)->wsp); }

}  // namespace

extern "C" {

// The work arrays iw and w are accepted but not used; only their lengths go to the solver.
ZEVO_API void NPSOL(const int32_t* n, const int32_t* nclin, const int32_t* ncnln, const int32_t* lda,
                    const int32_t* ldj, const int32_t* ldr, const double* a, const double* bl,
                    const double* bu, zevo_npsol_confun confun, zevo_npsol_objfun objfun,
                    int32_t* inform, int32_t* iter, int32_t* istate, double* cval, double* cjac,
                    double* clamda, double* objf, double* grad, double* r, double* x, int32_t* /*iw*/,
                    const int32_t* leniw, double* /*w*/, const int32_t* lenw, const int32_t* varpos,
                    const int32_t* lossflag, const int32_t* printflag, int32_t* wsp) {
  zevo::npsol::Problem problem{*n,  *nclin, *ncnln, *lda,   *ldj,   *ldr,  a,   bl,
                               bu,  confun, objfun, *leniw, *lenw, wsp};
  zevo::npsol::Outputs out{istate, cval, cjac, clamda, objf, grad, r, x};
  // The hooks get this local's address as their context, so it has to stay alive until solve
  // returns.
  Listing listing{wsp, *n, *nclin, *ncnln, varpos, lossflag, printflag};
  zevo::npsol::Hooks hooks{machine_constants, iteration, interrupt_poll, &listing};
  *iter = 0;
  try {
    // The arrays are reached through the pointers in out, but inform and iter come back in the
    // result. If memory runs out they are not assigned from it, and *iter keeps the 0 stored
    // above.
    const zevo::npsol::Result result = zevo::npsol::solve(problem, out, hooks);
    *inform = result.inform;
    *iter = result.iter;
  } catch (const std::bad_alloc&) {
    // Running out of memory is turned into an error report and inform 6 here, so the exception
    // does not cross the C interface.
    zevo::kernel::report_error(kNoMemoryForSolver, 1, 3);
    *inform = 6;
  }
}

}  // extern "C"
