// The TSET settings and the facility's start-up: TGINIT (once at engine
// start-up, again at the start of every time-series procedure), the
// defaults TGINI1 applies once per run of the program and TGDFLT restores,
// the constant tables copied into the blocks, the largest suffix of the
// new-series names, and the two small services every routine uses.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/output/sylk_file.h"
#include "engine/timeseries/time_series.h"
#include "zevo/clock.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kModelFileTaken = 15002;
constexpr std::int32_t kTooLittleWorkspace = 15011;
constexpr char kModelFileName[] = " IOTSSP ";
constexpr std::int32_t kModelFileKind = 3;

// The field's size comes from its array type, so the caller cannot pass a wrong length.
template <std::size_t N>
void put(char (&field)[N], std::string_view text) {
  blocks::set_text(field, text);
}

// The settings TGINI1 and TGDFLT share.
void tset_values() {
  CMNTIM.CI_PERCENT = 95;
  CMNTIM.TSET_VALUE_2 = 0.001;
  CMNTIM.TSET_VALUE_3 = 0.0001;
  CMNTIM.TSET_VAR_NUM = 0;
  blocks::blank(CMATIM.TSET_VAR_NAME);
  CMNTIM.TSET_INT_1 = 1;
  CMNTIM.TSET_INT_2 = 16;
  CMNTIM.TSET_INT_3 = 7;
}

void set_limits() {
  CMXTIM.MAX_FCST_CASES = 1000;
  CMXTIM.MAX_NEW_VARS = 60;
  // send_tset runs after both limits are stored, so it finds the new ones.
  send_tset();
}

// TGINIT's last step: the model file " IOTSSP ", a scratch file.
void open_model_file() {
  std::int32_t handle = 0;
  FINFO(&handle, kModelFileName);
  // A file already known by this name with a kind set is not opened again. Kind 3 is accepted
  // silently, another kind is reported as 15002, and both return with MODEL_FILE untouched.
  if (handle != 0 && CMNIO.KIND != 0) {
    if (CMNIO.KIND != kModelFileKind) report(kModelFileTaken, 1, 3);
    return;
  }
  if (handle == 0) {
    const std::int32_t words = std::clamp(CMNIO.NWORDS, 0, blocks::kInfoRecordWords);
    // The record is cleared before SCRTCH is set, or the flag would be wiped too. The first four
    // bytes are kept, and the clamp holds the clear within kInfoRecordWords whatever NWORDS says.
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(words) * 4);
    blocks::blank(CMNIO.STDNAM);
    blocks::blank(CMNIO.RECFM);
    blocks::blank(CMNIO.FNAME);
    CMNIO.SCRTCH = 1;
    std::int32_t flag = 0, rc = 0;
    FDEFIN2(&handle, kModelFileName, &flag, &rc);
    if (rc != 0) return;
  }
  CMNIO.KIND = kModelFileKind;
  std::int32_t mode = 2, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) return;
  // The handle and position are recorded only after a successful open; a failed definition or open
  // leaves the earlier values.
  CMNTIM.MODEL_FILE = handle;
  CMNTIM.MODEL_FILE_POS = 1;
  FVLSET(&handle, &CMNTIM.MODEL_FILE_POS);
}

}  // namespace

void report(std::int32_t number, std::int32_t kind, std::int32_t level) {
  ERROR(&number, &kind, &level);
}

// With DATE_STEP[0] = 1 and DATE_STEP[n] = 12 the period is 12. No components, too many, a zero
// divisor, or a quotient outside 1 to 2147483647 all give 1.
std::int32_t derived_periodicity() {
  const std::int32_t n = CMNTIM.DATE_COMP_COUNT;
  if (n < 1 || n > blocks::kDatePositions || CMNTIM.DATE_STEP[0] == 0) return 1;
  // In 64 bits: a restored record may hold any steps.
  const std::int64_t p = std::int64_t{CMNTIM.DATE_STEP[n]} / CMNTIM.DATE_STEP[0];
  // -2147483648 / -1 gives 2147483648, which needs the 64-bit division; the range test then turns
  // it into 1.
  return p <= 0 || p > INT32_MAX ? 1 : static_cast<std::int32_t>(p);
}

