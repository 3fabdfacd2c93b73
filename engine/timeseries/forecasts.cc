// Forecast cases: the cases a time-series procedure adds after a split
// group while PREDICT reaches beyond it (TGOBAD), how many PREDICT still
// wants (TGNNEW), and the listing notes on what was added (TGPRAD) or
// would have been past the limit (TGNOAD).
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/timeseries/series_pass.h"
#include "engine/timeseries/time_series.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"

namespace zevo::ts {
namespace {

constexpr int kTotalWord = 7, kGroupWord = 8;
constexpr std::int32_t kLimitReached = 15048, kNoPredictEnd = 15096;
constexpr std::int32_t kListing = 1;

// Returns a reference into the shared words, so the increments in add_forecast_case update CMNMDF
// itself.
std::int32_t& total() { return CMNMDF.WORDS[kTotalWord]; }
std::int32_t& group() { return CMNMDF.WORDS[kGroupWord]; }

// Text past 255 bytes is cut. The caller passes LINES to match CARRIAGE, since LINECT is told only
// the former.
void print(const std::string& line, std::int32_t carriage, std::int32_t lines) {
  const std::int32_t length = static_cast<std::int32_t>(std::min<std::size_t>(line.size(), 255));
  PRTLCC(&kListing, &carriage, line.data(), length, &length);
  LINECT(&lines);
}

void print_split_heading() {
  const std::int32_t width = std::clamp(CMNGLB.PAGWID, 1, 255);
  // Built from a pointer and a length, so the heading needs no terminator; the length stays within
  // both the page width and the buffer.
  std::string heading(CMNSPH.LINE, std::min<std::size_t>(sizeof CMNSPH.LINE, static_cast<std::size_t>(width)));
  print(heading, 2, 2);
}

}  // namespace

void add_forecast_case(std::int32_t* w) {
  if (group() == 0) fill_forecast_dates(w);
  // Reaching the limit sets AFTER_PRD_END, so the next line returns before a case is written or
  // counted.
  if (total() >= CMXTIM.MAX_FCST_CASES && !CMNTGT.AFTER_PRD_END) forecast_limit_reached(w);
  if (CMNTGT.AFTER_PRD_END) return;
  write_added_case(w);
  ++CMNTGT.CASE_COUNTER;
  ++total();
  ++group();
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  if (n > 0) {
    // CASVEC and the variable numbers both count from 1, hence the two subtractions of 1.
    auto* cases = reinterpret_cast<double*>(w) + (std::int64_t{CMNGLB.CASVEC} - 1);
    // The current date is saved first because next_date is given PREV_DATE along with the
    // CASE_DATE it is to fill.
    for (std::int32_t i = 1; i <= n; ++i) CMNTGT.PREV_DATE[i] = CMNTGT.CASE_DATE[i];
    next_date(&CMNTGT.PREV_DATE[1], &CMNTGT.CASE_DATE[1], 1);
    for (std::int32_t i = 1; i <= n; ++i)
      if (CMNTIM.DATE_VAR_NUM[i] >= 1) cases[CMNTIM.DATE_VAR_NUM[i] - 1] = CMNTGT.CASE_DATE[i];
    // Slot 0 belongs to the date label variable; slots 1 to 10 belong to the numeric date
    // components.
    if (CMNTIM.DATE_VAR_NUM[0] > 0) {
      char* text = reinterpret_cast<char*>(&cases[CMNTIM.DATE_VAR_NUM[0] - 1]);
      char label[8];
      std::memset(label, ' ', 8);
      date_label(label, sizeof label, cases);
      std::memset(text, ' ', 8);
      // Only LABEL_WIDTH bytes replace the blanks: a width of 5 leaves three trailing blanks in
      // the 8-byte value.
      std::memcpy(text, label, static_cast<std::size_t>(std::clamp(CMNDTV.LABEL_WIDTH, 0, 8)));
    }
  }
  when();
  // The flag was zero at the early return above, so the note appears only when it was set during
  // this case.
  if (CMNTGT.AFTER_PRD_END) note_added_cases();
}

std::int32_t cases_still_wanted(std::int32_t* w) {
  if (CMNTIM.PRD_END_SET && !CMNTIM.PRD_END_IS_DATE) return CMNTIM.PRD_END_CASE - CMNTGT.CASE_COUNTER;
  if (CMNTIM.PRD_END_SET) {
    double end[12];
    const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int32_t id = CMNTIM.DATE_COMP[i];
      double value = id >= 1 && id <= 10 ? CMNTIM.PRD_END_DATE[id - 1] : CMNGLB.SYSMIS;
      std::int32_t var = CMNTIM.DATE_VAR_NUM[i];
      std::uint8_t sysonly = CMNTIM.TSET_MISSING;
      // A component with no date variable, or whose end value is missing, falls back to its
      // DATE_STEP value. The test on var comes first, so QAMISS never gets a number below 1.
      if (var < 1 || QAMISS(&value, &var, &sysonly, w)) value = CMNTIM.DATE_STEP[i];
      end[i] = value;
    }
    return count_cases(&CMNTGT.CASE_DATE[1], &end[1]);
  }
  // The -1 becomes 0 additional cases once forecast_limit_reached adds 1.
  if (CMNGLB.NEWSPL || CMNGLB.ENDDAT) return -1;
  report(kNoPredictEnd, 1, 3);
  return 0;
}

void forecast_limit_reached(std::int32_t* w) {
  const bool split = CMNGLB.NSPLIT > 0;
  if (split) print_split_heading();
  report(kLimitReached, 1, 2);
  std::string line = std::to_string(total()) + " new cases have been added.";
  if (split) {
    // Drops the full stop so that the sentence can go on.
    line.pop_back();
    line += " overall, " + std::to_string(group()) + " to this split group.";
  }
  print(line, 1, 1);
  // With an end case of 120 and a counter of 100, the function returns 20 and the line says 21.
  const std::int32_t more = cases_still_wanted(w) + 1;
  line = "The PREDICT in effect would have added " + std::to_string(more) + " additional cases.";
  if (split) {
    line.pop_back();
    line += " to this split group.";
  }
  print(line, 1, 1);
  predict_off();
  // Makes further add_forecast_case calls return without adding a case while the flag stays set.
  CMNTGT.AFTER_PRD_END = 1;
}

void note_added_cases() {
  const bool split = CMNGLB.NSPLIT > 0;
  const std::int32_t n = split ? group() : total();
  std::string line = std::to_string(n) + " new cases have been added.";
  if (split) {
    print_split_heading();
    line.pop_back();
    line += " to this split group.";
    print(line, 1, 1);
  } else {
    // With no heading above it, the note itself takes the two-line carriage.
    print(line, 2, 2);
  }
}

}  // namespace zevo::ts
