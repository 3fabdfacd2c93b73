// The five time-series notices to the front end (date variables, PREDICT,
// USE, periodicity, TSET) and the routines that turn a part of the state
// off and send its notice. Records are little-endian and unpadded; the
// front end keeps the last one of each type for the time-series dialogs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/timeseries/time_series.h"
#include "zevo/frontend_link.h"
#include "zevo/pooled_heap.h"

namespace zevo::ts {
namespace {


// Packs parts of the shared time-series blocks into byte records and sends each as one typed
// message. The off routines keep one order: drop the date step plan, note whether anything was
// set, write the unset values, then send, so that the notice carries the cleared state. The plan
// has to go because it holds limits and variable slots taken from these blocks at a pass start.
// Limit dates are stored by component id but sent by position, hence the lookup helpers.
std::int32_t numeric_count() { return std::max(0, std::min(CMNTIM.DATE_COMP_COUNT, 10)); }

// The component id at position P, as an index into the ten date arrays.
std::int32_t date_slot(std::int32_t p) {
  const std::int32_t id = CMNTIM.DATE_COMP[p];
  return id >= 1 && id <= 10 ? id - 1 : -1;
}

// An id outside 1 to 10 yields the missing value instead of being skipped, so the record length
// depends on the position count alone. With DATE_COMP[2] = 4, position 2 reads dates[3].
double date_at(const double (&dates)[10], std::int32_t p) {
  const std::int32_t slot = date_slot(p);
  return slot >= 0 ? dates[slot] : CMNGLB.SYSMIS;
}

void missing_dates(double (&dates)[10]) {
  for (double& d : dates) d = CMNGLB.SYSMIS;
}

}  // namespace

// The record is copied into a block of the pooled heap for the send, as
// every front-end message is; no block, no notice.
std::int32_t send_notice(std::int32_t type, std::span<const std::uint8_t> record) {
  const auto size = static_cast<std::uint16_t>(record.size());
  // An empty record still asks for one byte, so the heap is never asked for zero.
  void* block = _ZEVOMALLOC(size == 0 ? 1 : size);
  if (block == nullptr) return 1;
  if (size > 0) std::memcpy(block, record.data(), size);
  std::int32_t flags = 0, length = size, extra = -1;
  const std::int32_t rc = IPCPUT(&type, &flags, &length, block, &extra);
  _ZEVOFREE(block);
  return rc;
}

// The header takes 13 bytes and each position 12 more, so two positions make 37. Position 0 has no
// triple; only its step is sent, in the header.
std::int32_t send_dates() {
  const std::int32_t count = std::max(0, std::min(CMNTIM.DATE_VAR_COUNT, blocks::kDatePositions));
  std::vector<std::int32_t> entries;
  for (std::int32_t p = 1; p <= count; ++p) {
    entries.push_back(CMNTIM.DATE_VAR_NUM[p]);
    entries.push_back(CMNTIM.DATE_COMP[p]);
    entries.push_back(CMNTIM.DATE_STEP[p]);
  }
  std::int32_t type = IPCT_DATEVARS, c = count, step0 = CMNTIM.DATE_STEP[0],
               start = CMNTIM.FIRST_COMP_START;
  std::uint8_t in_effect = CMNTIM.DATES_IN_EFFECT;
  NoticeRecord r;
  r.i32(c);
  r.i32(step0);
  r.i32(start);
  r.byte(in_effect);
  for (std::int32_t e : entries) r.i32(e);
  return send_notice(type, r.bytes());
}

std::int32_t send_period() {
  NoticeRecord r;
  r.byte(CMNTIM.PERIOD_EXPLICIT);
  r.i32(CMNTIM.PERIODICITY);
  return send_notice(IPCT_PERIOD, r.bytes());
}

std::int32_t send_predict() {
  const std::int32_t n = numeric_count();
  NoticeRecord r;
  r.limits(n, CMNTIM.PRD_START_SET, CMNTIM.PRD_END_SET, CMNTIM.PRD_START_CASE, CMNTIM.PRD_END_CASE,
           CMNTIM.PRD_START_IS_DATE, CMNTIM.PRD_END_IS_DATE);
  for (std::int32_t p = 1; p <= n; ++p) {
    r.f64(date_at(CMNTIM.PRD_START_DATE, p));
    r.f64(date_at(CMNTIM.PRD_END_DATE, p));
  }
  return send_notice(IPCT_PREDICT, r.bytes());
}

std::int32_t send_use() {
  const std::int32_t n = numeric_count();
  NoticeRecord r;
  r.limits(n, CMNTIM.USE_START_SET, CMNTIM.USE_END_SET, CMNTIM.USE_START_CASE, CMNTIM.USE_END_CASE,
           CMNTIM.USE_START_IS_DATE, CMNTIM.USE_END_IS_DATE);
  r.byte(CMNTIM.USE_ONE_PASS);
  for (std::int32_t p = 1; p <= n; ++p) {
    r.f64(date_at(CMNTIM.USE_START_DATE, p));
    r.f64(date_at(CMNTIM.USE_END_DATE, p));
    // The variable number travels as a double, so each position takes three 8-byte values: 17 + 2
    // * 24 = 65 bytes for two positions.
    r.f64(static_cast<double>(CMNTIM.DATE_VAR_NUM[p]));
  }
  return send_notice(IPCT_USE, r.bytes());
}

std::int32_t send_tset() {
  NoticeRecord r;
  r.i32(CMXTIM.MAX_NEW_VARS);
  return send_notice(IPCT_TSET, r.bytes());
}

bool dates_off() {
  forget_date_step_plan();
  const bool was_set = CMNTIM.DATE_VAR_COUNT >= 1;
  CMNTIM.DATES_IN_EFFECT = 0;
  CMNTIM.DATE_VAR_COUNT = 0;
  CMNTIM.DATE_COMP_COUNT = 0;
  CMNTIM.DATE_STEP[0] = 1;
  CMNTIM.DATE_VAR_NUM[0] = 0;
  for (int p = 1; p <= blocks::kDatePositions; ++p) {
    CMNTIM.DATE_VAR_NUM[p] = CMNTIM.DATE_COMP[p] = CMNTIM.DATE_STEP[p] = 0;
    std::memset(CMATIM.DATE_VAR_NAME[p], ' ', 8);
  }
  send_dates();
  // The periodicity falls back to 1 together with the dates, even when it was set explicitly.
  CMNTIM.PERIOD_EXPLICIT = 0;
  CMNTIM.PERIODICITY = 1;
  send_period();
  return was_set;
}

bool predict_off() {
  forget_date_step_plan();
  const bool was_set = CMNTIM.PRD_START_SET || CMNTIM.PRD_END_SET;
  CMNTIM.PRD_START_SET = CMNTIM.PRD_END_SET = 0;
  CMNTIM.PRD_START_IS_DATE = CMNTIM.PRD_END_IS_DATE = 0;
  CMNTIM.PRD_START_CASE = CMNTIM.PRD_END_CASE = 0;
  // All ten slots are cleared, not just those in use, so a later date definition finds no old
  // limit under its ids.
  missing_dates(CMNTIM.PRD_START_DATE);
  missing_dates(CMNTIM.PRD_END_DATE);
  send_predict();
  return was_set;
}

bool use_off() {
  forget_date_step_plan();
  const bool was_set = CMNTIM.USE_START_SET || CMNTIM.USE_END_SET;
  CMNTIM.USE_START_SET = CMNTIM.USE_END_SET = 0;
  CMNTIM.USE_START_IS_DATE = CMNTIM.USE_END_IS_DATE = 0;
  CMNTIM.USE_ONE_PASS = 0;
  CMNTGT.USE_RESTART = CMNTGT.USE_WARNED = 0;
  CMNTIM.USE_START_CASE = CMNTIM.USE_END_CASE = 0;
  missing_dates(CMNTIM.USE_START_DATE);
  missing_dates(CMNTIM.USE_END_DATE);
  send_use();
  return was_set;
}

// The dates must go first: once DATE_COMP_COUNT is 0, the PREDICT and USE notices carry no
// positions and shrink to 16 and 17 bytes.
void all_off() {
  dates_off();
  predict_off();
  use_off();
  CMNTIM.TSET_VAR_NUM = 0;
  std::memset(CMATIM.TSET_VAR_NAME, ' ', 8);
  CMXTIM.DROP_DATES = 0;
}

}  // namespace zevo::ts
