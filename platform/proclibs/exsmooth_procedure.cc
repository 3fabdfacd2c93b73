// The stand-in EXSMOOTH (EXSMOO of ZEVOWEXS.DLL, for tests, examples and
// the benchmark): "EXSMOOTH var [/ALPHA=a] [/APPLY ['name'] [keywords]]."
// smooths one series over the
// USE cases of each split group with the simple recursion S(t) = a x(t) +
// (1 - a) S(t-1) and adds the fit FIT(t) = S(t-1) and the error x - FIT as
// new series through the time-series pass, with forecast cases while
// PREDICT reaches beyond a group. Each run keeps its model on the model
// file (part 2's begin record names it, part 1 holds ALPHA as a real list
// and heads it); /APPLY takes ALPHA back from a kept model unless the
// command gives one. It is not the EXSMOOTH procedure.
#include <stdint.h>

#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "platform/proclibs/time_series_tokens.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/procedures.h"
#include "zevo/session.h"
#include "zevo/workspace.h"

using namespace zevo::proclibs::ts;

extern "C" ZEVO_API const zevo_engine_version EXS_VERSION = {60002, 60001, 1, "stand-in EXSMOOTH"};

namespace {

constexpr int32_t kNotKeyword = 15014, kNoSuchVariable = 15012, kBadValue = 15018, kStringSeries = 15097;
constexpr int32_t kSlashCode = 11, kEqualsCode = 3;
constexpr int32_t kTimeSeriesPass = 2;
constexpr int kGroupWord = 8;
// The specification of EXSMOOTH's models, and which model keywords it takes:
// VARIABLE and SPECIFIC by default, STARTS and COEFFICI never.
constexpr int32_t kModelSpec = 1;
constexpr int32_t kModelKeywords[6] = {1, 1, 0, 0, -1, -1};
constexpr int kSpecificationsFlag = 1;

struct Request {
  int32_t variable = 0;
  char name[8];
  double alpha = 0.1;
  bool alpha_given = false;
};

// The ALPHA of the model TGPARS found; false (reported) when its head or
// list is not a model of EXSMOOTH.
bool applied_alpha(double& alpha, int32_t* w) {
  int32_t handle = CMNTIM.MODEL_FILE, pos = CMNTGT.MODEL_POS;
  FVPNT(&handle, &pos);
  int32_t prev = 0, link = 0, part = 0, spec = 0, len = 0;
  char name[8], proc[12];
  TGRBEG(&prev, &link, &part, &spec, &len, name, proc);
  int32_t n = 0, index = 0, got = 0, ierr = 0;
  uint8_t keep = 1;
  if (part == 1 && spec == kModelSpec) TGRDLR(&handle, &keep, &n, &index, &got, w, &ierr);
  const bool read = ierr == 0 && n == 1 && got >= 1;
  if (read) alpha = reinterpret_cast<const double*>(w)[index - 1];
  if (index > 0 && got > 0) {
    int32_t unit = 8;
    FREMEM(&index, &unit, &unit, &got, w);
  }
  if (!read || !(alpha >= 0.0 && alpha <= 1.0)) return refuse(ierr != 0 ? ierr : kBadValue, w);
  return true;
}

bool read_apply(Request& r, int32_t* w) {
  next(w);
  for (int k = 0; k < 6; ++k) CMNTAP.ENTRY[k] = kModelKeywords[k];
  TGPARS(w);
  // TGPARS has reported a model it could not find.
  if (CMNGLB.ERRCMD || CMNTGT.MODEL_FOUND != 1) {
    SSKIPC(w);
    return false;
  }
  if (!CMNTGT.MODEL_KEY_FLAG[kSpecificationsFlag]) return true;
  double alpha = r.alpha;
  if (!applied_alpha(alpha, w)) return false;
  if (!r.alpha_given) r.alpha = alpha;
  return true;
}

bool read_request(int32_t* w, Request& r) {
  next(w);
  if (CMNSYM.TYPE != zevo::blocks::kName) return refuse(kNoSuchVariable, w);
  std::memset(r.name, ' ', 8);
  const auto text = word();
  std::memcpy(r.name, text.data(), text.size() < 8 ? text.size() : 8);
  DICSCH(&r.variable, r.name, 8, w);
  if (r.variable <= 0) return refuse(kNoSuchVariable, w);
  if (CMNDIC.WIDTH != 0) return refuse(kStringSeries, w);
  next(w);
  CMNTGT.MODEL_SPEC = kModelSpec;
  bool apply = false;
  while (is_special(kSlashCode)) {
    next(w);
    if (is_word("APPLY") && !apply) {
      apply = true;
      if (!read_apply(r, w)) return false;
      continue;
    }
    if (!is_word("ALPHA")) return refuse(kNotKeyword, w);
    next(w);
    if (!is_special(kEqualsCode)) return refuse(kNotKeyword, w);
    next(w);
    if (CMNSYM.TYPE != zevo::blocks::kNumber || !(CMNSYM.VALUE >= 0.0 && CMNSYM.VALUE <= 1.0))
      return refuse(kBadValue, w);
    r.alpha = CMNSYM.VALUE;
    r.alpha_given = true;
    next(w);
  }
  return at_end() || refuse(kNotKeyword, w);
}

// Names the model and keeps it: part 2's begin record (which names it),
// the model lines, then the head, part 1, with ALPHA as a real list.
void keep_model(const Request& r) {
  int32_t part = 2, len = 0, pos = 0;
  TGWBEG(&part, &len, &pos);
  TGPMDI();
  int32_t one = 1, four = 4, eight = 8;
  part = 1;
  len = TGSPUN(&one, &four) + TGSPUN(&one, &eight);
  int32_t head = 0;
  TGWBEG(&part, &len, &head);
  if (head <= 0) {
    // The label goes with the model it named, kept or not.
    std::memset(CMATIM.NEXT_MODEL_LABEL, ' ', sizeof CMATIM.NEXT_MODEL_LABEL);
    return;
  }
  int32_t handle = CMNTIM.MODEL_FILE, count = 1, at = 0;
  int32_t n = 1;
  FVLODN(&handle, &n, &count, &four, &at);
  if (at <= 0) return;
  double alpha = r.alpha;
  FVLODN(&handle, &alpha, &count, &eight, &at);
  if (at <= 0) return;
  CMNTIM.LAST_MODEL_POS = head;
}

// The missing values of the smoothed series as DICGET gave them: the pass
// cannot change them, so each case is tested here as QAMISS would test it,
// without a call.
struct MissingValues {
  int32_t code = 0;
  double value[3] = {};
  double sysmis = 0.0;