void copy_tables() {
  for (std::int32_t id = 1; id <= blocks::kDateComponents; ++id) {
    put(CMATGT.COMP_NAME[id], kComponents[id].name);
    CMNTGT.COMP_NAME_LEN[id] = static_cast<std::int32_t>(kComponents[id].name.size());
    CMNTGT.COMP_SUBPERIODS[id] = kComponents[id].subperiods;
    CMNDTV.COMP_LOWEST[id] = lowest_value(id);
  }
  for (std::int32_t m = 1; m <= 12; ++m) {
    put(CMATGT.MONTH_NAME[m], kMonthNames[m]);
    CMNTGT.MONTH_NAME_LEN[m] = static_cast<std::int32_t>(kMonthNames[m].size());
  }
  for (std::int32_t d = 1; d <= 7; ++d) {
    put(CMATGT.DAY_NAME[d], kDayNames[d]);
    CMNTGT.DAY_NAME_LEN[d] = static_cast<std::int32_t>(kDayNames[d].size());
  }
  CMNTGT.NEW_PREFIX_COUNT = 9;
  // Each prefix is four characters with no terminator, the form largest_suffix compares, so start
  // copies the tables before it calls that.
  for (std::int32_t k = 1; k <= 9; ++k) std::memcpy(CMATGT.NEW_PREFIX[k], kNewPrefixes[k].data(), 4);
  for (std::int32_t i = 0; i < 10; ++i) CMNPCI.VALUES[i] = i;
}

void apply_defaults() {
  tset_values();
  CMNTIM.MODEL_FILE_POS = CMNTIM.LAST_MODEL_POS = CMNTIM.LAST_PART_POS = 0;
  CMNTIM.MODEL_NUMBER = 0;
  dates_off();
  predict_off();
  use_off();
  set_limits();
  CMNTIM.TSET_INT_6 = 0;
  CMNTIM.CHART_FILE = 0;
  CMNTIM.PERIODICITY = 1;
  CMNTIM.TSET_INT_4 = 2;
  CMNTIM.TSET_INT_5 = 2;
  CMNTIM.TSET_FLAG_1 = 0;
  CMNTIM.TSET_FLAG_2 = 0;
  CMNTIM.TSET_FLAG_3 = 1;
  CMNTIM.TSET_MISSING = 0;
  CMNTIM.PERIOD_EXPLICIT = 0;
  CMXTIM.DROP_DATES = 0;
  // With this flag on, later calls of start skip these defaults, so the settings a user made last
  // from one procedure to the next.
  CMNTIM.TSET_READY = 1;
  blocks::blank(CMATIM.NEXT_MODEL_NAME);
  blocks::blank(CMATIM.NEXT_MODEL_LABEL);
  put(CMATIM.MODEL_FILE_NAME, kModelFileName);
  CMNTIM.TSET_INT_7 = 0;
  output::define_sylk_handle();
}

// Unlike the first defaults, a restore keeps the date definition, so the
// periodicity it sets is the one that definition implies (and the front
// end is told it).
void restore_defaults() {
  tset_values();
  CMNTIM.TSET_INT_4 = 2;
  CMNTIM.TSET_INT_5 = 2;
  CMNTIM.TSET_INT_6 = 0;
  set_limits();
  CMNTIM.CHART_FILE = 0;
  CMNTIM.TSET_FLAG_1 = 0;
  CMNTIM.TSET_FLAG_3 = 1;
  CMNTIM.TSET_MISSING = 0;
  CMNTIM.PERIOD_EXPLICIT = 0;
  // The period is derived before it is copied to PERIOD_COPY and sent, so the copy and the notice
  // follow the new value.
  CMNTIM.PERIODICITY = derived_periodicity();
  CMNTGT.PERIOD_COPY = CMNTIM.PERIODICITY;
  send_period();
  blocks::blank(CMATIM.NEXT_MODEL_NAME);
  put(CMATIM.MODEL_FILE_NAME, kModelFileName);
}

