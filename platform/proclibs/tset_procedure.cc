// A stand-in TSET procedure (TSET of ZEVOWTST.DLL, for tests and examples)
// that sets the time-series settings through the engine's exports alone:
// "TSET [MAXNEW=n] [MAXFORECAST=n] [PERIODICITY=n] [DEFAULTS]." MAXNEW and
// MAXFORECAST set the two limits (one TSET notice), PERIODICITY sets an
// explicit periodicity (its notice), DEFAULTS restores the TSET defaults
// first. A refused command sets nothing. It is not the TSET procedure.
#include <stdint.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"
#include "zevo/timeseries.h"
#include "platform/proclibs/time_series_tokens.h"

extern "C" ZEVO_API const zevo_engine_version TST_VERSION = {60002, 60001, 1, "stand-in TSET"};

namespace {

constexpr int32_t kNotKeyword = 15014;
constexpr int32_t kNotWholeNumber = 15017;
constexpr int32_t kEqualsExpected = 15019;
constexpr int32_t kEqualsCode = 3;

using zevo::proclibs::ts::next;
using zevo::proclibs::ts::word;

bool refuse(int32_t number) {
  int32_t kind = 3, level = 3;
  TERROR(&number, &kind, &level);
  SSKIPC(nullptr);
  return false;
}

struct Request {
  std::optional<int32_t> max_new, max_forecast, periodicity;
  bool defaults = false;
};

// "= n" after a keyword: the "=", then a whole number of at least 1.
bool read_value(int32_t* w, std::optional<int32_t>& into) {
  next(w);
  if (CMNSYM.TYPE != zevo::blocks::kSpecial || CMNSYM.CODE != kEqualsCode) return refuse(kEqualsExpected);
  next(w);
  int32_t value = 0;
  if (!QTGPIN(&value)) return refuse(kNotWholeNumber);
  into = value;
  return true;
}

bool read_request(int32_t* w, Request& r) {
  for (next(w); CMNSYM.TYPE != zevo::blocks::kEndOfCommand; next(w)) {
    const std::string_view name = word();
    if (CMNSYM.TYPE != zevo::blocks::kName) return refuse(kNotKeyword);
    if (name == "MAXNEW") {
      if (!read_value(w, r.max_new)) return false;
    } else if (name == "MAXFORECAST") {
      if (!read_value(w, r.max_forecast)) return false;
    } else if (name == "PERIODICITY") {
      if (!read_value(w, r.periodicity)) return false;
    } else if (name == "DEFAULTS") {
      r.defaults = true;
    } else {
      return refuse(kNotKeyword);
    }
  }
  return true;
}

}  // namespace

extern "C" ZEVO_API void TSET(int32_t* w) {
  TGINIT(w);
  Request r;
  if (!read_request(w, r)) return;
  if (r.defaults) TGDFLT();
  if (r.max_new || r.max_forecast) {
    if (r.max_new) CMXTIM.MAX_NEW_VARS = *r.max_new;
    if (r.max_forecast) CMXTIM.MAX_FCST_CASES = *r.max_forecast;
    int32_t type = 52;
    TSECHG(&type, &CMXTIM.MAX_NEW_VARS);
  }
  if (r.periodicity) {
    CMNTIM.PERIODICITY = *r.periodicity;
    CMNTIM.PERIOD_EXPLICIT = 1;
    CMNTGT.PERIOD_COPY = CMNTIM.PERIODICITY;
    int32_t type = 51;
    PERCHG(&type, &CMNTIM.PERIOD_EXPLICIT, &CMNTIM.PERIODICITY);
  }
}