  explicit MissingValues(int32_t variable, int32_t* w) : sysmis(CMNGLB.SYSMIS) {
    DICGET(&variable, w);
    code = CMNDIC.MISCOD;
    for (int k = 0; k < 3; ++k) value[k] = CMNDIC.MISVAL[k];
  }

  bool operator()(double x) const {
    if (std::memcmp(&x, &sysmis, 8) == 0) return true;
    switch (code) {
      case 0: return false;
      case -1: return true;
      case 1: return x == value[0];
      case 2: return x == value[0] || x == value[1];
      case 3: return x == value[0] || x == value[1] || x == value[2];
      case -3:
        if (x == value[2]) return true;
        [[fallthrough]];
      case -2: return value[0] <= x && x <= value[1];
      default: return false;
    }
  }
};

void smooth(int32_t* w, const Request& r) {
  // The two new series take the slots after the dictionary's.
  CMNGLB.NEXTRA = 2;
  int32_t mode = kTimeSeriesPass, casevec = 0, nslots = 0, status = 0;
  DATINI(&mode, &casevec, &nslots, w, &status);
  CMNGLB.NEXTRA = 0;
  if (status != 0) return;
  int32_t nnew = 2, level = 3, nout = 0;
  uint8_t check = 1;
  CMNTGT.SERIES_PER_SUFFIX = 2;
  TGSVAR(&nnew, &level, &nout, &check);
  if (nout == 0) return;
  uint8_t series = 1, dates = 0;
  TGOBDV(&series, &dates, w);
  if (CMNGLB.ERRCMD) return;
  std::memset(CMATGT.PROC_NAME, ' ', sizeof CMATGT.PROC_NAME);
  std::memcpy(CMATGT.PROC_NAME, "EXSMOOTH", 8);
  CMNTGT.PROC_NAME_LEN = 8;
  keep_model(r);
  std::memset(CMNTGT.NEW_KIND_FLAG, 0, sizeof CMNTGT.NEW_KIND_FLAG);
  CMNTGT.NEW_KIND_FLAG[0] = CMNTGT.NEW_KIND_FLAG[1] = 1;
  char labels[2 * 60];
  int32_t lens[2];
  TGBVRL(r.name, labels, lens);
  CMNTGT.CUR_SUFFIX = CMNTGT.MAX_SUFFIX + 1;
  DICGNV(w);
  const int32_t fit = CMNDIC.NENTRY + 1, err = fit + 1;
  int32_t unused = 0;
  uint8_t list = 1;
  TGDICP(&unused, labels, w, &list);
  const MissingValues is_missing(r.variable, w);
  uint8_t rewrite = CMNGLB.FORCRW ? 1 : 0, write_series = 1;
  int32_t addslots = 0, nvars = 0;
  DATREW(&mode, &rewrite, &write_series, &addslots, &nvars, w, &status);
  // A refused pass is ended all the same: the old variables keep their
  // names.
  if (status != 0) {
    DATEND(&mode, w, &status);
    return;
  }
  auto* cases = reinterpret_cast<double*>(w) + (casevec - 1);
  const double* const x_at = cases + (r.variable - 1);
  double* const fit_at = cases + (fit - 1);
  double* const err_at = cases + (err - 1);
  const double sysmis = CMNGLB.SYSMIS, alpha = r.alpha, keep = 1.0 - r.alpha;
  bool started = false;
  double level_s = sysmis;
  // DATNXT sets both flags at every call; the weight is not used.
  uint8_t skipuse = 0, newsplit = 0, eod = 0;
  double weight = 1.0;
  for (;;) {
    DATNXT(&mode, &skipuse, &unused, &weight, w, &newsplit, &eod, &status);
    if (status != 0 || eod) break;
    if (newsplit) {
      CMNMDF.WORDS[kGroupWord] = 0;
      while (!CMNTGT.AFTER_PRD_END && TGNNEW(w) >= 0) {
        *fit_at = started ? level_s : sysmis;
        *err_at = sysmis;
        TGOBAD(w);
      }
      CMNTGT.AFTER_PRD_END = 0;
      started = false;
      level_s = sysmis;
      continue;
    }
    if (!CMNTGT.IN_USE) {
      *fit_at = *err_at = sysmis;
      continue;
    }
    const double x = *x_at;
    const bool missing = is_missing(x);
    if (!started) {
      if (missing) {
        *fit_at = *err_at = sysmis;
        continue;
      }
      started = true;
      level_s = x;
    }
    const double f = level_s;
    *fit_at = f;
    *err_at = missing ? sysmis : x - f;
    if (!missing) level_s = alpha * x + keep * level_s;
  }
  DATEND(&mode, w, &status);
}

}  // namespace

extern "C" ZEVO_API void EXSMOO(int32_t* w) {
  TGINIT(w);
  Request r;
  if (!read_request(w, r)) return;
  smooth(w, r);
}
