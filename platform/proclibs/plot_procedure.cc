// A stand-in PLOT procedure (PLTCTL of ZEVOWPLO.DLL, for tests and examples)
// that drives the output and chart services through the engine's exports
// alone: "PLOT Y WITH X." passes the active file once, lists a table of the
// two variables' counts, means and ranges, writes one chart object of the
// points, and prints a character plot when the low-resolution setting asks
// for one. It is not the plotting procedure.
#include <stdint.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/casepass.h"
#include "zevo/charts.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/panels.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

extern "C" ZEVO_API const zevo_engine_version PLO_VERSION = {60002, 60001, 1, "stand-in PLOT"};

namespace {

struct Variable {
  int32_t entry = 0;
  char name[8];
};

// The next token as a variable of the active file; 0 when it is not one.
bool variable_token(int32_t* w, Variable& v) {
  uint8_t list = 0;
  SSNXT2(&list, w);
  if (CMNSYM.TYPE != zevo::blocks::kName) return false;
  std::memset(v.name, ' ', 8);
  std::memcpy(v.name, CMASYM.TEXT, std::min<size_t>(8, sizeof CMASYM.TEXT));
  DICSCH(&v.entry, v.name, 8, w);
  return v.entry > 0;
}

bool keyword(int32_t* w, const char* word) {
  uint8_t list = 0;
  SSNXT2(&list, w);
  return CMNSYM.TYPE == zevo::blocks::kName && std::strncmp(CMASYM.TEXT, word, std::strlen(word)) == 0 &&
         CMASYM.TEXT[std::strlen(word)] == ' ';
}

struct Summary {
  double n = 0, sum = 0, min = DBL_MAX, max = -DBL_MAX;
  void add(double v) {
    n += 1;
    sum += v;
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

void report(int32_t number) {
  int32_t kind = 2, level = 3;
  ERROR(&number, &kind, &level);
}

std::string title_of(int32_t* w, int32_t entry) {
  char text[60];
  int32_t maxlen = 60, len = 0;
  XYVTTL(&entry, &maxlen, text, 60, &len, w);
  return std::string(text, static_cast<size_t>(std::max(len, 0)));
}

}  // namespace

extern "C" ZEVO_API void PLTCTL(int32_t* w) {
  Variable y, x;
  if (!variable_token(w, y) || !keyword(w, "WITH") || !variable_token(w, x)) {
    report(701);
    SSKIPC(w);
    return;
  }
  SSKIPC(w);

  // The one pass: both values valid (not system-missing).
  const double sysmis = CMNGLB.SYSMIS;
  std::vector<double> xs, ys;
  // A refused pass (in-line data expected, an earlier error, syntax
  // checking) ends the procedure: OBINIT has said why.
  OBINIT(w);
  if (CMNGLB.NOPASS || CMNGLB.SYNCHK || !CMNOBV.AREADY) return;
  OBPINI(w);
  if (!CMNOBV.PASOPN) return;
  for (;;) {
    OBSERV(w);
    if (CMNGLB.ENDDAT) break;
    if (CMNGLB.NEWSPL) continue;
    double vx, vy;
    const auto* values = reinterpret_cast<const char*>(w) + (static_cast<int64_t>(CMNGLB.CASVEC) - 1) * 8;
    std::memcpy(&vx, values + (x.entry - 1) * 8, 8);
    std::memcpy(&vy, values + (y.entry - 1) * 8, 8);
    if (vx == sysmis || vy == sysmis) continue;
    xs.push_back(vx);
    ys.push_back(vy);
  }
  OBPEND(w);

  Summary sy, sx;
  for (size_t k = 0; k < xs.size(); ++k) {
    sy.add(ys[k]);
    sx.add(xs[k]);
  }
  const std::string title = "PLOT OF " + title_of(w, y.entry) + " WITH " + title_of(w, x.entry);

  // The table: rows Y and X, columns N, Mean, Minimum, Maximum, by columns.
  const double missing = sysmis;
  const double mean_y = sy.n > 0 ? sy.sum / sy.n : missing, mean_x = sx.n > 0 ? sx.sum / sx.n : missing;
  double table[8] = {sy.n, sx.n, mean_y, mean_x, sy.n > 0 ? sy.min : missing, sx.n > 0 ? sx.min : missing,
                     sy.n > 0 ? sy.max : missing, sx.n > 0 ? sx.max : missing};
  int32_t rows[4], columns[8];
  std::memcpy(rows, y.name, 8);
  std::memcpy(rows + 2, x.name, 8);
  std::memcpy(columns, "N       Mean    Minimum Maximum ", 32);
  int32_t widths[4], decimals[4], title_len = static_cast<int32_t>(title.size()), two = 2, zero = 0, nrows = 2,
                                  ncols = 4;
  uint8_t yes = 1, no = 0;
  PUTTAB(&yes, title.data(), title_len, &title_len, &yes, rows, &two, &zero, &yes, columns, &two, &no, &no, widths,
         decimals, table, &nrows, &ncols, &no);

  // The chart object.
  int32_t five = 5, id = 0, a = 7, b = 8, kind = 1, cases = static_cast<int32_t>(xs.size()), one = 1;
  uint8_t ok = 0;
  XYBEG(w, &five, &ok);
  XYIDNW(&id, &a, &b, &kind, w);
  XYFLOM(&id, title.data(), title_len, &title_len, w);
  XYNCAS(&id, &cases, w);
  for (size_t k = 0; k < xs.size(); ++k) XYSCAT(&id, &one, &xs[k], &ys[k]);
  XYENDC(&id, w);
  XYPROM(&id, &zero, &zero, w);

  int32_t status = 0;
  if (QXYLOR(&id, &status, w) && !xs.empty()) {
    int32_t fifty = 50, twenty = 21, div_x = 0, div_y = 0;
    double xlow = 0, xstep = 0, xhigh = 0, ylow = 0, ystep = 0, yhigh = 0;
    LCHSCL(&sx.min, &sx.max, &fifty, &xlow, &div_x, &xstep, &xhigh, &no, &no);
    LCHSCL(&sy.min, &sy.max, &twenty, &ylow, &div_y, &ystep, &yhigh, &no, &no);
    int32_t width = std::min(CMNGLB.PAGWID, 255), height = 21;
    // The x step spreads the axis over the columns the page leaves the grid.
    int32_t p = LCHNEW(w, &xhigh, &xlow, &yhigh, &ylow, &div_x, &div_y, &xstep, &ystep, &width, &height);
    if (p > 0) {
      for (size_t k = 0; k < xs.size(); ++k) {
        int32_t code = static_cast<int32_t>(k + 1);
        LCHPNT(w, &p, &code, &xs[k], &ys[k], "*", 1, "*", 1);
      }
      int32_t nt = 1, xlen = 8, ylen = 8;
      LCHPRT(w, &p, title.data(), title_len, &title_len, &nt, x.name, 8, &xlen, y.name, 8, &ylen);
      LCHDEL(w, &p);
    }
  }
  XYENDF(w);
}
