// The hooks the nonlinear programming solver calls inside the engine: its
// machine constants, the report of an argument error in its matrix-vector
// kernels, and one block of the iteration listing per major iteration. Not
// exported for procedure libraries; NPSOL (npsol_exports.cc) hands them to
// the solver in platform/npsol.
#pragma once

#include <cstdint>

extern "C" {

// NPMACH: the solver's eleven machine constants, in its order: the radix 2,
// 53 mantissa digits, eps, sqrt(eps), the smallest positive magnitude and
// its root, the largest magnitude and its root, 1, 99 and 0. eps, smallest
// and largest are the engine's (CMNMCH).
void NPMACH(double* wmach);

// NPBLER: an argument error of the kernel RNAME (6 characters) at argument
// POS. Error 16626 (level 3, the job goes on) when POS differs from the
// position the solver expects, and again when RNAME differs from the name it
// expects; nothing sets either, so they stay 0 and six zero bytes.
void NPBLER(const char* rname, const std::int32_t* pos);

// NPITLS: one block of the iteration listing when *PRINTFLAG is 1: a heading
// (at iteration 0, or when fewer lines than one block are left on the page)
// naming the parameters, the linear constraints and the nonlinear
// constraints, then the lines of ITER (and MINOR when not 0), OBJF and the
// items' values: x, LINCON, CVAL. Parameter j is named by dictionary entry
// CMNMDL.FSTPAR + j - 1, nonlinear constraint i by the entry whose number
// is element i of the 32-bit list at 8-byte cell VARPOS of WSP; an entry
// not in the dictionary, or a list outside the workspace, is headed "P" or
// "C" and the item's number. ISTATE is not used.
void NPITLS(std::int32_t* wsp, const std::int32_t* iter, const std::int32_t* minor,
            const std::int32_t* n, const std::int32_t* nclin, const std::int32_t* ncnln,
            const double* objf, const double* x, const std::int32_t* istate, const double* lincon,
            const double* cval, const std::int32_t* varpos, const std::int32_t* lossflag,
            const std::int32_t* printflag);

}  // extern "C"
