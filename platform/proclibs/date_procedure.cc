// The stand-in DATE (DATCTL of ZEVOWTST.DLL, for tests and examples):
// "DATE comp start {comp start periodicity}." makes the date variables of
// the working file as the Define Dates dialog asks for them ("DATE YEAR
// 1990 MONTH 1 12"): the component variables in the order given and
// DATE_ (A8) last, filled case by case in a time-series pass; "DATE
// NONE." drops them. It is not the DATE procedure.
#include <stdint.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "platform/proclibs/time_series_tokens.h"
#include "zevo/dictionary.h"

using namespace zevo::proclibs::ts;

namespace {

// Reads the whole command into a component list first, so a refused command starts no data pass.
// Making and dropping dates then follow the same order of calls, DATINI, TGOBDV, DATREW and
// DATEND, with a DATNXT loop before DATEND only when dates are made. The definition sits in shared
// engine blocks: the loop finds its case slots through it, so it is set before the loop, and it is
// set again after the pass from the dictionary's numbers at that point. Notices go out last.
constexpr int32_t kNotKeyword = 15014, kNoComponent = 15015, kNotWholeNumber = 15017, kOutOfRange = 15018;
constexpr int32_t kTimeSeriesPass = 2, kDateText = 11, kPositions = 10;
constexpr int32_t kNumericFormat = 5 * 65536 + 8 * 256, kLabelFormat = 1 * 65536 + 8 * 256;

// The first component takes no periodicity and keeps step 1; for later ones step is the number of
// values in a cycle.
struct Component {
  int32_t id, start, step;
};

// Components 7, 8 and 9 count from 0, the others from 1.
int32_t lowest(int32_t id) { return id == 7 || id == 8 || id == 9 ? 0 : 1; }

// The components as given; false after a reported error.
bool read_components(int32_t* w, std::vector<Component>& comps, bool& none) {
  next(w);
  if (is_word("NONE")) {
    next(w);
    none = true;
    return at_end() || refuse(kNotKeyword, w);
  }
  while (!at_end()) {
    int32_t id = 0;
    if (CMNSYM.TYPE != zevo::blocks::kName || !QTGMCH(&id) || id < 1 || id > kPositions) return refuse(kNotKeyword, w);
    // A component may be given once only, since the definition finds its variable by the
    // component's name.
    for (const Component& c : comps)
      if (c.id == id) return refuse(kNotKeyword, w);
    if (static_cast<int32_t>(comps.size()) == kPositions) return refuse(kNotKeyword, w);
    next(w);
    Component c{id, 0, 1};
    const bool zero_allowed = lowest(id) == 0;
    if (CMNSYM.TYPE != zevo::blocks::kNumber || !(zero_allowed ? QTGPI2(&c.start) : QTGPIN(&c.start)))
      return refuse(kNotWholeNumber, w);
    next(w);
    if (!comps.empty()) {
      if (CMNSYM.TYPE != zevo::blocks::kNumber || !QTGPIN(&c.step)) return refuse(kNotWholeNumber, w);
      // The start must lie within one cycle: with step 12 and lowest value 1, 12 passes (11 < 12)
      // and 13 is refused; counting from 0 with step 24, 23 passes and 24 is refused.
      if (c.start - lowest(id) >= c.step) return refuse(kOutOfRange, w);
      next(w);
    }
    comps.push_back(c);
  }
  if (comps.empty()) return refuse(kNoComponent, w);
  return true;
}

// The name must fit in 8 characters. Width 0 makes a numeric variable, 8 a string of that length.
void append_variable(std::string_view name, int32_t width, int32_t format, int32_t* w) {
  std::memset(CMADIC.NAME, ' ', 8);
  std::memcpy(CMADIC.NAME, name.data(), name.size());
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = CMNDIC.WRTFMT = format;
  // CMNDIC is shared, so missing-value and label fields left by an earlier entry would otherwise
  // go into the new one.
  CMNDIC.MISCOD = 0;
  CMNDIC.VRLPOS = 0;
  CMNDIC.VLSNUM = CMNDIC.VLSPOS = CMNDIC.VLSCNT = CMNDIC.VLSHSH = 0;
  int32_t append = 0, expected = 0;
  DICPUT(&append, &expected, w);
}

// The view points into the engine's blank-padded table; a name filling all 8 characters has no
// blank and is returned whole.
std::string_view component_name(int32_t id) {
  std::string_view n(CMATGT.COMP_NAME[id], 8);
  return n.substr(0, n.find(' '));
}

// The definition over the variables' numbers as the dictionary has them now.
void set_definition(const std::vector<Component>& comps, int32_t* w) {
  const int32_t n = static_cast<int32_t>(comps.size());
  // Position 0 and positions up to 11 are cleared, as ten components put DATE_ at 11; nothing of a
  // longer earlier definition remains.
  for (int32_t p = 0; p <= kPositions + 1; ++p) {
    CMNTIM.DATE_VAR_NUM[p] = CMNTIM.DATE_COMP[p] = CMNTIM.DATE_STEP[p] = 0;
    CMXTIM.COMP_OFFSET[p] = 0;
    std::memset(CMATIM.DATE_VAR_NAME[p], ' ', 8);
  }
  auto number_of = [&](std::string_view name) {
    int32_t num = 0;
    char field[8];
    std::memset(field, ' ', 8);
    std::memcpy(field, name.data(), name.size());
    DICSCH(&num, field, 8, w);
    return num;
  };
  for (int32_t p = 1; p <= n; ++p) {
    const Component& c = comps[static_cast<size_t>(p - 1)];
    CMNTIM.DATE_VAR_NUM[p] = number_of(component_name(c.id));
    CMNTIM.DATE_COMP[p] = c.id;
    CMNTIM.DATE_STEP[p] = p == 1 ? 1 : c.step;
    CMXTIM.COMP_OFFSET[p] = 1 - lowest(c.id);
    std::memcpy(CMATIM.DATE_VAR_NAME[p], CMATGT.COMP_NAME[c.id], 8);
  }
  // DATE_ follows the components and is also kept at position 0, where the case loop looks it up.
  CMNTIM.DATE_VAR_NUM[n + 1] = CMNTIM.DATE_VAR_NUM[0] = number_of("DATE_");
  CMNTIM.DATE_COMP[n + 1] = kDateText;
  std::memcpy(CMATIM.DATE_VAR_NAME[n + 1], CMATGT.COMP_NAME[kDateText], 8);
  CMNTIM.DATE_STEP[0] = 1;
  CMNTIM.DATE_COMP_COUNT = n;
  CMNTIM.DATE_VAR_COUNT = n + 1;
  CMNTIM.DATES_IN_EFFECT = 1;
  CMNTIM.FIRST_COMP_START = comps.front().start;
  CMNTIM.PERIOD_EXPLICIT = 0;
  // The last component's step is the period: YEAR 1990 MONTH 1 12 gives 12, while a single
  // component gives 1.
  CMNTIM.PERIODICITY = n > 1 ? comps.back().step : 1;
  TGMQTR();
  TGSLAB();
}

// Reads the shared definition, so set_definition must have run. Each variable, DATE_ included,
// adds three numbers: two components make nine.
void send_notices() {
  std::vector<int32_t> entries;
  for (int32_t p = 1; p <= CMNTIM.DATE_VAR_COUNT; ++p)
    entries.insert(entries.end(), {CMNTIM.DATE_VAR_NUM[p], CMNTIM.DATE_COMP[p], CMNTIM.DATE_STEP[p]});
  int32_t type = 48, count = CMNTIM.DATE_VAR_COUNT;
  DATCHG(&type, &count, &CMNTIM.DATE_STEP[0], &CMNTIM.FIRST_COMP_START, &CMNTIM.DATES_IN_EFFECT, entries.data());
  type = 51;
  PERCHG(&type, &CMNTIM.PERIOD_EXPLICIT, &CMNTIM.PERIODICITY);
}

void make_dates(int32_t* w, const std::vector<Component>& comps) {
  const int32_t n = static_cast<int32_t>(comps.size());
  // Asks DATINI for room for the components and DATE_; it is reset right after so that later
  // passes do not ask for it too.
  CMNGLB.NEXTRA = n + 1;
  int32_t mode = kTimeSeriesPass, casevec = 0, nslots = 0, status = 0;
  DATINI(&mode, &casevec, &nslots, w, &status);
  CMNGLB.NEXTRA = 0;
  if (status != 0) return;
  uint8_t series = 0, dates = 1;
  TGOBDV(&series, &dates, w);
  if (CMNGLB.ERRCMD) return;
  for (const Component& c : comps) append_variable(component_name(c.id), 0, kNumericFormat, w);
  append_variable("DATE_", 8, kLabelFormat, w);
  set_definition(comps, w);
  uint8_t rewrite = CMNGLB.FORCRW ? 1 : 0, write_series = 1;
  int32_t addslots = 0, nvars = 0, unused = 0;
  DATREW(&mode, &rewrite, &write_series, &addslots, &nvars, w, &status);
  // A refused pass is ended all the same: the old variables keep their
  // names.
  if (status != 0) {
    DATEND(&mode, w, &status);
    return;
  }
  double start[kPositions + 1], values[kPositions + 1];
  for (int32_t p = 1; p <= n; ++p) start[p - 1] = comps[static_cast<size_t>(p - 1)].start;
  // Both casevec and the variable numbers count from 1, hence the two subtractions of 1.
  auto* cases = reinterpret_cast<double*>(w) + (casevec - 1);
  for (int32_t k = 0;;) {
    uint8_t skipuse = 0, newsplit = 0, eod = 0;
    double weight = 1.0;
    DATNXT(&mode, &skipuse, &unused, &weight, w, &newsplit, &eod, &status);
    if (status != 0) break;
    if (eod) break;
    // A split boundary is not a case: k stays as it is, so the dates run on across split groups.
    if (newsplit) continue;
    TGFVAL(start, values, &k);
    for (int32_t p = 1; p <= n; ++p) cases[CMNTIM.DATE_VAR_NUM[p] - 1] = values[p - 1];
    // DATE_ takes one 8-byte slot of the case, written as text; the components are stored before
    // TGDLAB gets the case.
    char* text = reinterpret_cast<char*>(&cases[CMNTIM.DATE_VAR_NUM[0] - 1]);
    std::memset(text, ' ', 8);
    TGDLAB(text, 8, cases);
    ++k;
  }
  DATEND(&mode, w, &status);
  if (status != 0) return;
  set_definition(comps, w);
  send_notices();
}

void drop_dates(int32_t* w) {
  int32_t mode = kTimeSeriesPass, casevec = 0, nslots = 0, status = 0;
  DATINI(&mode, &casevec, &nslots, w, &status);
  if (status != 0) return;
  uint8_t series = 0, dates = 1;
  TGOBDV(&series, &dates, w);
  if (CMNGLB.ERRCMD) return;
  uint8_t rewrite = CMNGLB.FORCRW ? 1 : 0, write_series = 0;
  // No variables are added and no case is changed here, so DATEND follows DATREW without a DATNXT
  // loop.
  int32_t addslots = 0, nvars = 0;
  DATREW(&mode, &rewrite, &write_series, &addslots, &nvars, w, &status);
  // A refused pass is ended all the same: the old variables keep their
  // names.
  if (status != 0) {
    DATEND(&mode, w, &status);
    return;
  }
  DATEND(&mode, w, &status);
  if (status != 0) return;
  // The definition is switched off only once the pass has ended well; a failure leaves it in
  // effect.
  uint8_t was = 0;
  TGDOFF(&was);
}

}  // namespace

extern "C" ZEVO_API void DATCTL(int32_t* w) {
  TGINIT(w);
  std::vector<Component> comps;
  bool none = false;
  if (!read_components(w, comps, none)) return;
  if (none)
    drop_dates(w);
  else
    make_dates(w, comps);
}