// Scans the dictionary for names whose first four characters are a known prefix and returns the
// highest number split_name finds in them. Names numbered 2 and 7 give 7; no dictionary or no
// match gives 0.
std::int32_t largest_suffix(std::int32_t* w) {
  std::int32_t largest = 0;
  DICGNV(w);
  const std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  const std::int32_t prefixes = std::clamp(CMNTGT.NEW_PREFIX_COUNT, 0, 9);
  for (std::int32_t n = 1; n <= entries; ++n) {
    DICGET(&n, w);
    if (CMNDIC.WIDTH < 0) continue;  // a continuation entry
    const std::string_view name(CMADIC.NAME, 8);
    for (std::int32_t k = 1; k <= prefixes; ++k) {
      if (name.substr(0, 4) != std::string_view(CMATGT.NEW_PREFIX[k], 4)) continue;
      largest = std::max(largest, kernel::split_name(name).number);
      break;
    }
  }
  return largest;
}

bool get_workspace(std::int32_t& index, std::int32_t unit, std::int32_t count,
                   std::int32_t elsize, std::int32_t& got, std::int32_t* w,
                   std::int32_t required) {
  GETMEM(&index, &unit, &count, &elsize, &got, w);
  // The caller may accept less than it asked for: a grant of 60 for a count of 100 passes when
  // required is 40.
  if (got >= required && count >= 0) return true;
  // A grant that is too small goes back, and index and got become 0 so that the caller cannot use
  // the freed block. A negative count fails without a message.
  if (index > 0 && got > 0) FREMEM(&index, &unit, &elsize, &got, w);
  index = 0;
  got = 0;
  if (count >= 0) report(kTooLittleWorkspace, 1, 3);
  return false;
}

void start(std::int32_t* w) {
  // Read before apply_defaults turns TSET_READY on, because read_definition further down still
  // needs to know whether this is the first start.
  const bool first = !CMNTIM.TSET_READY;
  if (first) apply_defaults();
  CMNTGO.TS_PASS_ACTIVE = 0;
  // Blocks of an earlier command's workspace are gone.
  CMNTGO.NAMES_INDEX = CMNTGO.NAMES_COUNT = 0;
  copy_tables();
  CMNTGT.MODEL_POS = CMNTGT.MODEL_FOUND = CMNTGT.MODEL_TSET_INT_7 = 0;
  CMNTGT.GROUP_COUNT = 0;
  std::fill(std::begin(CMNTGT.START_COUNTERS), std::end(CMNTGT.START_COUNTERS), 0);
  std::fill(std::begin(CMNMDF.WORDS), std::begin(CMNMDF.WORDS) + 8, 0);
  CMNTGT.USE_WARNED = 0;
  blocks::blank(CMATGT.MODEL_NAME);
  blocks::blank(CMATGT.REQ_MODEL_NAME);
  blocks::blank(CMATGT.MODEL_LABEL);
  blocks::blank(CMATGT.MODEL_DATE);
  blocks::blank(CMATGT.MODEL_TIME);
  DICGNV(w);
  // Without an open dictionary the count is 0 rather than whatever NENTRY was left holding.
  CMNTGT.ENTRY_COUNT = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  CMNTGT.SERIES_LIST = CMNTGT.SERIES_PER_SUFFIX = 0;
  std::fill(std::begin(CMNTGT.PROC_COUNTERS), std::end(CMNTGT.PROC_COUNTERS), 0);
  std::fill(std::begin(CMNTGT.NEW_KIND_FLAG), std::end(CMNTGT.NEW_KIND_FLAG), 0);
  std::fill(std::begin(CMNTGT.MODEL_KEY_FLAG), std::end(CMNTGT.MODEL_KEY_FLAG), 0);
  CMNTGT.MAX_SUFFIX = largest_suffix(w);
  CCLOCK(CMATGT.STAMP_DATE, sizeof CMATGT.STAMP_DATE, CMATGT.STAMP_TIME, sizeof CMATGT.STAMP_TIME);
  read_definition(first, w);
  if (CMXTIM.OPEN_MODEL_FILE) open_model_file();
}

}  // namespace zevo::ts
