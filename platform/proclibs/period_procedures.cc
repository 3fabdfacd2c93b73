// The stand-in USE and PREDICT procedures (USECTL and PREDIC of
// ZEVOWTST.DLL, for tests and examples) that set the periods through the
// engine's exports alone: "USE start [THRU end].", "USE THRU end." and
// "USE ALL.", PREDICT alike. A limit is a case number, FIRST or LAST (no
// limit on that side) or a date of component names and values
// ("YEAR 1990 MONTH 3"). Each command sets the period whole, sends its
// notice and lists each date limit; a refused command sets nothing. They
// are not the USE and PREDICT procedures.
#include <stdint.h>

#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/timeseries.h"
#include "platform/proclibs/time_series_tokens.h"

namespace {

constexpr int32_t kNotKeyword = 15014;
constexpr int32_t kNotWholeNumber = 15017;
constexpr int32_t kUseNotice = 50;
constexpr int32_t kPredictNotice = 49;

using zevo::proclibs::ts::at_end;
using zevo::proclibs::ts::is_word;
using zevo::proclibs::ts::next;
using zevo::proclibs::ts::refuse;
using zevo::proclibs::ts::word;

// One side of a period.
struct Limit {
  bool set = false;
  bool is_date = false;
  int32_t number = 0;
  double date[10];
  Limit() {
    for (double& d : date) d = CMNGLB.SYSMIS;
  }
};

// A limit from the current token on; FIRST and LAST leave it unset.
bool read_limit(int32_t* w, Limit& limit) {
  if (is_word("FIRST") || is_word("LAST")) {
    next(w);
    return true;
  }
  if (CMNSYM.TYPE == zevo::blocks::kNumber) {
    if (!QTGPIN(&limit.number)) return refuse(kNotWholeNumber, w);
    limit.set = true;
    next(w);
    return true;
  }
  uint8_t failed = 0;
  int32_t level = 3;
  TGRDAT(limit.date, &failed, &level, w);
  if (failed) {
    SSKIPC(w);
    return false;
  }
  limit.set = limit.is_date = true;
  return true;
}

struct Period {
  bool all = false;
  Limit start, end;
};

bool read_period(int32_t* w, Period& p) {
  next(w);
  if (is_word("ALL")) {
    p.all = true;
    next(w);
    return at_end() || refuse(kNotKeyword, w);
  }
  if (!is_word("THRU") && !read_limit(w, p.start)) return false;
  if (is_word("THRU")) {
    next(w);
    if (!read_limit(w, p.end)) return false;
  }
  return at_end() || refuse(kNotKeyword, w);
}

// The fields of one side in the blocks.
struct Side {
  uint8_t& set;
  uint8_t& is_date;
  int32_t& number;
  double (&date)[10];
};

void store(const Limit& limit, Side side) {
  side.set = limit.set;
  side.is_date = limit.is_date;
  side.number = limit.is_date ? 0 : limit.number;
  std::memcpy(side.date, limit.date, sizeof limit.date);
}

// The date limits as the layout writes them, one listing line each line.
void list_date(const Limit& limit) {
  if (!limit.is_date) return;
  int32_t line = 1, maxl = 4, last = 0, col1 = 1, coln = 80 < CMNGLB.PAGWID ? CMNGLB.PAGWID : 80, status = 0;
  uint8_t by_component = 1;
  TGPDVS(limit.date, &line, &maxl, &last, &col1, &coln, &by_component, &status);
  const char* lines[] = {CMNPRL.LINE2, CMNPRL.LINE3, CMNPRL.LINE4, CMNPRL.LINE5};
  for (int32_t l = 1; l <= last && l <= 4; ++l) {
    const int32_t unit = 1, carriage = l == 1 ? 2 : 1;
    const int32_t length = CMNPRC.PRINT_LINE_END[l - 1];
    if (length > 0) PRTLCC(&unit, &carriage, lines[l - 1], 255, &length);
  }
}

// The notice's date entries: per numeric position the start and end (and
// for USE the variable's number as a double).
int32_t date_entries(const double (&start)[10], const double (&end)[10], bool with_variable, double* out) {
  const int32_t n = CMNTIM.DATE_COMP_COUNT < 0 ? 0 : CMNTIM.DATE_COMP_COUNT > 10 ? 10 : CMNTIM.DATE_COMP_COUNT;
  int32_t k = 0;
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t id = CMNTIM.DATE_COMP[p];
    const bool known = id >= 1 && id <= 10;
    out[k++] = known ? start[id - 1] : CMNGLB.SYSMIS;
    out[k++] = known ? end[id - 1] : CMNGLB.SYSMIS;
    if (with_variable) out[k++] = static_cast<double>(CMNTIM.DATE_VAR_NUM[p]);
  }
  return n;
}

}  // namespace

extern "C" ZEVO_API void USECTL(int32_t* w) {
  TGINIT(w);
  Period p;
  if (!read_period(w, p)) return;
  if (p.all) {
    uint8_t was = 0;
    TGUOFF(&was);
    return;
  }
  store(p.start, {CMNTIM.USE_START_SET, CMNTIM.USE_START_IS_DATE, CMNTIM.USE_START_CASE, CMNTIM.USE_START_DATE});
  store(p.end, {CMNTIM.USE_END_SET, CMNTIM.USE_END_IS_DATE, CMNTIM.USE_END_CASE, CMNTIM.USE_END_DATE});
  CMNTIM.USE_ONE_PASS = 0;
  double entries[30];
  int32_t type = kUseNotice, count = date_entries(CMNTIM.USE_START_DATE, CMNTIM.USE_END_DATE, true, entries);
  USECHG(&type, &count, &CMNTIM.USE_START_SET, &CMNTIM.USE_END_SET, &CMNTIM.USE_START_CASE, &CMNTIM.USE_END_CASE,
         &CMNTIM.USE_START_IS_DATE, &CMNTIM.USE_END_IS_DATE, &CMNTIM.USE_ONE_PASS, entries);
  list_date(p.start);
  list_date(p.end);
}

extern "C" ZEVO_API void PREDIC(int32_t* w) {
  TGINIT(w);
  Period p;
  if (!read_period(w, p)) return;
  if (p.all) {
    uint8_t was = 0;
    TGPOFF(&was);
    return;
  }
  store(p.start, {CMNTIM.PRD_START_SET, CMNTIM.PRD_START_IS_DATE, CMNTIM.PRD_START_CASE, CMNTIM.PRD_START_DATE});
  store(p.end, {CMNTIM.PRD_END_SET, CMNTIM.PRD_END_IS_DATE, CMNTIM.PRD_END_CASE, CMNTIM.PRD_END_DATE});
  double entries[20];
  int32_t type = kPredictNotice, count = date_entries(CMNTIM.PRD_START_DATE, CMNTIM.PRD_END_DATE, false, entries);
  PRDCHG(&type, &count, &CMNTIM.PRD_START_SET, &CMNTIM.PRD_END_SET, &CMNTIM.PRD_START_CASE, &CMNTIM.PRD_END_CASE,
         &CMNTIM.PRD_START_IS_DATE, &CMNTIM.PRD_END_IS_DATE, entries);
  list_date(p.start);
  list_date(p.end);
}
