// A stand-in CNLR (ZEVOWNLR.DLL) that drives the engine's NPSOL end to end:
// it minimizes (A - 1)^2 + (B - 2)^2 subject to A + B <= 2 from (0, 0) over
// the model program's first two parameters, with the iteration listing on,
// and lists the solver's inform, the parameters and the objective. It reads
// no data and is not the constrained nonlinear regression procedure; tests
// and examples use it.
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/npsol.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

extern "C" ZEVO_API const zevo_engine_version NLR_VERSION = {60002, 60001, 1, "stand-in CNLR"};

namespace {

void objective(int32_t*, int32_t*, double* x, double* objf, double* grad, int32_t*, int32_t*) {
  *objf = (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2);
  grad[0] = 2 * (x[0] - 1);
  grad[1] = 2 * (x[1] - 2);
}

// Parameter J's name: its dictionary variable's, "P" and J without a model.
std::string parameter_name(int32_t* w, int32_t j) {
  DICGNV(w);
  int32_t entry = CMNMDL.FSTPAR > 0 ? CMNMDL.FSTPAR + j - 1 : 0;
  if (entry < 1 || entry > CMNDIC.NENTRY) {
    char text[16];
    std::snprintf(text, sizeof text, "P%d", j);
    return text;
  }
  DICGET(&entry, w);
  std::string name(CMADIC.NAME, sizeof CMADIC.NAME);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void put_line(const std::string& text) {
  const int32_t len = static_cast<int32_t>(text.size());
  PUTSTR(text.data(), len, &len);
}

}  // namespace

extern "C" ZEVO_API void CNLR(int32_t* w) {
  SSKIPC(w);
  // After an error that stops the job, commands are only checked: the fit
  // does not run and lists nothing.
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK) return;
  const int32_t n = 2, nclin = 1, ncnln = 0, lda = 1, ldj = 1, ldr = 2;
  const double a[2] = {1, 1};
  const double bl[3] = {-1e20, -1e20, -1e20}, bu[3] = {1e20, 1e20, 2};
  int32_t inform = 0, iter = 0, istate[3] = {};
  double cval[1] = {}, cjac[2] = {}, clamda[3] = {}, objf = 0, grad[2] = {}, r[4] = {};
  double x[2] = {0, 0};
  const int32_t leniw = 3 * n + nclin + 2 * ncnln, lenw = 2 * n * n + 20 * n + 11 * nclin;
  int32_t iw[3 * 2 + 1];
  double work[2 * 2 * 2 + 20 * 2 + 11];
  const int32_t varpos = 0, lossflag = 0, printflag = 1;
  NPSOL(&n, &nclin, &ncnln, &lda, &ldj, &ldr, a, bl, bu, nullptr, objective, &inform, &iter, istate, cval,
        cjac, clamda, &objf, grad, r, x, iw, &leniw, work, &lenw, &varpos, &lossflag, &printflag, w);

  const int32_t blank = 1;
  PUTSKP(&blank);
  char line[96];
  std::snprintf(line, sizeof line, "Inform %d after %d iterations.", inform, iter);
  put_line(line);
  for (int32_t j = 1; j <= n; ++j) {
    std::snprintf(line, sizeof line, "%-8s %14.9f", parameter_name(w, j).c_str(), x[j - 1]);
    put_line(line);
  }
  std::snprintf(line, sizeof line, "Residual SS %11.9f", objf);
  put_line(line);
}
