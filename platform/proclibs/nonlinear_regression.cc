// A stand-in CNLR (ZEVOWNLR.DLL) that drives the engine's NPSOL end to end:
// it minimizes the sum of (P(j) - j)^2 subject to the parameters' sum <= 2
// from 0 over the model program's parameters (two, named P1 and P2, without
// a model: for A and B the minimum of (A - 1)^2 + (B - 2)^2), with the
// iteration listing on,
// and lists the solver's inform, the parameters and the objective. It reads
// no data and is not the constrained nonlinear regression procedure; tests
// and examples use it.
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

void objective(int32_t*, int32_t* n, double* x, double* objf, double* grad, int32_t*, int32_t*) {
  *objf = 0;
  for (int32_t j = 1; j <= *n; ++j) {
    const double d = x[j - 1] - j;
    *objf += d * d;
    grad[j - 1] = 2 * d;
  }
}

// The model program's parameter count; two without a model.
int32_t parameter_count() {
  if (CMNMDL.FSTPAR < 1 || CMNMDL.LSTVAR < CMNMDL.FSTPAR) return 2;
  return CMNMDL.LSTVAR - CMNMDL.FSTPAR + 1;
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
  const int32_t n = parameter_count(), nclin = 1, ncnln = 0, lda = 1, ldj = 1, ldr = n;
  const size_t un = static_cast<size_t>(n);
  const std::vector<double> a(un, 1.0);
  std::vector<double> bl(un + 1, -1e20), bu(un + 1, 1e20);
  bu[un] = 2;
  int32_t inform = 0, iter = 0;
  std::vector<int32_t> istate(un + 1);
  double cval[1] = {}, objf = 0;
  std::vector<double> cjac(un), clamda(un + 1), grad(un), r(un * un), x(un, 0.0);
  const int32_t leniw = 3 * n + nclin + 2 * ncnln, lenw = 2 * n * n + 20 * n + 11 * nclin;
  std::vector<int32_t> iw(static_cast<size_t>(leniw));
  std::vector<double> work(static_cast<size_t>(lenw));
  const int32_t varpos = 0, lossflag = 0, printflag = 1;
  NPSOL(&n, &nclin, &ncnln, &lda, &ldj, &ldr, a.data(), bl.data(), bu.data(), nullptr, objective, &inform, &iter,
        istate.data(), cval, cjac.data(), clamda.data(), &objf, grad.data(), r.data(), x.data(), iw.data(), &leniw,
        work.data(), &lenw, &varpos, &lossflag, &printflag, w);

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
